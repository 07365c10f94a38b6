#!/usr/bin/env bash
# The short loop: builds one test executable (and only what it needs) and runs
# it, with an optional GoogleTest filter.
#
#   tools/dev-test.sh test_Classes_order ['MCOrderDetail*']
#   tools/dev-test.sh --reset      # every source back into its batch
#   tools/dev-test.sh --cost test_Classes_order   # what the build would do, then stop
#
# Before it builds, it says what the build will cost: how many objects it
# compiles, for which targets, how many it links, and how long those took the
# last time they were built (ninja's dry run and its log). A header reaches
# every batch that includes it: a line in Platform/UIKit/UIView.h recompiles
# most of the tree (docs/loop.md), and more with a folder in batches of 4
# (test_Classes_order: 37 compiles, 19 in CI's batches). For such a change,
# `tools/dev-test.sh --reset`, then `tools/build.sh --target TEST_EXECUTABLE`
# and run build/TEST_EXECUTABLE: CI's fewer, larger batches.
#
# Sources changed since the last commit (and new ones) are compiled on their
# own instead of in their batch (MC_UNITY_EXCLUDE): the first build that
# leaves a file out recompiles the rest of its batch once, every later save of
# that file recompiles the file alone. A file stays out until --reset, so
# committing it does not rebuild its batch again in the middle of the work.
#
# A library source compiled on its own is compiled at -O1 (MC_EDIT_OPT), and
# one of Classes/ with the precompiled header Classes/kits/MCPrecompiled.h
# (MC_EDIT_PCH): the standard library and the common platform headers are not
# parsed again on each save. The batches are compiled as CI compiles them.
# Beside the build and the test, the sources and headers changed since the
# last commit are compiled as CI compiles them (tools/compile-alone.sh --ci:
# the batch's flags, -O2, no precompiled header); its verdict is printed after
# the test's result, and a failure there fails the run.
#
# The folders of the test executables it ran (test_Classes_order: Tests/Classes/order/
# and Classes/order/) are compiled in batches of 4 instead of 32
# (MC_UNITY_WORKING), so that the first save of one of their sources
# recompiles at most 3 others, which take about as long as the file alone. The
# first run for a folder compiles it so once; it stays so until --reset. Every
# other batch is the one CI compiles, which the compiler cache holds.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-env.sh
state=build/dev-unity-exclude.txt
working=build/dev-unity-working.txt
if [ "${1:-}" = "--reset" ]; then
  rm -f "$state" "$working"
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMC_WERROR="$MC_WERROR" -DMC_UNITY_EXCLUDE= -DMC_UNITY_WORKING= >/dev/null
  echo "every source is back in its batch"
  exit 0
fi
cost_only=0
if [ "${1:-}" = "--cost" ]; then
  cost_only=1
  shift
fi
target=${1:?usage: tools/dev-test.sh [--cost] TEST_EXECUTABLE [GTEST_FILTER] | --reset}
filter=${2:-*}
mkdir -p build
touch "$state" "$working"
changed=$( { git diff --name-only HEAD -- '*.cpp'; git ls-files --others --exclude-standard -- '*.cpp'; cat "$state"; } |
  grep -E '^(Platform|Classes|Tests|tools/store-sim)/' | sort -u || true)
# test_Classes_order: Tests/Classes/order/ and Classes/order/
folder=${target#test_}
folder=${folder//_//}
folders=$( {
  cat "$working"
  if [ -d "Tests/$folder" ]; then echo "Tests/$folder/"; fi
  if [ -d "Tests/$folder" ] && [ -d "$folder" ]; then echo "$folder/"; fi
} | sed '/^$/d' | sort -u)
if [ "$changed" != "$(cat "$state")" ] || [ "$folders" != "$(cat "$working")" ] || [ ! -f build/build.ninja ]; then
  printf '%s\n' "$changed" | sed '/^$/d' >"$state"
  printf '%s\n' "$folders" | sed '/^$/d' >"$working"
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMC_WERROR="$MC_WERROR" \
    "-DMC_UNITY_EXCLUDE=$(paste -sd';' "$state")" "-DMC_UNITY_WORKING=$(paste -sd';' "$working")" >/dev/null
fi
tools/build-plan.sh build "$target"
[ "$cost_only" = 1 ] && exit 0
# Beside the build and the test: each source changed since the last commit
# compiled on its own as CI compiles it (its batch's flags, -O2, no
# precompiled header) and each header changed as the only include of a file
# (tools/compile-alone.sh --ci). The loop's own compile has the precompiled
# header forced in and is at -O1, so a missing include or a warning only -O2
# reports would pass it. Its verdict comes after the test's result.
edited=$( { git diff --name-only HEAD -- '*.cpp' '*.h'; git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } |
  grep -E '^(Platform|Classes|Tests|tools/store-sim)/' | grep -v '^Tests/compile-fail/' | sort -u || true)
check_log=build/dev-ci-check.log
check_pid=
if [ -n "$edited" ]; then
  # shellcheck disable=SC2086
  MC_JOBS=2 nice -n 10 bash tools/compile-alone.sh --ci $edited >"$check_log" 2>&1 &
  check_pid=$!
fi
status=0
cmake --build build -j"$MC_JOBS" --target "$target" || status=$?
if [ "$status" = 0 ]; then
  QT_QPA_PLATFORM=offscreen "build/$target" --gtest_filter="$filter" --gtest_color=no || status=$?
fi
if [ -n "$check_pid" ]; then
  if wait "$check_pid"; then
    echo "as CI compiles them: $(tail -n 1 "$check_log")"
  else
    echo "AS CI COMPILES THEM, THESE FAIL (the loop's precompiled header and -O1 hid it):"
    cat "$check_log"
    [ "$status" = 0 ] && status=1
  fi
fi
exit "$status"
