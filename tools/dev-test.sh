#!/usr/bin/env bash
# The short loop: builds one test executable (and only what it needs) and runs
# it, with an optional GoogleTest filter.
#
#   tools/dev-test.sh test_Classes_order ['MCOrderDetail*']
#   tools/dev-test.sh --reset      # every source back into its batch
#
# Sources changed since the last commit (and new ones) are compiled on their
# own instead of in their batch of 32 (MC_UNITY_EXCLUDE): the first build that
# leaves a file out recompiles its batch once, every later save of that file
# recompiles the file alone. A file stays out until --reset, so committing it
# does not rebuild its batch again in the middle of the work.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-env.sh
state=build/dev-unity-exclude.txt
if [ "${1:-}" = "--reset" ]; then
  rm -f "$state"
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMC_WERROR="$MC_WERROR" -DMC_UNITY_EXCLUDE= >/dev/null
  echo "every source is back in its batch"
  exit 0
fi
target=${1:?usage: tools/dev-test.sh TEST_EXECUTABLE [GTEST_FILTER] | --reset}
filter=${2:-*}
mkdir -p build
touch "$state"
changed=$( { git diff --name-only HEAD -- '*.cpp'; git ls-files --others --exclude-standard -- '*.cpp'; cat "$state"; } |
  grep -E '^(Platform|Classes|Tests|tools/store-sim)/' | sort -u || true)
if [ "$changed" != "$(cat "$state")" ] || [ ! -f build/build.ninja ]; then
  printf '%s\n' "$changed" | sed '/^$/d' >"$state"
  list=$(paste -sd';' "$state")
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMC_WERROR="$MC_WERROR" "-DMC_UNITY_EXCLUDE=$list" >/dev/null
fi
cmake --build build -j"$MC_JOBS" --target "$target"
QT_QPA_PLATFORM=offscreen exec "build/$target" --gtest_filter="$filter" --gtest_color=no
