#!/usr/bin/env bash
# The employee's "我的店铺" walked on a virtual screen: a fresh program shows
# its staff authorisation code after the welcome pages; tools/sim-authorise.sh
# authorises it for E1001 as the boss's scan would, and the program signs in
# as staff. A click on the tab "我的店铺", a click on the store's QR code
# (magnified over the window) and a click on "保存到相册" must leave a PNG
# picture in the album folder of the user's Pictures folder
# ($HOME/Pictures/鹭禾商户, HOME being a fresh folder here), and the message
# "保存完毕" must show in the middle of the screen (a dark message box, seen
# in the screen dumps taken just after the click; screenshots 5-saved-*).
# Passes when the file is there, is a square PNG picture, the message showed
# and the program still runs. With an argument, screenshots (PNG) go into
# that folder; look at them.
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool, curl, jq,
# xwd (x11-apps) and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SHOTS=${1:-}
[ -z "$SHOTS" ] || SHOTS=$(mkdir -p "$SHOTS" && cd "$SHOTS" && pwd)

if [ -z "${MYSTORE_CHECK_IN_XVFB:-}" ]; then
  MYSTORE_CHECK_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 400x700x24" "$0" "$@"
fi

for exe in store-sim merchant; do
  [ -x "$BUILD/$exe" ] || { echo "FAIL: $BUILD/$exe is not built (cmake --build $BUILD --target $exe)"; exit 1; }
done

work=$(mktemp -d)
APP="" SIM=""
cleanup() { kill $APP $SIM 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export MERCHANT_DATA_DIR="$work/data" # fresh: the welcome pages show
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS=""
# A home of its own, so the picture lands in a folder this check owns.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$MERCHANT_DATA_DIR" "$XDG_CONFIG_HOME"
album="$HOME/Pictures/鹭禾商户"

"$BUILD/store-sim" --port 0 --port-file "$work/port" > "$work/sim.log" 2>&1 &
SIM=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || { echo "FAIL: the store simulator did not start"; cat "$work/sim.log"; exit 1; }
base="http://127.0.0.1:$(cat "$work/port")"
export MERCHANT_WEB_HOST="$base" MERCHANT_SERVICE_ROOT="$base/" MERCHANT_PUSH_SERVICE="127.0.0.1:$(cat "$work/port")"
export MERCHANT_MOBILE_SITE_HOST="$base/m/"

"$BUILD/merchant" > "$work/app.log" 2>&1 &
APP=$!
WID=""
for _ in $(seq 100); do
  WID=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | head -1 || true)
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || { echo "FAIL: the program's window did not show"; cat "$work/app.log"; exit 1; }
xdotool windowmove "$WID" 0 0
sleep 1

# Screenshots: the screen is dumped at once (xwd) and turned into PNG later,
# so a short message is caught while it shows.
dump() { xwd -root -silent > "$work/$1.xwd"; }
topng() {
  [ -n "$SHOTS" ] || return 0
  python3 - "$work/$1.xwd" "$SHOTS/$1.png" <<'PY'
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
shot() { dump "$1"; topng "$1"; }
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; sleep 0.6; }
swipe_left() {
  xdotool mousemove --window "$WID" 330 300 mousedown 1
  for x in $(seq 330 -20 40); do xdotool mousemove --window "$WID" "$x" 300; sleep 0.01; done
  xdotool mouseup 1
  sleep 1.2
}
alive() { kill -0 "$APP" 2>/dev/null || { echo "FAIL: the program ended"; tail -n 5 "$work/app.log"; exit 1; }; }
answered() {
  curl -s "$base/__sim/requests" | jq -e --arg p "$1" 'any(.[]; .path == $p and .returnCode == "00")' >/dev/null 2>&1
}

swipe_left
swipe_left
click 187 557          # 立即体验: the staff authorisation code
waiting=""
for _ in $(seq 100); do
  curl -s "$base/__sim/state" | jq -e '(.pendingAuths // {}) | length > 0' >/dev/null 2>&1 && { waiting=1; break; }
  sleep 0.1
done
shot 1-staff-code
[ -n "$waiting" ] || { echo "FAIL: the program showed no authorisation code to the simulator"; exit 1; }
MERCHANT_STORE_SIM="$base" tools/sim-authorise.sh E1001 前台收银 > /dev/null
signed=""
for _ in $(seq 150); do answered /web/catering/getReturnCouponActivityInfo.action && { signed=1; break; }; sleep 0.1; done
sleep 1.5
shot 2-staff-home
[ -n "$signed" ] || { echo "FAIL: the program did not sign in as staff"; tail -n 5 "$work/app.log"; exit 1; }
echo "authorised as staff of E1001"

click 337 640          # the tab 我的店铺
sleep 1.5
shot 3-my-store
alive
click 315 125          # the store's code, top right
sleep 1
shot 4-magnified
xdotool mousemove --window "$WID" 260 486 click 1   # 保存到相册
picture=""
for i in $(seq 50); do
  [ "$i" -gt 6 ] || dump "5-saved-$i"
  picture=$(find "$album" -maxdepth 1 -name '*.png' 2>/dev/null | head -1 || true)
  [ -n "$picture" ] && [ "$i" -gt 6 ] && break
  sleep 0.1
done
for i in $(seq 6); do topng "5-saved-$i"; done
alive
# The message box is dark in the middle of the window while the rest of the
# screen is light again (the magnified code, dark cover and all, has gone).
python3 - "$work"/5-saved-*.xwd <<'PY' || { echo "FAIL: no message showed after saving"; exit 1; }
import struct, sys
def pixel(d, x, y):
    f = struct.unpack('>25I', d[:100])
    hs, order, bpp, bpl, ncol = f[0], f[7], f[11], f[12], f[19]
    step = bpp // 8
    off = hs + ncol * 12 + y * bpl + x * step
    p = d[off:off + step]
    return (p[2], p[1], p[0]) if order == 0 else tuple(p[-3:])
def message_shows(path):
    d = open(path, 'rb').read()
    return min(pixel(d, 30, 590)) > 0xE0 and max(pixel(d, 187, 333)) < 0x60
assert any(message_shows(p) for p in sys.argv[1:])
PY
[ -n "$picture" ] || { echo "FAIL: no picture in $album"; exit 1; }
python3 - "$picture" <<'PY' || { echo "FAIL: $picture is not a PNG picture"; exit 1; }
import struct, sys
d = open(sys.argv[1], 'rb').read()
assert d[:8] == b'\x89PNG\r\n\x1a\n', 'signature'
w, h = struct.unpack('>II', d[16:24])
assert w >= 100 and w == h, (w, h)
print(f"saved {sys.argv[1].rsplit('/', 1)[-1]}: {w} x {h}")
PY
echo PASS
