#!/usr/bin/env bash
# A new order whose answer never came because the program ended, walked as it
# happens: the demo boss scans desk 3's sticker, chooses 土笋冻 and taps
# 提交订单 while the simulator holds the request; the program is killed
# (kill -9) while it waits, the simulator then makes the order, and the
# program is started again on the same data. Passes when the start names that
# order, opens its detail (where its kitchen ticket can be printed) and no
# second order was sent; a third start opens nothing. With an argument,
# screenshots go there (look at 3-started-again: the order's detail under the
# message naming it).
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant qr-image
SHOT_SIZE=375x667
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS=""
"$BUILD/qr-image" "http://m.example.com/d?entId=E1001&deskNum=D203" "$work/desk-sticker.png"
export MERCHANT_CAMERA_IMAGE="$work/desk-sticker.png"

start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:1"
start_app merchant
sleep 1
sign_in_boss
sleep 2
click 62 510           # 点菜: the sticker of desk 3, then its menu
sleep 3.5
wait_answered /order/queryEntDishMenus.action || fail "the menu of desk 3 did not load"
click 94 215           # 土笋冻
sleep 1
click 313 638          # 选好了
sleep 1.5
shot 1-confirm
submits() { sim_requests | jq '[.[] | select(.path == "/order/submitOrderByEnt.action")] | length'; }
orders() { sim_state | jq '[.orderStores["E1001"].orders[] | select(.deskNo == "3")] | length'; }
before=$(orders)
curl -fsS -X POST --data '{"path": "/order/submitOrderByEnt.action", "delayMs": 600000, "times": 1}' \
  "$base/__sim/override" >/dev/null
click 320 640          # 提交订单
wait_until test "$(submits)" -ge 1 || fail "提交订单 was not sent"
sleep 2
shot 2-waiting
kill -9 "$APP"
wait "$APP" 2>/dev/null || true
curl -fsS -X POST --data '{}' "$base/__sim/release" >/dev/null
wait_until test "$(orders)" -gt "$before" || fail "the simulator did not make the order"
orderId=$(sim_state | jq -r '[.orderStores["E1001"].orders[] | select(.deskNo == "3")][-1].orderId')
clear_requests

start_app merchant
wait_answered /order/queryOrderInfoToEnt.action ".params.orderId == \"$orderId\"" \
  || fail "the start did not open the order $orderId"
sleep 1
shot 3-started-again
[ "$(submits)" = 0 ] || fail "the order was sent again"
[ "$(orders)" = $((before + 1)) ] || fail "desk 3 has $(orders) orders, not $((before + 1))"
sleep 3
shot 4-detail
stop "$APP"

clear_requests
start_app merchant
wait_answered /web/catering/getTodayCouponStatistics.action || fail "no boss home after the third start"
sleep 3
shot 5-third-start
answered /order/queryOrderInfoToEnt.action && fail "the third start opened an order again"
alive || fail "the program ended"
echo "PASS: killed while 提交订单 waited, the next start named order $orderId and opened its detail; nothing sent again"
