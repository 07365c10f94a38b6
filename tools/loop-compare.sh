#!/usr/bin/env bash
# The one-line loop of two checkouts side by side: for each case (a source,
# the test executable that covers it and a GoogleTest filter), appends a new
# function to the source and times what tools/dev-test.sh does for a save of a
# file it has taken out of its batch: compile the file alone, archive, link
# the test executable, run the filtered tests, until their result. The
# checkouts take turns (A B, then B A, ...), so that a change in the
# machine's load falls on both; the load average is printed with each figure.
#
#   tools/loop-compare.sh BEFORE_DIR AFTER_DIR ROUNDS \
#       'Classes/order/MCOrderDetailVC.cpp test_Classes_order MCOrderDetailVCTest.*' ...
#
# Each checkout is built in its own folder build-loop/ (CI's batches, the
# cases' sources compiled alone, as tools/dev-test.sh has them once it has
# seen them changed), warmed by a first build; the sources are put back as
# they were at the end. Prints one markdown table row per measurement. The
# timed builds bypass the compiler cache: an edit is never in it, and a probe
# like one of an earlier run would be.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-env.sh
before=$(cd "${1:?usage: tools/loop-compare.sh BEFORE_DIR AFTER_DIR ROUNDS CASE...}" && pwd)
after=$(cd "${2:?}" && pwd)
rounds=${3:?}
shift 3
[ $# -gt 0 ] || { echo "no case given" >&2; exit 1; }
cases=("$@")
sources=$(for c in "${cases[@]}"; do set -- $c; echo "$1"; done | paste -sd';')
targets=$(for c in "${cases[@]}"; do set -- $c; echo "$2"; done | sort -u)

restore() {
  for dir in "$before" "$after"; do
    for c in "${cases[@]}"; do set -- $c; git -C "$dir" checkout -q -- "$1"; done
  done
}
trap restore EXIT

for dir in "$before" "$after"; do
  echo "warming $dir" >&2
  (cd "$dir" && source tools/build-env.sh &&
    cmake -S . -B build-loop -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMC_WERROR="$MC_WERROR" \
      "-DMC_UNITY_EXCLUDE=$sources" -DMC_UNITY_WORKING= >/dev/null &&
    cmake --build build-loop -j"$MC_JOBS" --target $targets >/dev/null)
done

load() { cut -d' ' -f1 /proc/loadavg; }
# The compile of the source's own object in the last build (ninja's log).
compile_ms() {
  awk -v obj="$2.o" '$4 ~ obj"$" { ms = $2 - $1 } END { print ms + 0 }' "$1/build-loop/.ninja_log"
}
echo "| source | checkout | round | to the tests' result | of it the compile | load at start-end |"
echo "|---|---|---|---|---|---|"
n=0
for round in $(seq 1 "$rounds"); do
  for c in "${cases[@]}"; do
    set -- $c
    src=$1 target=$2 filter=$3
    if [ $((round % 2)) = 1 ]; then order=("$before" "$after"); else order=("$after" "$before"); fi
    for dir in "${order[@]}"; do
      n=$((n + 1))
      printf '\nint mcLoopProbe%d() { return %d; }\n' "$n" "$n" >>"$dir/$src"
      l0=$(load)
      t0=$(date +%s.%N)
      (cd "$dir" && CCACHE_DISABLE=1 cmake --build build-loop -j"$MC_JOBS" --target "$target" >/dev/null &&
        QT_QPA_PLATFORM=offscreen "build-loop/$target" --gtest_filter="$filter" >/dev/null 2>&1)
      t1=$(date +%s.%N)
      l1=$(load)
      name=$([ "$dir" = "$before" ] && echo before || echo after)
      awk -v s="$src" -v c="$name" -v r="$round" -v t0="$t0" -v t1="$t1" -v ms="$(compile_ms "$dir" "$src")" \
        -v l0="$l0" -v l1="$l1" 'BEGIN { printf "| %s | %s | %d | %.1f s | %.1f s | %s-%s |\n", s, c, r, t1 - t0, ms / 1000, l0, l1 }'
    done
  done
done
