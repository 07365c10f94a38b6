#!/usr/bin/env bash
# The promotion page's set-up on a virtual screen, as the boss walks it:
# build/promotion-page signs in to the store simulator as the demo boss and
# opens the template chooser of a first set-up; "下一步" opens the page editor
# (the template's header picture, the rule text, the footer), its "下一步"
# stores the draft and opens the draft's preview, which shows the
# simulator's page in the browser engine; "发布" and the audit notice's
# "确定" publish it, and the flow goes back to the first screen. Passes when
# the simulator took the draft and the page (under review), and the program
# came back. Then the review is passed (/__sim/review-page) and the preview of
# the published page ("推广到微官网") loads it again in the engine.
# With an argument, screenshots (PNG) go into that folder.
#
# Needs: a build in build/ (store-sim, promotion-page, merchant-webengine),
# xvfb-run, xdotool, curl, jq; xwd (x11-apps) and python3 only for the
# screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SHOTS=${1:-}
[ -z "$SHOTS" ] || SHOTS=$(mkdir -p "$SHOTS" && cd "$SHOTS" && pwd)

if [ -z "${PROMOTION_CHECK_IN_XVFB:-}" ]; then
  PROMOTION_CHECK_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 400x700x24" "$0" "$@"
fi

for exe in store-sim promotion-page; do
  [ -x "$BUILD/$exe" ] || { echo "FAIL: $BUILD/$exe is not built (cmake --build $BUILD --target $exe)"; exit 1; }
done
[ -f "$BUILD/merchant-webengine.so" ] || echo "note: no browser engine plugin; pages are drawn without it"

work=$(mktemp -d)
APP="" SIM=""
cleanup() { [ -z "${KEEP_LOGS:-}" ] || { tail -n 30 "$work/app.log"; cat "$work/out.log"; }; kill $APP $SIM 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export MERCHANT_DATA_DIR="$work/data"
mkdir -p "$MERCHANT_DATA_DIR"

"$BUILD/store-sim" --port 0 --port-file "$work/port" >> "$work/sim.log" 2>&1 &
SIM=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || { echo "FAIL: the store simulator did not start"; cat "$work/sim.log"; exit 1; }
base="http://127.0.0.1:$(cat "$work/port")"
export MERCHANT_WEB_HOST="$base" MERCHANT_SERVICE_ROOT="$base/" MERCHANT_MOBILE_SITE_HOST="$base/m/"

shot() {
  [ -n "$SHOTS" ] || return 0
  xwd -root -silent > "$work/s.xwd"
  python3 - "$work/s.xwd" "$SHOTS/$1.png" <<'PY'
import struct, sys, zlib
d = open(sys.argv[1], 'rb').read()
f = struct.unpack('>25I', d[:100])
hs, W, H, order, bpp, bpl, ncol = f[0], f[4], f[5], f[7], f[11], f[12], f[19]
step, off = bpp // 8, hs + ncol * 12
rows = []
for y in range(H):
    line = d[off + y * bpl: off + y * bpl + W * step]
    row = bytearray(b'\0')
    for x in range(W):
        p = line[x * step: x * step + step]
        row += bytes((p[2], p[1], p[0])) if order == 0 else bytes(p[-3:])
    rows.append(bytes(row))
def chunk(t, b): return struct.pack('>I', len(b)) + t + b + struct.pack('>I', zlib.crc32(t + b) & 0xffffffff)
open(sys.argv[2], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0))
                              + chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b''))
PY
}

start_app() { # args of promotion-page
  : > "$work/out.log"
  "$BUILD/promotion-page" "$@" > "$work/out.log" 2>> "$work/app.log" &
  APP=$!
  WID=""
  for _ in $(seq 100); do
    WID=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | head -1 || true)
    [ -n "$WID" ] && break
    sleep 0.1
  done
  [ -n "$WID" ] || { echo "FAIL: the window did not show"; cat "$work/app.log"; exit 1; }
  xdotool windowmove "$WID" 0 0
}
wait_for() { # a line of the program's report (a regular expression), seconds
  for _ in $(seq $(( ${2:-10} * 10 ))); do grep -qE "$1" "$work/out.log" && return 0; sleep 0.1; done
  echo "FAIL: the program did not report $1"; cat "$work/out.log" "$work/app.log"; exit 1
}
# Window points: the bar is 64 high, its right button at (345, 42); the
# audit notice is a 280 x 210 box in the middle of the 375 x 667 window, its
# box "不再提醒" at (62, 359) and "确定" along its bottom (y 414).
# Qt makes the window anew when the browser engine first draws into it, so
# the window is looked up again before each click.
click() {
  WID=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | tail -1 || true)
  [ -n "$WID" ] || { echo "FAIL: no window"; exit 1; }
  xdotool mousemove --window "$WID" "$1" "$2" click 1; sleep 0.8
}
RIGHT_X=345 RIGHT_Y=42

# ---- first set-up: chooser, editor, draft preview, publish
start_app --first
wait_for '^templates 2$'
sleep 1.5
shot 1-chooser
click "$RIGHT_X" "$RIGHT_Y"
wait_for '^editor$'
sleep 1.5
shot 2-editor
click "$RIGHT_X" "$RIGHT_Y"
wait_for '^page .*draft=' 15
sleep 4 # the engine draws the page
shot 3-draft-preview
grep -q "page $base/m/promotion.html?entId=E1001&draft=" "$work/out.log" || { echo "FAIL: the preview loaded $(grep '^page' "$work/out.log")"; exit 1; }
draft=$(curl -s "$base/__sim/requests" | jq -c '[.[] | select(.path == "/web/catering/savePreview.action") | .returnCode]')
[ "$draft" = '["00"]' ] || { echo "FAIL: the draft was answered $draft"; exit 1; }
click "$RIGHT_X" "$RIGHT_Y"
sleep 0.5
shot 4-audit-notice
click 62 359
click 187 414
wait_for '^published$'
sleep 1
shot 5-published
sent=$(curl -s "$base/__sim/requests" | jq -c '[.[] | select(.path == "/web/catering/saveReturnCouponWebTemplate.action") | {t: .params.templateId, c: .returnCode}]')
[ "$sent" = '[{"t":"T1","c":"00"}]' ] || { echo "FAIL: the page was sent as $sent"; exit 1; }
audit=$(curl -s "$base/__sim/state" | jq -r '.activityStores["E1001"].activity.showMicrowebAuditStatus')
[ "$audit" = 100 ] || { echo "FAIL: the page is not under review ($audit)"; exit 1; }
kill "$APP"; wait "$APP" 2>/dev/null || true; APP=""

# ---- the review passes; the published page in its preview
curl -s -X POST "$base/__sim/review-page" -d '{"entId": "E1001", "pass": true}' >/dev/null
start_app
wait_for "^page $base/m/promotion.html\\?entId=E1001\$" 15
sleep 4
shot 6-published-preview
kill -0 "$APP" 2>/dev/null || { echo "FAIL: the program ended"; cat "$work/app.log"; exit 1; }
echo PASS
