#!/usr/bin/env bash
# Runs each libFuzzer target of fuzz/ for a short, bounded time from its seed
# corpus in fuzz/corpus/<target>/. The targets are built in build-asan/, the
# clang build of tools/test-sanitize.sh (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer; configured here too, so it also runs alone).
#   FUZZ_SECONDS   time per target (default 20)
#   FUZZ_TARGETS   the targets to run (default: all of fuzz/*Fuzzer.cpp)
# Inputs that fail are kept as build-asan/fuzz-findings/<target>-*; run one
# again with build-asan/fuzz_<target> <file>. New inputs the fuzzer finds go to
# build-asan/fuzz-corpus/<target>/ (not the committed seeds).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
source tools/build-env.sh
seconds=${FUZZ_SECONDS:-20}
log=$(mktemp)
if ! { mc_configure_asan && cmake --build build-asan -j"$MC_JOBS" --target fuzzers; } >"$log" 2>&1; then
  grep -E 'error|Error|FAILED' "$log" | head -n 60
  tail -n 40 "$log"
  exit 1
fi
targets=${FUZZ_TARGETS:-$(cd fuzz && ls ./*Fuzzer.cpp | sed 's|^\./||; s|\.cpp$||')}
# Inputs are bounded so that each run stays quick and within memory.
declare -A max_len=([OrderListFuzzer]=16384 [KeyedUnarchiverFuzzer]=8192 [MenuReplyFuzzer]=16384
                    [OrderingMenuFuzzer]=16384 [ReportReplyFuzzer]=8192 [OrderTicketFuzzer]=8192)
mkdir -p build-asan/fuzz-findings
failed=()
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for t in $targets; do
  mkdir -p "build-asan/fuzz-corpus/$t"
  echo "fuzz $t: ${seconds}s"
  if ! QT_QPA_PLATFORM=offscreen "build-asan/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
       -max_len="${max_len[$t]:-4096}" -print_final_stats=1 -artifact_prefix="build-asan/fuzz-findings/$t-" \
       "build-asan/fuzz-corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
    tail -n 60 "$log"
    failed+=("$t")
  else
    grep -E '^stat::number_of_executed_units|^Done ' "$log" | tr '\n' ' '
    echo
  fi
done
if ((${#failed[@]})); then
  echo "fuzz targets that found a fault: ${failed[*]}"
  exit 1
fi
