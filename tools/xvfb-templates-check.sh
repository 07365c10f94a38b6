#!/usr/bin/env bash
# The promotion page's theme chooser on a virtual screen, as a user picks a
# template: build/template-chooser signs in to the store simulator as the demo
# boss and opens the chooser in its change mode ("更换主题"); the large picture
# shows the store's template (T1 春意); a click on the second thumbnail
# (夜宴) and one on "确定" send it. Passes when the simulator answered the
# change with "00", keeps T2 as the store's template and the chooser told the
# screen below it ("changed has_extent"). Then the first set-up ("选择主题"):
# a click on the first thumbnail and "下一步" open the page editor with T1.
# With an argument, screenshots (PNG) go into that folder.
#
# Needs: a build in build/ (store-sim, template-chooser), xvfb-run, xdotool,
# curl, jq; xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SHOTS=${1:-}
[ -z "$SHOTS" ] || SHOTS=$(mkdir -p "$SHOTS" && cd "$SHOTS" && pwd)

if [ -z "${TEMPLATES_CHECK_IN_XVFB:-}" ]; then
  TEMPLATES_CHECK_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 400x700x24" "$0" "$@"
fi

for exe in store-sim template-chooser; do
  [ -x "$BUILD/$exe" ] || { echo "FAIL: $BUILD/$exe is not built (cmake --build $BUILD --target $exe)"; exit 1; }
done

work=$(mktemp -d)
APP="" SIM=""
cleanup() { kill $APP $SIM 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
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

start_app() { # args of template-chooser
  : > "$work/out.log"
  "$BUILD/template-chooser" "$@" > "$work/out.log" 2>> "$work/app.log" &
  APP=$!
  WID=""
  for _ in $(seq 100); do
    WID=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | head -1 || true)
    [ -n "$WID" ] && break
    sleep 0.1
  done
  [ -n "$WID" ] || { echo "FAIL: the window did not show"; cat "$work/app.log"; exit 1; }
  xdotool windowmove "$WID" 0 0
  for _ in $(seq 100); do grep -q '^templates ' "$work/out.log" && break; sleep 0.1; done
  grep -q '^templates 2$' "$work/out.log" || { echo "FAIL: the chooser got no templates"; cat "$work/out.log" "$work/app.log"; exit 1; }
  sleep 1.5 # the pictures and the HUD's fade
}
# Window points: the bar is 64 high; the view below is 603 high, the large
# picture in its upper 55 % (331), the grid below, its first row 20 lower,
# items 116 x 94 from x 5, 3 apart.
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; sleep 0.8; }
THUMB_Y=$((64 + 331 + 20 + 40))
DONE_X=345 DONE_Y=42

# ---- change mode: pick 夜宴, confirm
start_app
shot 1-change-mode
click $((5 + 116 + 3 + 58)) "$THUMB_Y"
shot 2-picked
curl -s -X POST "$base/__sim/requests/clear" >/dev/null
click "$DONE_X" "$DONE_Y"
for _ in $(seq 50); do grep -q '^changed ' "$work/out.log" && break; sleep 0.1; done
sleep 0.5
shot 3-changed
sent=$(curl -s "$base/__sim/requests" | jq -c '[.[] | select(.path == "/web/catering/updateActivityTemplate.action") | {params, returnCode}]')
[ "$sent" = '[{"params":{"templateId":"T2"},"returnCode":"00"}]' ] || { echo "FAIL: the change sent $sent"; exit 1; }
kept=$(curl -s "$base/__sim/state" | jq -r '.activityStores["E1001"].templates.templateId')
[ "$kept" = T2 ] || { echo "FAIL: the store's template is $kept (want T2)"; exit 1; }
grep -qx 'changed has_extent' "$work/out.log" || { echo "FAIL: the screen below was not told"; cat "$work/out.log"; exit 1; }
kill "$APP"; wait "$APP" 2>/dev/null || true; APP=""

# ---- first set-up: T2 is now the store's template; pick 春意, next step
start_app --first
shot 4-first-setup
click $((5 + 58)) "$THUMB_Y"
click "$DONE_X" "$DONE_Y"
for _ in $(seq 50); do grep -q '^editor ' "$work/out.log" && break; sleep 0.1; done
shot 5-editor
grep -qx 'editor T1' "$work/out.log" || { echo "FAIL: the editor was opened with $(grep '^editor ' "$work/out.log" || echo nothing)"; exit 1; }
kill -0 "$APP" 2>/dev/null || { echo "FAIL: the program ended"; cat "$work/app.log"; exit 1; }
echo PASS
