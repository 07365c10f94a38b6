#!/usr/bin/env bash
# The account balance walked on a virtual screen, as a boss does it:
# build/account-balance signs the demo boss of E1001 in against the store
# simulator and opens "账户余额"; the journal is dragged up with the mouse
# until the footer loads the next page, and again, to the last page (3), where
# the footer says "没有更多数据了"; a drag down reloads page 1; a click on
# "提现历史" opens the withdrawal history. Passes when the simulator answered
# pages 1, 2, 3 of the journal in that order, the reload of page 1 and the
# first page of the withdrawals, and the program still runs. With an
# argument, screenshots (PNG) go into that folder; look at them.
#
# Needs: a build in build/ (store-sim, account-balance), xvfb-run, xdotool,
# curl, jq; xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SHOTS=${1:-}
[ -z "$SHOTS" ] || SHOTS=$(mkdir -p "$SHOTS" && cd "$SHOTS" && pwd)

if [ -z "${BALANCE_CHECK_IN_XVFB:-}" ]; then
  BALANCE_CHECK_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 400x700x24" "$0" "$@"
fi

for exe in store-sim account-balance; do
  [ -x "$BUILD/$exe" ] || { echo "FAIL: $BUILD/$exe is not built (cmake --build $BUILD --target $exe)"; exit 1; }
done

work=$(mktemp -d)
APP="" SIM=""
cleanup() { kill $APP $SIM 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export MERCHANT_DATA_DIR="$work/data"
mkdir -p "$MERCHANT_DATA_DIR"

"$BUILD/store-sim" --port 0 --port-file "$work/port" > "$work/sim.log" 2>&1 &
SIM=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || { echo "FAIL: the store simulator did not start"; cat "$work/sim.log"; exit 1; }
base="http://127.0.0.1:$(cat "$work/port")"
export MERCHANT_WEB_HOST="$base" MERCHANT_SERVICE_ROOT="$base/" MERCHANT_PUSH_SERVICE="127.0.0.1:1"

"$BUILD/account-balance" > "$work/out.log" 2> "$work/app.log" &
APP=$!
WID=""
for _ in $(seq 100); do
  WID=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | head -1 || true)
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || { echo "FAIL: the window did not show"; cat "$work/app.log"; exit 1; }
xdotool windowmove "$WID" 0 0

shot() {
  [ -n "$SHOTS" ] || return 0
  xwd -root -silent > "$work/s.xwd"
  python3 - "$work/s.xwd" "$SHOTS/$1.png" <<'PY'
import struct, sys, zlib
d = open(sys.argv[1], 'rb').read()
f = struct.unpack('>25I', d[:100])
hs, W, H, order, bpp, bpl, ncol = f[0], f[4], f[5], f[7], f[11], f[12], f[19]
w, h, step, off = min(375, W), min(667, H), bpp // 8, hs + ncol * 12
rows = []
for y in range(h):
    line = d[off + y * bpl: off + y * bpl + w * step]
    row = bytearray(b'\0')
    for x in range(w):
        p = line[x * step: x * step + step]
        row += bytes((p[2], p[1], p[0])) if order == 0 else bytes(p[-3:])
    rows.append(bytes(row))
def chunk(t, b): return struct.pack('>I', len(b)) + t + b + struct.pack('>I', zlib.crc32(t + b) & 0xffffffff)
open(sys.argv[2], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                              + chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b''))
PY
}
# The journal pages the simulator answered with "00", in order.
pages() {
  curl -s "$base/__sim/requests" |
    jq -r '[.[] | select(.path == "/order/queryAccountJournalNew.action" and .returnCode == "00") | .params.page] | join(",")'
}
wait_pages() { # expected [tenths of a second]
  for _ in $(seq "${2:-100}"); do [ "$(pages)" = "$1" ] && return 0; sleep 0.1; done
  echo "FAIL: the journal pages asked were \"$(pages)\", not \"$1\""
  exit 1
}
alive() { kill -0 "$APP" 2>/dev/null || { echo "FAIL: the program ended"; tail -n 5 "$work/app.log"; exit 1; }; }
# A finger drag from (x, y1) to (x, y2) in 20 steps, held at the end a moment.
drag() {
  xdotool mousemove --window "$WID" 187 "$1" mousedown 1
  local step=$(( ($2 - $1) / 20 ))
  for i in $(seq 1 20); do xdotool mousemove --window "$WID" 187 $(( $1 + i * step )); sleep 0.02; done
  sleep 0.2
  xdotool mouseup 1
  sleep 1
}
# Drags up until the footer has asked for the page, then waits for it.
pull_up_to() { # expected pages after
  for _ in $(seq 8); do
    drag 600 150
    [ "$(pages)" = "$1" ] && break
  done
  wait_pages "$1"
}

wait_pages 1
grep -q "signed in" "$work/out.log" || { echo "FAIL: no sign-in"; cat "$work/out.log"; exit 1; }
sleep 1
shot 1-balance
pull_up_to 1,2
sleep 1
shot 2-page-2
pull_up_to 1,2,3
sleep 0.5
shot 3-end-of-list
alive
echo "paged the journal to its last page (1, 2, 3)"

for _ in $(seq 12); do drag 150 640; [ "$(pages)" = "1,2,3,1" ] && break; done
wait_pages 1,2,3,1
sleep 1
shot 4-pulled-down
alive
echo "a pull-down reloaded page 1"

# 提现历史, at the right of the navigation bar.
xdotool mousemove --window "$WID" 335 42 click 1
ok=""
for _ in $(seq 100); do
  curl -s "$base/__sim/requests" | jq -e 'any(.[]; .path == "/order/querySettleHistoryForEnt.action" and .returnCode == "00" and .params.page == "1")' >/dev/null && ok=1 && break
  sleep 0.1
done
sleep 1.5
shot 5-withdrawals
[ -n "$ok" ] || { echo "FAIL: 提现历史 did not ask for the withdrawals"; exit 1; }
alive
echo "提现历史 showed the withdrawals"
echo PASS
