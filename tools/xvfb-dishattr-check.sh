#!/usr/bin/env bash
# The dish editor's attribute dialog and pricing screen on a virtual screen,
# as a user does it: build/dish-attr shows a home with two buttons. A click on
# "添加属性" shows the new group dialog; a click in its name field brings up
# the tool's stand-in keyboard (the platform's keyboard notice), and the
# dialog must rise until its bottom is at least 10 points above the
# keyboard's top; a name typed and "确定" must reach the dialog's handler.
# A click on "单独定价" opens the pricing of [大, 小] x [麻辣, 香辣]; 12.5 is
# typed into the row 麻辣 of 大 and the back button must hand back
# 大|麻辣=1250 with the other combinations at the dish's 1500. Prints PASS
# when all of this held. With an argument, screenshots (PNG) go into that
# folder.
#
# Needs: a build in build/ (dish-attr), xvfb-run, xdotool; xwd (x11-apps)
# and python3 only for the screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SHOTS=${1:-}
[ -z "$SHOTS" ] || SHOTS=$(mkdir -p "$SHOTS" && cd "$SHOTS" && pwd)

if [ -z "${DISHATTR_CHECK_IN_XVFB:-}" ]; then
  DISHATTR_CHECK_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1000x760x24" "$0" "$@"
fi

[ -x "$BUILD/dish-attr" ] || { echo "FAIL: $BUILD/dish-attr is not built (cmake --build $BUILD --target dish-attr)"; exit 1; }

work=$(mktemp -d)
APP=""
cleanup() { kill $APP 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export HOME="$work/home" MERCHANT_DATA_DIR="$work/data"
mkdir -p "$HOME" "$MERCHANT_DATA_DIR"

"$BUILD/dish-attr" > "$work/out.log" 2> "$work/app.log" &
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


fail() { echo "FAIL: $1"; echo "--- output"; cat "$work/out.log"; echo "--- log"; cat "$work/app.log"; exit 1; }
wait_for() { # pattern
  for _ in $(seq 60); do
    grep -q "$1" "$work/out.log" && return 0
    sleep 0.1
  done
  return 1
}
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; sleep "${3:-0.6}"; }

shot 1-home
# "添加属性": 50 high at y 40 of the screen, under the 64-point bar.
click 187 129 1
shot 2-dialog
# The name field: 50 high at y 50 of the 180-high dialog centred in 667.
click 220 318
wait_for '^lift ' || fail "no keyboard came up for the name field"
shot 3-lifted
read -r bottom top < <(sed -n 's/^lift dialog-bottom=\([0-9.]*\) keyboard-top=\([0-9.]*\)$/\1 \2/p' "$work/out.log" | tail -1)
python3 -c "import sys; b, t = float(sys.argv[1]), float(sys.argv[2]); sys.exit(0 if b <= t - 10 + 0.01 else 1)" "$bottom" "$top" \
  || fail "the dialog's bottom ($bottom) is not 10 above the keyboard ($top)"
xdotool type --delay 40 "Size"
sleep 0.3
# "确定" on the lifted dialog: its bottom at $bottom, the button 15..54.5 above it.
click 224 "$(python3 -c "import sys; print(round(float(sys.argv[1]) - 35))" "$bottom")"
wait_for '^group Size$' || fail "the dialog's confirm did not hand over the typed name"

# "单独定价": 50 high at y 120.
click 187 209 1.5
shot 4-pricing
# The first row (麻辣 of 大): under the 44-high section header.
click 260 133
# The field holds the dish's 15: clear it first.
xdotool key --delay 60 End BackSpace BackSpace
xdotool type --delay 60 "12.5"
sleep 0.5
shot 5-typed
# The back button at the bar's left.
click 14 42 1
wait_for '^prices ' || fail "the back button handed back no prices"
shot 6-back
got=$(grep '^prices ' "$work/out.log" | tail -1)
want="prices 大|麻辣=1250 大|香辣=1500 小|麻辣=1500 小|香辣=1500"
[ "$got" = "$want" ] || fail "handed back: $got (want $want)"
kill -0 "$APP" 2>/dev/null || fail "the program ended"
echo PASS
