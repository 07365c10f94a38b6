#!/usr/bin/env bash
# The dish header's picture choice on a virtual screen, as a user does it:
# build/dish-header shows the header; a click on the picture button opens the
# file chooser of pictures in the user's Pictures folder (a fresh HOME holding
# one 640 x 480 picture drawn by build/qr-image); the file name is typed and
# Return pressed. Passes when the chooser opened in the Pictures folder and
# the header took the picture as its centred square (480 x 480). With an
# argument, screenshots (PNG) go into that folder.
#
# Needs: a build in build/ (dish-header, qr-image), xvfb-run, xdotool; xwd
# (x11-apps) and python3 only for the screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SHOTS=${1:-}
[ -z "$SHOTS" ] || SHOTS=$(mkdir -p "$SHOTS" && cd "$SHOTS" && pwd)

if [ -z "${DISHHEADER_CHECK_IN_XVFB:-}" ]; then
  DISHHEADER_CHECK_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1000x760x24" "$0" "$@"
fi

for exe in dish-header qr-image; do
  [ -x "$BUILD/$exe" ] || { echo "FAIL: $BUILD/$exe is not built (cmake --build $BUILD --target $exe)"; exit 1; }
done

work=$(mktemp -d)
APP=""
cleanup() { kill $APP 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export HOME="$work/home" MERCHANT_DATA_DIR="$work/data"
unset XDG_CONFIG_HOME XDG_PICTURES_DIR
mkdir -p "$HOME/Pictures" "$MERCHANT_DATA_DIR"
"$BUILD/qr-image" "鹭禾小馆 招牌菜" "$HOME/Pictures/dish.png" >/dev/null

"$BUILD/dish-header" > "$work/out.log" 2> "$work/app.log" &
APP=$!
WID=""
for _ in $(seq 100); do
  WID=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | head -1 || true)
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || { echo "FAIL: the window did not show"; cat "$work/app.log"; exit 1; }
xdotool windowmove "$WID" 0 0
sleep 1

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

shot 1-header
# The picture button: 105 high at y 255.4 of the header, under the 64-point bar.
xdotool mousemove --window "$WID" 60 372 click 1
DIALOG=""
for _ in $(seq 50); do
  DIALOG=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | grep -vx "$WID" | head -1 || true)
  [ -n "$DIALOG" ] && break
  sleep 0.1
done
[ -n "$DIALOG" ] || { echo "FAIL: the picture button opened no file chooser"; cat "$work/app.log"; exit 1; }
sleep 1
shot 2-chooser
# The chooser lists the Pictures folder: typing the bare name finds the file there.
xdotool windowactivate --sync "$DIALOG" 2>/dev/null || true
xdotool type --delay 40 "dish.png"
sleep 0.3
xdotool key Return
for _ in $(seq 50); do
  grep -q '^picture ' "$work/out.log" && break
  sleep 0.1
done
sleep 0.5
shot 3-picked
kill -0 "$APP" 2>/dev/null || { echo "FAIL: the program ended"; cat "$work/app.log"; exit 1; }
got=$(grep '^picture ' "$work/out.log" | tail -1 || true)
if [ "$got" != "picture 480x480" ]; then
  echo "FAIL: the header took ${got:-no picture} (want picture 480x480)"
  cat "$work/app.log"
  exit 1
fi
echo PASS
