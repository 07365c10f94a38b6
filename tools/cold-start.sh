#!/usr/bin/env bash
# Times the program's start: from launch to the first screen drawn, as the
# median of several runs in one Xvfb server (the first run, which fills the
# disk cache, is not counted). Each run starts on an empty data directory.
#   tools/cold-start.sh [program] [runs]     (defaults: build/merchant, 15)
set -euo pipefail
cd "$(dirname "$0")/.."
prog=${1:-build/merchant}
runs=${2:-15}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 500x800x24" "$0" "$@"
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
times=()
for i in $(seq 0 "$runs"); do
  rm -rf "${data:?}"/*
  start=$(date +%s%N)
  MERCHANT_DATA_DIR=$data MERCHANT_QUIT_AFTER_FIRST_FRAME=1 "$prog" >/dev/null 2>&1
  end=$(date +%s%N)
  [ "$i" -eq 0 ] || times+=($(((end - start) / 1000)))
done
printf '%s\n' "${times[@]}" | sort -n | awk -v prog="$prog" '
  { t[NR] = $1 }
  END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
        printf "%s: median %.1f ms to the first screen (min %.1f, max %.1f, %d runs)\n", prog, m / 1000, t[1] / 1000, t[NR] / 1000, NR }'
