#!/usr/bin/env bash
# Times the program's start: from launch to the first screen drawn, as the
# median of several runs in one Xvfb server (a first run of each, which fills
# the disk cache, is not counted). Each run starts on an empty data
# directory. Given two programs (a build before and after a change), their
# runs alternate, so a busy machine weighs on both alike.
#   tools/cold-start.sh [program...]     (default build/merchant; RUNS=15)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-15}
(($#)) || set -- build/merchant
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 500x800x24" "$0" "$@"
fi
data=$(mktemp -d)
results=$(mktemp)
trap 'rm -rf "$data" "$results"' EXIT
for i in $(seq 0 "$runs"); do
  for prog in "$@"; do
    rm -rf "${data:?}"/*
    start=$(date +%s%N)
    MERCHANT_DATA_DIR=$data MERCHANT_QUIT_AFTER_FIRST_FRAME=1 "$prog" >/dev/null 2>&1
    end=$(date +%s%N)
    [ "$i" -eq 0 ] || echo "$prog $(((end - start) / 1000))" >>"$results"
  done
done
for prog in "$@"; do
  awk -v p="$prog" '$1 == p { print $2 }' "$results" | sort -n | awk -v prog="$prog" '
    { t[NR] = $1 }
    END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
          printf "%s: median %.1f ms to the first screen (min %.1f, max %.1f, %d runs)\n", prog, m / 1000, t[1] / 1000, t[NR] / 1000, NR }'
done
