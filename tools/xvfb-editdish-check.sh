#!/usr/bin/env bash
# Adding a dish on a virtual screen, as a user does it: build/dish-editor
# signs the demo boss of E1001 in against a fresh store simulator and shows
# the store's groups with "新菜上架". A click on it opens the edit dish
# screen; the name, number and price are typed, "所属分类" opens the group
# chooser where 热菜 is ticked and confirmed, and "保存" must add the dish:
# the program must report it saved, the simulator must have been asked to add
# it with the group and price typed, and the group 热菜, loaded again, must
# list it. Then the dish is opened again from the list, renamed and saved:
# an update without a picture keeps the group. Prints PASS when all of this
# held. With an argument, screenshots (PNG) go into that folder.
#
# Needs: a build in build/ (store-sim, dish-editor), xvfb-run, xdotool, curl;
# xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SHOTS=${1:-}
[ -z "$SHOTS" ] || SHOTS=$(mkdir -p "$SHOTS" && cd "$SHOTS" && pwd)

if [ -z "${EDITDISH_CHECK_IN_XVFB:-}" ]; then
  EDITDISH_CHECK_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 400x700x24" "$0" "$@"
fi

for exe in store-sim dish-editor; do
  [ -x "$BUILD/$exe" ] || { echo "FAIL: $BUILD/$exe is not built (cmake --build $BUILD --target $exe)"; exit 1; }
done

work=$(mktemp -d)
APP="" SIM=""
cleanup() { kill $APP $SIM 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export HOME="$work/home" MERCHANT_DATA_DIR="$work/data"
mkdir -p "$HOME" "$MERCHANT_DATA_DIR"

"$BUILD/store-sim" --port 0 --port-file "$work/port" > "$work/sim.log" 2>&1 &
SIM=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || { echo "FAIL: the store simulator did not start"; cat "$work/sim.log"; exit 1; }
base="http://127.0.0.1:$(cat "$work/port")"
export MERCHANT_WEB_HOST="$base" MERCHANT_SERVICE_ROOT="$base/" MERCHANT_PUSH_SERVICE="127.0.0.1:1"
export MERCHANT_PICTURE_ROOT="$base/pictures/"

"$BUILD/dish-editor" > "$work/out.log" 2> "$work/app.log" &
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
  for _ in $(seq 100); do
    grep -q "$1" "$work/out.log" && return 0
    sleep 0.1
  done
  return 1
}
click() { xdotool mousemove --window "$WID" "$1" "$2" click 1; sleep "${3:-0.6}"; }
typeinto() { # x y text: a click into the field, its text replaced
  click "$1" "$2" 0.4
  xdotool key --delay 40 ctrl+a BackSpace
  xdotool type --delay 40 "$3"
  sleep 0.3
}
requests() { curl -s "$base/__sim/requests"; }

wait_for '^signed in$' || fail "the boss was not signed in"
sleep 1
shot 1-home
# "新菜上架": the left half of a 44-high bar at y 10 under the 64-point bar.
click 96 96 1.2
shot 2-editor
# The header: name 5..55, number 55..105, price 105..155 (under the bar).
typeinto 250 94 "Xvfb Oyster"
typeinto 250 144 "701"
typeinto 250 194 "23.5"
shot 3-typed
# The table starts below the 386-high header: 单位 450..494, 所属分类 494..538.
click 187 516 1.5
shot 4-chooser
# The chooser's rows are 50 high: 特色菜推荐, 热菜, ...
click 187 139 0.6
shot 5-ticked
# "确定", then "保存" at the bar's right.
click 350 42 1.2
shot 6-back
click 350 42 2
wait_for '^saved Xvfb Oyster$' || fail "the dish was not reported saved"
wait_for '^group 热菜:.*Xvfb Oyster' || fail "the group 热菜 does not list the new dish"
shot 7-listed
requests | python3 -c '
import json, sys
reqs = [r for r in json.load(sys.stdin) if r["path"] == "/order/addDish.action"]
assert len(reqs) == 1, "add requests: %d" % len(reqs)
p = reqs[0]["params"]
want = {"dishName": "Xvfb Oyster", "dishNo": "701", "price": "2350", "dishGroupIdList": "G02", "unit": "份", "dishPic": ""}
bad = {k: p.get(k) for k in want if p.get(k) != want[k]}
assert not bad, "add sent %r" % bad
' || fail "the add request did not carry what was typed"

# The list: 60-high group rows from y 64 of the screen (热菜 is the second).
click 187 218 1.5
shot 8-edit
typeinto 250 94 "Xvfb Oyster 2"
click 350 42 2
wait_for '^saved Xvfb Oyster 2$' || fail "the edited dish was not reported saved"
wait_for '^group 热菜:.*Xvfb Oyster 2' || fail "the group 热菜 does not list the edited dish"
shot 9-edited
kill -0 "$APP" 2>/dev/null || fail "the program ended"
echo PASS
