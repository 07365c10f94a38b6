#!/usr/bin/env bash
# Times the program's start: from launch to the first screen drawn, as the
# median of several runs in one Xvfb server (a first run of each, which fills
# the disk cache, is not counted). Each run starts on an empty data
# directory. Given two programs (a build before and after a change), their
# runs alternate, so a busy machine weighs on both alike.
#   tools/cold-start.sh [program...]     (default build/merchant; RUNS=15)
# Two figures per program: "first screen", the time from launch to the first
# screen drawn as the program itself reports it (MERCHANT_LAUNCHED_AT), and
# "whole run", launch to exit (which adds the work queued at start and
# quitting). A program that does not report the first screen (an older
# build) has only the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-15}
(($#)) || set -- build/merchant
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 500x800x24" "$0" "$@"
fi
data=$(mktemp -d)
results=$(mktemp)
log=$(mktemp)
trap 'rm -rf "$data" "$results" "$log"' EXIT
for i in $(seq 0 "$runs"); do
  for prog in "$@"; do
    rm -rf "${data:?}"/*
    start=$(date +%s%N)
    MERCHANT_DATA_DIR=$data MERCHANT_QUIT_AFTER_FIRST_FRAME=1 MERCHANT_LAUNCHED_AT=$start "$prog" >/dev/null 2>"$log"
    end=$(date +%s%N)
    first=$(sed -n 's/^merchant: first screen \([0-9.]*\) ms after launch$/\1/p' "$log" | head -n 1)
    [ "$i" -eq 0 ] || echo "$prog $(((end - start) / 1000)) ${first:--}" >>"$results"
  done
done
median() { # column: median, min and max of that column's numbers
  sort -n | awk '
    { t[NR] = $1 }
    END { if (!NR) { print "-"; exit }
          m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
          printf "median %.1f ms (min %.1f, max %.1f)", m, t[1], t[NR] }'
}
for prog in "$@"; do
  n=$(awk -v p="$prog" '$1 == p' "$results" | wc -l)
  first=$(awk -v p="$prog" '$1 == p && $3 != "-" { print $3 }' "$results" | median)
  whole=$(awk -v p="$prog" '$1 == p { print $2 / 1000 }' "$results" | median)
  echo "$prog: first screen $first; whole run $whole; $n runs"
done
