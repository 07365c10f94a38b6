#!/usr/bin/env bash
# Builds everything but the benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer (GCC, -O1, line tables only) into build-asan/ and
# runs the whole test suite there once: the first finding stops its test and
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
log=$(mktemp)
if ! { cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
         -DMC_SANITIZE=ON -DMC_BUILD_BENCH=OFF &&
       cmake --build build-asan -j"$(nproc)"; } >"$log" 2>&1; then
  grep -E 'error|Error|FAILED' "$log" | head -n 60
  tail -n 40 "$log"
  exit 1
fi
cd build-asan
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$PWD/../tools/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
QT_QPA_PLATFORM=offscreen ctest -j"$(nproc)" --output-on-failure --timeout 600 >"$log" 2>&1 && rc=0 || rc=$?
if [ "$rc" -ne 0 ]; then cat "$log"; else tail -n 3 "$log"; fi
exit "$rc"
