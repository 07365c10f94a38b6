#!/usr/bin/env bash
# Creating a set meal on a virtual screen, as a user does it: build/dish-editor
# signs the demo boss of E1001 in against a fresh store simulator; "搭配套餐"
# opens the set meal list and its add button the set-meal editor. The name
# and price are typed, "选择套餐内包含的菜品" opens the ordering menu in its
# set-meal mode, where 沙茶面 (大份, 微辣, one 加卤蛋) and 白灼虾 are chosen and
# confirmed; back in the editor "保存" must add the set meal: the simulator
# must have been asked to add a set meal (dishType 1) with exactly those two
# members, and the list, shown again, must hold it. Prints PASS when all of
# this held. With an argument, screenshots (PNG) go into that folder.
#
# Needs: a build in build/ (store-sim, dish-editor), xvfb-run, xdotool, curl;
# xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SHOTS=${1:-}
[ -z "$SHOTS" ] || SHOTS=$(mkdir -p "$SHOTS" && cd "$SHOTS" && pwd)

if [ -z "${SETMEAL_CHECK_IN_XVFB:-}" ]; then
  SETMEAL_CHECK_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 400x700x24" "$0" "$@"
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
# "搭配套餐": the right half of the 44-high bar at y 10 under the 64-point bar.
click 279 96 2
shot 2-list
# The add button: the 50-high bar at the bottom.
click 187 642 1.5
shot 3-editor
# The header: 套餐名 5..55, price 55..105 (no number field).
typeinto 250 94 "Xvfb 双人餐"
typeinto 250 144 "66"
shot 4-typed
# The choose button: 20 below the 336-high header, 39 high.
click 187 440 3
shot 5-menu
# On the menu as the ordering walk has it: 沙茶面 with 大份, 微辣 and one
# 加卤蛋, then 白灼虾, then the cart bar's button and the confirmation.
click 94 143 1
click 312 178
click 187 258
click 94 348
shot 6-chosen
click 187 638 1
click 94 215 1
shot 7-cart
click 313 638 1.5
shot 8-confirm
click 320 640 2
shot 9-members
click 350 42 3
shot 10-saved
requests | python3 -c '
import json, sys
reqs = [r for r in json.load(sys.stdin) if r["path"] == "/order/addDish.action"]
assert len(reqs) == 1, "add requests: %d" % len(reqs)
p = reqs[0]["params"]
assert p.get("dishType") == "1" and p.get("price") == "6600", "sent %r" % {k: p.get(k) for k in ("dishType", "price")}
members = [[m["dishId"], m["num"], m["attrCombo"], [[s["dishId"], s["num"]] for s in m["sideDish"]]]
           for m in json.loads(p["comboDishlist"])]
assert len(members) == 2, "members %r" % members
assert members[0][1:] == [1, "大份|微辣", members[0][3]] and len(members[0][3]) == 1 and members[0][3][0][1] == 1, "members %r" % members
assert members[1][2] == "" and members[1][3] == [], "members %r" % members
' || fail "the add request did not carry the chosen members"
listed() { requests | python3 -c '
import json, sys
reqs = [r for r in json.load(sys.stdin) if r["path"] == "/helpdesk/order/querySetMealDishList.action"]
sys.exit(0 if len(reqs) >= 2 else 1)'; }
ok=""
for _ in $(seq 50); do listed && { ok=1; break; }; sleep 0.1; done
[ -n "$ok" ] || fail "the set meal list did not load again"
curl -s -X POST "$base/__sim/requests/clear" >/dev/null || true
kill -0 "$APP" 2>/dev/null || fail "the program ended"
echo PASS
