#!/usr/bin/env bash
# The dish group list on a virtual screen, as a person reorders the groups:
# build/dish-groups signs in to the store simulator as the demo boss and opens
# "菜品类别"; a click on "排序", then the mouse pressed on the first group
# (特色菜推荐), held still until the row lifts, dragged down three rows and let
# go; a click on "完成" sends the order. Passes when the simulator keeps the
# new order, and after the program and the simulator are stopped and started
# again on the same data the list shows it. With an argument, screenshots
# (PNG) go into that folder.
#
# Needs: a build in build/ (store-sim, dish-groups), xvfb-run, xdotool, curl,
# jq; xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
SHOTS=${1:-}
[ -z "$SHOTS" ] || SHOTS=$(mkdir -p "$SHOTS" && cd "$SHOTS" && pwd)

if [ -z "${DISHGROUPS_CHECK_IN_XVFB:-}" ]; then
  DISHGROUPS_CHECK_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 400x700x24" "$0" "$@"
fi

for exe in store-sim dish-groups; do
  [ -x "$BUILD/$exe" ] || { echo "FAIL: $BUILD/$exe is not built (cmake --build $BUILD --target $exe)"; exit 1; }
done

work=$(mktemp -d)
APP="" SIM=""
cleanup() { kill $APP $SIM 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export MERCHANT_DATA_DIR="$work/data"
mkdir -p "$MERCHANT_DATA_DIR"

start_sim() {
  rm -f "$work/port"
  "$BUILD/store-sim" --port 0 --port-file "$work/port" --state "$work/state.json" >> "$work/sim.log" 2>&1 &
  SIM=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
  [ -s "$work/port" ] || { echo "FAIL: the store simulator did not start"; cat "$work/sim.log"; exit 1; }
  base="http://127.0.0.1:$(cat "$work/port")"
  export MERCHANT_WEB_HOST="$base" MERCHANT_SERVICE_ROOT="$base/" MERCHANT_MOBILE_SITE_HOST="$base/m/"
}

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

start_app() {
  : > "$work/out.log"
  "$BUILD/dish-groups" > "$work/out.log" 2>> "$work/app.log" &
  APP=$!
  WID=""
  for _ in $(seq 100); do
    WID=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | head -1 || true)
    [ -n "$WID" ] && break
    sleep 0.1
  done
  [ -n "$WID" ] || { echo "FAIL: the window did not show"; cat "$work/app.log"; exit 1; }
  xdotool windowmove "$WID" 0 0
  for _ in $(seq 100); do grep -q '^groups ' "$work/out.log" && break; sleep 0.1; done
  grep -q '^groups ' "$work/out.log" || { echo "FAIL: no groups came"; cat "$work/out.log" "$work/app.log"; exit 1; }
  sleep 1.5 # the HUD's fade
}
stop_all() { kill $APP $SIM 2>/dev/null || true; wait 2>/dev/null || true; APP="" SIM=""; }
# The last reported list, and the last reported window point of a text.
groups_now() { grep '^groups ' "$work/out.log" | tail -1; }
at() { grep "^at $1 " "$work/out.log" | tail -1 | awk '{print $3, $4}'; }
click() { local p; p=$(at "$1"); [ -n "$p" ] || { echo "FAIL: nothing to click for $1"; cat "$work/out.log"; exit 1; }
  xdotool mousemove --window "$WID" $p click 1; sleep 1; }

start_sim
start_app
shot 1-groups
[ "$(groups_now)" = "groups 0 特色菜推荐,热菜,凉菜,汤品饮品,精选套餐,主食,餐位,餐具" ] || { echo "FAIL: first list: $(groups_now)"; exit 1; }
click 排序
for _ in $(seq 30); do groups_now | grep -q '^groups 1 ' && break; sleep 0.1; done
groups_now | grep -q '^groups 1 ' || { echo "FAIL: no sort mode: $(groups_now)"; exit 1; }
sleep 0.5
shot 2-sort-mode

read -r fx fy <<< "$(at row:0)"
read -r tx ty <<< "$(at row:3)"
xdotool mousemove --window "$WID" "$fx" "$fy" mousedown 1
sleep 1.2 # held still: the row lifts
shot 3-lifted
for i in $(seq 1 12); do
  xdotool mousemove --window "$WID" "$fx" $((fy + (ty - fy) * i / 12)); sleep 0.05
done
sleep 0.3
xdotool mouseup 1
sleep 1
shot 4-dropped
want="特色菜推荐 moved: 热菜,凉菜,汤品饮品,特色菜推荐,精选套餐,主食,餐位,餐具"
[ "$(groups_now)" = "groups 1 ${want#*: }" ] || { echo "FAIL: after the drag: $(groups_now)"; exit 1; }

curl -s -X POST "$base/__sim/requests/clear" >/dev/null
click 完成
for _ in $(seq 50); do groups_now | grep -q '^groups 0 ' && break; sleep 0.1; done
shot 5-saved
kept=$(curl -s "$base/__sim/state" | jq -r '[.menuStores["E1001"].groups[].dishGroupName] | join(",")')
[ "$kept" = "${want#*: }" ] || { echo "FAIL: the simulator keeps $kept"; exit 1; }

# The program and the simulator again, on the same data.
stop_all
start_sim
start_app
shot 6-after-restart
[ "$(groups_now)" = "groups 0 ${want#*: }" ] || { echo "FAIL: after the restart: $(groups_now)"; exit 1; }
kill -0 "$APP" 2>/dev/null || { echo "FAIL: the program ended"; cat "$work/app.log"; exit 1; }
echo PASS
