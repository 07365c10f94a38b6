#!/usr/bin/env bash
# Configures and builds into build/ with every core (MC_JOBS). Extra arguments
# go to `cmake --build` (--target NAME ...).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-env.sh
# CI (CI=true) builds what its suites run: the program, the simulator, the
# ticket tool and the tests, not the benchmarks or the walks' tool programs,
# which it never runs (about a sixth of the plain build's CPU time,
# docs/figures.md). Everywhere else everything is built.
everything=ON
[ "${CI:-}" = true ] && everything=OFF
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMC_WERROR="$MC_WERROR" \
  -DMC_BUILD_BENCH="$everything" -DMC_BUILD_TOOLS="$everything" >/dev/null
cmake --build build -j"$MC_JOBS" "$@"
