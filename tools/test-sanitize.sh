#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# (-O1, line tables only, no recovery: the first finding fails its test) and
# runs the whole test suite there once.
#
# The build is clang's (CMake options MC_SANITIZE=ON MC_FUZZ=ON, in
# build-asan/), so that CI compiles the tree with both compilers and the fuzz
# targets (tools/test-fuzz.sh) come from the same build. `CXX=g++
# tools/test-sanitize.sh` builds and runs the same with GCC in build-asan-gcc/
# (-fsanitize=float-cast-overflow is named there, as GCC's "undefined" lacks it).
# --build-only: build, run nothing (tools/build-cost.sh times the two apart).
set -euo pipefail
build_only=0
[ "${1:-}" = "--build-only" ] && build_only=1
cd "$(dirname "$0")/.."
tools/install-deps.sh
source tools/build-env.sh
cxx=${CXX:-clang++}
log=$(mktemp)
if [[ "$cxx" == *clang* ]]; then
  dir=build-asan
  configure() { mc_configure_asan; }
else
  dir=build-asan-gcc
  configure() {
    CXX="$cxx" cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMC_SANITIZE=ON \
      -DMC_BUILD_BENCH=OFF -DMC_BUILD_TOOLS=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DMC_WERROR="$MC_WERROR"
  }
fi
if ! { configure && cmake --build "$dir" -j"$MC_JOBS"; } 2>&1 | tee "$log" | mc_build_progress "sanitizer build"; then
  grep -E 'error|Error|FAILED' "$log" | head -n 60
  tail -n 40 "$log"
  exit 1
fi
[ "$build_only" = 1 ] && exit 0
source tools/sanitizers/options.sh
echo "running the tests under the sanitizers"
exec bash tools/run-tests.sh "$dir" 2400
