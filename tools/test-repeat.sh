#!/usr/bin/env bash
# Finds the tests that depend on timing before they land: runs one test
# executable of the plain build (with --sanitize, of the sanitizer build, with
# the sanitizers' options of tools/test-sanitize.sh) N times, K at once, and
# lists each test that failed in any run with how often. Run it on the test
# executables a change touched before the change is done. It builds nothing
# (tools/dev-test.sh or tools/build.sh build the plain executables,
# tools/test-sanitize.sh --build-only the sanitizer build).
#
# A test is never rerun to pass: a test this finds failing is mended so that
# it no longer depends on timing.
#
#   tools/test-repeat.sh [--sanitize] [--runs N] [--jobs K] EXECUTABLE [GTEST_FILTER]
#
# Defaults: 20 runs, 4 at once. Exit status 0 when every run passed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build runs=20 jobs=4
usage() {
  echo "usage: tools/test-repeat.sh [--sanitize] [--runs N] [--jobs K] EXECUTABLE [GTEST_FILTER]" >&2
  exit 2
}
while (($#)); do
  case $1 in
  --sanitize) dir=build-asan; shift ;;
  --runs) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage; runs=$2; shift 2 ;;
  --jobs) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage; jobs=$2; shift 2 ;;
  -h | --help) usage ;;
  -*) usage ;;
  *) break ;;
  esac
done
(($# >= 1 && $# <= 2)) || usage
exe=${1##*/}
filter=${2:-*}
bin=$dir/$exe
if [ ! -x "$bin" ]; then
  echo "no executable $bin: build it first" >&2
  exit 1
fi
[ "$dir" = build-asan ] && source tools/sanitizers/options.sh
export QT_QPA_PLATFORM=offscreen
logs=$(mktemp -d "${TMPDIR:-/tmp}/merchant-repeat.XXXXXX")
export BIN=$bin FILTER=$filter LOGS=$logs
echo "running $bin --gtest_filter='$filter' $runs times, $jobs at once (logs: $logs)"
seq 1 "$runs" | xargs -P "$jobs" -I{} bash -c '
  # Each run keeps its own data directory, as separate processes of the suite do.
  timeout --kill-after=10 900 "$BIN" --gtest_filter="$FILTER" --gtest_color=no >"$LOGS/{}.log" 2>&1 && rc=0 || rc=$?
  echo "$rc" >"$LOGS/{}.rc"'
failedRuns=0
for i in $(seq 1 "$runs"); do
  rc=$(cat "$logs/$i.rc" 2>/dev/null || echo 1)
  if [ "$rc" -ne 0 ]; then
    failedRuns=$((failedRuns + 1))
    # A run that ended without naming a failed test (a crash, a time-out, a
    # sanitizer's finding) is named by the test that was running.
    if ! grep -qE '^\[  FAILED  \] [^ ]+\.[^ ]+' "$logs/$i.log"; then
      running=$(grep -E '^\[ RUN      \]' "$logs/$i.log" | tail -n 1 | sed -E 's/^\[ RUN      \] //')
      echo "[  FAILED  ] ${running:-(before any test)} (exit code $rc)" >>"$logs/$i.log"
    fi
  fi
done
if ((failedRuns == 0)); then
  echo "no failure in $runs runs"
  exit 0
fi
echo "$failedRuns of $runs runs failed; the tests that failed, with how many runs each failed in:"
for i in $(seq 1 "$runs"); do
  # A run that passed names no test.
  { grep -E '^\[  FAILED  \] [^ ]+\.[^ ]+' "$logs/$i.log" || true; } | sed -E 's/^\[  FAILED  \] ([^ ,]+).*/\1/' | sort -u
done | sort | uniq -c | sort -rn
echo "the output of a failed run: $logs/<run>.log"
exit 1
