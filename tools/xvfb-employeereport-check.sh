#!/usr/bin/env bash
# Today's summary walked on a virtual screen, as a staff member does it:
# build/employee-report signs this machine's staff device (the simulator's
# demo device, authorised for E1001) in and opens "今日汇总"; a click on a
# figure of verified coupons (returned coupons, else the store's coupons)
# opens its list, a click on the first row opens "验券详情". Passes when the
# simulator answered the device login, today's figures, the list and the
# program shows the detail (still running). With an argument, screenshots
# (PNG) go into that folder; look at them.
#
# Needs: a build in build/ (store-sim, employee-report), xvfb-run, xdotool,
# curl, jq; xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SHOTS=${1:-}
[ -z "$SHOTS" ] || SHOTS=$(mkdir -p "$SHOTS" && cd "$SHOTS" && pwd)

if [ -z "${EMPLOYEE_REPORT_CHECK_IN_XVFB:-}" ]; then
  EMPLOYEE_REPORT_CHECK_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 400x700x24" "$0" "$@"
fi

for exe in store-sim employee-report; do
  [ -x "$BUILD/$exe" ] || { echo "FAIL: $BUILD/$exe is not built (cmake --build $BUILD --target $exe)"; exit 1; }
done

work=$(mktemp -d)
APP="" SIM=""
cleanup() { kill $APP $SIM 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export MERCHANT_DATA_DIR="$work/data"
mkdir -p "$MERCHANT_DATA_DIR"
chmod 700 "$MERCHANT_DATA_DIR"
# The simulator's demo staff device (tools/store-sim/README.md).
echo "5A1F0C7E-2B9D-4E6F-8A3C-1D2E4F5A6B7C" > "$MERCHANT_DATA_DIR/device_identifier"

"$BUILD/store-sim" --port 0 --port-file "$work/port" > "$work/sim.log" 2>&1 &
SIM=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || { echo "FAIL: the store simulator did not start"; cat "$work/sim.log"; exit 1; }
base="http://127.0.0.1:$(cat "$work/port")"
export MERCHANT_WEB_HOST="$base" MERCHANT_SERVICE_ROOT="$base/" MERCHANT_PUSH_SERVICE="127.0.0.1:1"

"$BUILD/employee-report" > "$work/out.log" 2> "$work/app.log" &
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
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; sleep 0.6; }
alive() { kill -0 "$APP" 2>/dev/null; }
answered() { # path [jq condition on the request]
  curl -s "$base/__sim/requests" |
    jq -e --arg p "$1" "any(.[]; .path == \$p and .returnCode == \"00\" ${2:+and ($2)})" >/dev/null 2>&1
}
wait_answered() {
  for _ in $(seq 100); do answered "$@" && return 0; sleep 0.1; done
  return 1
}

wait_answered /wxLogin/deviceLogin.action || { echo "FAIL: the staff device did not sign in"; cat "$work/out.log"; exit 1; }
wait_answered /web/catering/getTodaySum.action || { echo "FAIL: today's summary did not load"; exit 1; }
sleep 1.5
shot 1-today-summary
# Today's figures as the program got them: its request sent again with its session.
sum=$(curl -s "$base/__sim/requests" | jq -c 'map(select(.path == "/web/catering/getTodaySum.action"))[-1]')
figures=$(curl -s -X POST "$base$(echo "$sum" | jq -r .target)")
# The figures of verified coupons: returned coupons at the right of the first
# row (tag 1), the store's coupons at the right of the second (tag 3).
if [ "$(echo "$figures" | jq '.returnCouponDetail.verifyNum')" -gt 0 ]; then
  type=2; click 281 297
elif [ "$(echo "$figures" | jq '.couponDetail.verifyNum')" -gt 0 ]; then
  type=4; click 281 427
else
  echo "FAIL: the demo day has no verified coupons today: $figures"
  exit 1
fi
wait_answered /web/catering/getTodaySummaryDetail.action ".params.type == \"$type\"" \
  || { echo "FAIL: the list of verified coupons did not load"; exit 1; }
sleep 1.5
shot 2-verified-list
click 187 120          # the first row, under the section title
sleep 1.5
shot 3-check-detail
if ! alive; then
  echo "FAIL: the program ended on the way"
  tail -n 5 "$work/app.log"
  exit 1
fi
echo "PASS: the staff device opened today's summary, the verified coupons (list $type) and the detail of the first verification"
