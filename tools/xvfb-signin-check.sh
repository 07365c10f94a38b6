#!/usr/bin/env bash
# Signs in as the demo boss by clicks and typing, on a virtual screen:
# welcome pages (swiped, then "立即体验"), the staff screen's boss button,
# the number and SMS code typed, the sign-in button. Passes when the store
# simulator saw the boss log in and the boss home ask for today's figures.
# With --orders first, it then touches "订单" on the boss home and passes when
# the order list asked the simulator for page 1 (tools/xvfb-orderlist-check.sh).
# With --detail first, it goes on to open the second order of the list, whose
# detail shows side dishes and a set meal, and passes when the detail asked
# the simulator for it (tools/xvfb-orderdetail-check.sh).
# With an argument, screenshots (PNG) go into that folder.
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool; xwd
# (x11-apps) and python3 only for the screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
if [ "${1:-}" = "--orders" ]; then
  export SIGNIN_CHECK_ORDERS=1
  shift
fi
if [ "${1:-}" = "--detail" ]; then
  export SIGNIN_CHECK_ORDERS=1 SIGNIN_CHECK_DETAIL=1
  shift
fi
SHOTS=${1:-}

if [ -z "${SIGNIN_CHECK_IN_XVFB:-}" ]; then
  SIGNIN_CHECK_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 400x700x24" "$0" "$@"
fi

work=$(mktemp -d)
cleanup() { kill ${APP:-} ${SIM:-} 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
"$BUILD/store-sim" --port 0 --port-file "$work/port" > "$work/sim.log" 2>&1 &
SIM=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(cat "$work/port")
base="http://127.0.0.1:$port"
export MERCHANT_WEB_HOST="$base" MERCHANT_SERVICE_ROOT="$base/" MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
export MERCHANT_DATA_DIR="$work/data" # fresh: the welcome pages show
mkdir -p "$MERCHANT_DATA_DIR"
"$BUILD/merchant" > "$work/app.log" 2>&1 &
APP=$!

WID=""
for _ in $(seq 100); do
  WID=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | head -1 || true)
  [ -n "$WID" ] && break
  sleep 0.1
done
[ -n "$WID" ] || { echo "FAIL: the program's window did not show"; exit 1; }
sleep 1

shot() {
  [ -n "$SHOTS" ] || return 0
  mkdir -p "$SHOTS"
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
swipe_left() {
  xdotool mousemove --window "$WID" 330 300 mousedown 1
  for x in $(seq 330 -20 40); do xdotool mousemove --window "$WID" "$x" 300; sleep 0.01; done
  xdotool mouseup 1
  sleep 1.2
}

shot 1-welcome
swipe_left
swipe_left
shot 2-welcome-last
click 187 557          # 立即体验
sleep 1.5
shot 3-staff-qr
click 187 573          # 老板登录
sleep 1
click 220 109          # the number
xdotool type --delay 60 13800000001
click 165 159          # the SMS code
xdotool type --delay 60 123456
shot 4-boss-signin
click 187 236          # 登录

ok=""
for _ in $(seq 100); do
  reqs=$(curl -s "$base/__sim/requests" || true)
  if grep -q '"/lhmc/login.action"' <<<"$reqs" && grep -q '"/web/catering/getTodayCouponStatistics.action"' <<<"$reqs"; then
    ok=1
    break
  fi
  sleep 0.1
done
sleep 1
shot 5-boss-home
if [ -z "$ok" ]; then
  echo "FAIL: no boss login and boss home seen by the store simulator"
  exit 1
fi
if [ -z "${SIGNIN_CHECK_ORDERS:-}" ]; then
  echo "PASS: signed in as the demo boss; the boss home loaded its figures"
  exit 0
fi

click 310 395          # 订单
ok=""
for _ in $(seq 100); do
  reqs=$(curl -s "$base/__sim/requests" || true)
  if grep -q '"/order/queryOrderListByGroupStatus.action"' <<<"$reqs"; then ok=1; break; fi
  sleep 0.1
done
sleep 1.5
shot 6-order-list
if [ -z "$ok" ]; then
  echo "FAIL: the order list did not ask the store simulator for orders"
  exit 1
fi
if [ -z "${SIGNIN_CHECK_DETAIL:-}" ]; then
  echo "PASS: the demo boss opened the order list from the boss home and it asked for the orders"
  exit 0
fi

# The number of detail requests that carried the order id.
details_of() {
  curl -s "$base/__sim/requests" | python3 -c '
import json, sys
log = json.load(sys.stdin)
log = log.get("requests", log) if isinstance(log, dict) else log
print(sum(1 for r in log if r.get("path") == "/order/queryOrderInfoToEnt.action"
          and r.get("params", {}).get("orderId") == sys.argv[1]))' "$1"
}
wait_detail() {
  for _ in $(seq 100); do
    [ "$(details_of "$1")" -gt 0 ] && return 0
    sleep 0.1
  done
  return 1
}

# The second order of the list (大厅 - 3) has side dishes; its detail reply
# gets the set meal of order 201612140004 as well, through the simulator's
# override of the detail path, so that one screen shows both.
python3 - "$base" <<'PY'
import datetime, json, sys, urllib.request
fixture = json.load(open("tools/store-sim/fixtures/orders/E1001.json"))
orders = {o["orderId"]: o for o in fixture["orders"]}
order = json.loads(json.dumps(orders["201612140006"]))
meal = json.loads(json.dumps(next(d for d in orders["201612140004"]["dishList"] if d.get("setMealDishList"))))
meal["dishListId"] = "L9001"
order["dishList"].insert(1, meal)
today = (datetime.datetime.utcnow() + datetime.timedelta(hours=8)).strftime("%Y-%m-%d")
text = json.dumps({"returnCode": "00", "returnMsg": "", "entName": "鹭江小馆", "entAddress": "", "entPhone": "",
                   "orderInfo": order, "orderCoupon": [], "orderCouponItems": []}, ensure_ascii=False)
reply = json.loads(text.replace("{today}", today))
body = json.dumps({"path": "/order/queryOrderInfoToEnt.action", "json": reply}).encode()
urllib.request.urlopen(urllib.request.Request(sys.argv[1] + "/__sim/override", body, {"Content-Type": "application/json"}))
PY
click 150 400          # the second order (大厅 - 3)
wait_detail 201612140006 || { echo "FAIL: the detail of order 201612140006 was not asked for"; exit 1; }
sleep 1.5
shot 7-order-detail-side-dishes
xdotool mousemove --window "$WID" 187 400
for _ in $(seq 6); do xdotool click 5; sleep 0.05; done
sleep 1
shot 8-order-detail-side-dishes-end
echo "PASS: the order detail (side dishes and a set meal) opened from the order list and asked for the order"
