#!/usr/bin/env bash
# Runs every test executable of a build folder (test_*), each whole in one
# process, as many at once as there are cores, and prints a line for each; for
# one that fails, the tests that failed and its output. This is how
# tools/test.sh and tools/test-sanitize.sh run the suite: one process per
# executable instead of one per test case costs a sixth of the CPU time (a test
# process's start is most of a short test's cost, several times more under the
# sanitizers). ctest in the build folder still lists and runs each test case on
# its own (`ctest -R 'RunLoop\.'`).
#
#   tools/run-tests.sh BUILD_DIR [SECONDS_PER_EXECUTABLE]   (default 900)
set -euo pipefail
dir=$1
limit=${2:-900}
cd "$dir"
logs=$(mktemp -d "${TMPDIR:-/tmp}/merchant-tests.XXXXXX")
# The largest executables first, so that the cores stay busy to the end.
mapfile -t tests < <(find . -maxdepth 1 -name 'test_*' -type f -perm -u+x -printf '%s %f\n' | sort -rn | cut -d' ' -f2)
if ((${#tests[@]} == 0)); then
  echo "no test executables in $dir" >&2
  exit 1
fi
export QT_QPA_PLATFORM=offscreen LOGS="$logs" LIMIT="$limit"
start=$(date +%s)
printf '%s\n' "${tests[@]}" | xargs -P "${MC_JOBS:-$(nproc)}" -I{} bash -c '
  t={}
  timeout --kill-after=10 "$LIMIT" "./$t" --gtest_color=no >"$LOGS/$t.log" 2>&1 && rc=0 || rc=$?
  echo "$rc" >"$LOGS/$t.rc"
  # user + sys seconds of the executable (this shell'"'"'s waited-for children)
  cpu=$(awk -v hz="$(getconf CLK_TCK)" "{ printf \"%.1f\", (\$16 + \$17) / hz }" "/proc/$$/stat")
  if [ "$rc" -eq 0 ]; then
    echo "passed: $t ($(grep -oE "^\[  PASSED  \] [0-9]+" "$LOGS/$t.log" | grep -oE "[0-9]+$") tests, $cpu s CPU)"
  elif [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    echo "FAILED: $t (still running after $LIMIT s)"
  else
    echo "FAILED: $t (exit code $rc)"
  fi'
failed=()
total=0
for t in "${tests[@]}"; do
  rc=$(cat "$logs/$t.rc" 2>/dev/null || echo 1)
  n=$(grep -oE '^\[  PASSED  \] [0-9]+' "$logs/$t.log" | grep -oE '[0-9]+$' || echo 0)
  total=$((total + n))
  [ "$rc" -eq 0 ] || failed+=("$t")
done
for t in "${failed[@]}"; do
  echo "==== $t: tests that failed"
  grep -E '^\[  FAILED  \]' "$logs/$t.log" | sort -u || true
  echo "==== $t: the end of its output (all of it: $logs/$t.log)"
  tail -n 150 "$logs/$t.log"
done
# What must not compile (CMake tests labelled compile-fail): each builds a
# target left out of the build and passes when the compiler refuses it.
if ! ctest --test-dir . -L compile-fail --output-on-failure >"$logs/compile-fail.log" 2>&1; then
  echo "==== compile-fail: a source that must not compile was not refused as it must be"
  tail -n 60 "$logs/compile-fail.log"
  failed+=(compile-fail)
else
  echo "passed: compile-fail ($(grep -cE 'Test +#[0-9]+: .* Passed' "$logs/compile-fail.log") refused as they must be)"
fi
if ((${#failed[@]})); then
  echo "${#failed[@]} of ${#tests[@]} test executables failed: ${failed[*]}"
  exit 1
fi
echo "all ${total} tests of ${#tests[@]} executables passed in $(( $(date +%s) - start )) s"
rm -rf "$logs"
