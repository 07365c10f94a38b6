#!/usr/bin/env bash
# Configures and builds into build/ with every core. Extra arguments go to
# `cmake --build` (--target NAME ...).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-env.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMC_WERROR="$MC_WERROR" >/dev/null
cmake --build build -j"$MC_JOBS" "$@"
