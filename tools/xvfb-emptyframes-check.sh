#!/usr/bin/env bash
# Nothing drawn where the screen should show nothing, walked on a virtual
# screen with the demo boss and then a staff device:
# - the detail of a cancelled order (the store simulator answers the detail
#   with order 201612130102, cancelled and unpaid): no red pay state in its
#   first row;
# - the price-change popup (tools/sim-push.sh price): a privilege row chosen,
#   no one-month option text across the top of the row;
# - the batch selection from a group of 菜品类别 (选择菜品): no "¥" above its
#   选好了 bar;
# - a staff device's 返券 tab: no piece of a tab title above the tab bar,
#   under the keypad's 下一步.
# Each place is a strip of the screen that shows one colour when nothing
# stray is drawn (no pay-state red in the order's first row; white above the
# privilege row and the bar; the key's green under 下一步). Passes when none
# showed and the program still runs. With an argument, screenshots (PNG) go
# into that folder; look at them.
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool, curl, jq,
# xwd (x11-apps) and python3.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS=""

# How many pixels of a rectangle of the screen are of a kind: "red" (the pay
# state's red), "ink" (darker than a light grey) or "light".
pixels() { # kind x y w h
  dump probe
  python3 - "$work/probe.xwd" "$@" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
kind, x0, y0, w, h = sys.argv[2], *map(int, sys.argv[3:7])
f = struct.unpack('>25I', d[:100])
hs, order, bpp, bpl, ncol = f[0], f[7], f[11], f[12], f[19]
step, off = bpp // 8, hs + ncol * 12
n = 0
for y in range(y0, y0 + h):
    for x in range(x0, x0 + w):
        p = d[off + y * bpl + x * step: off + y * bpl + x * step + step]
        r, g, b = (p[2], p[1], p[0]) if order == 0 else tuple(p[-3:])
        if kind == "red" and r > 170 and g < 110 and b < 120: n += 1
        grey = (r * 30 + g * 59 + b * 11) / 100
        if kind == "ink" and grey < 215: n += 1
        if kind == "light" and grey > 200: n += 1
print(n)
PY
}
failures=""
expect_none() { # what count
  if [ "$2" -ne 0 ]; then failures="$failures; $1 ($2 pixels)"; echo "stray: $1 ($2 pixels)"; else echo "clean: $1"; fi
}

start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port" MERCHANT_MOBILE_SITE_HOST="$base/m/"
start_app merchant
sleep 1
sign_in_boss
sleep 1.5
shot 1-boss-home

# ---- a cancelled order's detail (the list's second order answers as the
# cancelled, unpaid 201612130102)
click 310 395          # 订单
wait_answered /order/queryOrderListByGroupStatus.action || { echo "FAIL: the order list did not load"; exit 1; }
sleep 1.5
python3 - "$base" <<'PY'
import datetime, json, sys, urllib.request
fixture = json.load(open("tools/store-sim/fixtures/orders/E1001.json"))
order = next(o for o in fixture["orders"] if o["orderId"] == "201612130102")
now = datetime.datetime.utcnow() + datetime.timedelta(hours=8)
text = json.dumps({"returnCode": "00", "returnMsg": "", "entName": "鹭江小馆", "entAddress": "", "entPhone": "",
                   "orderInfo": order, "orderCoupon": [], "orderCouponItems": []}, ensure_ascii=False)
text = text.replace("{today}", now.strftime("%Y-%m-%d")).replace("{yesterday}", (now - datetime.timedelta(days=1)).strftime("%Y-%m-%d"))
body = json.dumps({"path": "/order/queryOrderInfoToEnt.action", "json": json.loads(text)}).encode()
urllib.request.urlopen(urllib.request.Request(sys.argv[1] + "/__sim/override", body, {"Content-Type": "application/json"}))
PY
clear_requests
click 150 400          # the second order
asked() { sim_requests | jq -e --arg p "$1" 'any(.[]; .path == $p)' >/dev/null 2>&1; }
wait_until asked /order/queryOrderInfoToEnt.action || { echo "FAIL: no order detail was asked for"; exit 1; }
sleep 1.5
shot 2-cancelled-order-detail
# The first row, below the navigation bar: its phone icon is green, nothing red.
expect_none "red pay state on the cancelled order's detail" "$(pixels red 0 64 375 120)"
click 15 42            # back to the list
sleep 1
click 15 42            # back to the boss home
sleep 1.5

# ---- the price-change popup, a privilege row chosen
tools/sim-push.sh "$base" price 201612140002 >/dev/null
wait_answered /order/getEntMemberPrivilege.action || { echo "FAIL: the program did not ask for the price-change request"; exit 1; }
sleep 2
shot 3-price-change-popup
click 304 231          # the first privilege's circle (金卡会员9折)
sleep 1
shot 4-privilege-chosen
# Between the amount line of the popup's head and the row's title: white.
expect_none "one-month option text over the chosen privilege row" "$(pixels ink 45 204 245 14)"
click 312 145          # the popup's close button
sleep 1.5

# ---- the batch selection from a group of 菜品类别
click 352 42           # 店铺管理
wait_answered /web/catering/getStoreBaseInfo.action || { echo "FAIL: the store management screen did not load"; exit 1; }
sleep 1.5
click 187 241          # 菜品管理
sleep 1.5
click 94 198           # 菜品分类: 菜品类别
wait_answered /groupManage/queryDishGroup.action || { echo "FAIL: 菜品类别 did not load"; exit 1; }
sleep 1.5
click 120 140          # the first group (特色菜推荐)
sleep 2
clear_requests
click 277 637          # 选择已有菜品
wait_answered /order/queryEntDishMenus.action || { echo "FAIL: the batch selection did not load the menu"; exit 1; }
sleep 1.5
click 94 134           # a dish ticked
sleep 1
shot 5-batch-selection
# Above the bar's left end: the list's white.
expect_none "a currency sign above the batch selection's bar" "$(pixels ink 0 590 40 22)"

# ---- a staff device: the 返券 tab over the amount keypad
stop "$APP"
export MERCHANT_DATA_DIR="$work/staff-data"
mkdir -p "$MERCHANT_DATA_DIR"
start_app merchant
sleep 1
swipe_left
swipe_left
click 187 557          # 立即体验: the staff authorisation code
auth_pending() { sim_state | jq -e '(.pendingAuths // {}) | length > 0' >/dev/null 2>&1; }
wait_until auth_pending || { echo "FAIL: the program showed no authorisation code to the simulator"; exit 1; }
clear_requests
MERCHANT_STORE_SIM="$base" tools/sim-authorise.sh --device "$(cat "$MERCHANT_DATA_DIR/device_identifier")" E1001 前台收银 > /dev/null
wait_until -n 150 answered /web/catering/getReturnCouponActivityInfo.action || { echo "FAIL: no staff sign-in"; exit 1; }
sleep 2
shot 6-staff-return-coupon-tab
# The bottom of the green 下一步 key, right above the tab 我的店铺: all green.
expect_none "a piece of a tab title under 下一步" "$(pixels light 296 604 24 14)"

if [ -n "$failures" ]; then echo "FAIL:${failures#;}"; exit 1; fi
alive || { echo "FAIL: the program ended"; exit 1; }
echo PASS
