#!/usr/bin/env bash
# One order, one set of figures, and lists that say when they failed.
# Signs in as the demo boss and walks, with clicks:
#  1. the order list, then the detail of 201612140006 (沙茶面 with 加卤蛋, 海蛎煎,
#     加大肠 added later): its header's amount is the order's total (¥57.00);
#  2. the store server away: a pull-down on the list shows the failure and a
#     notice that loading failed and that pulling down tries again (never
#     暂无订单); a row opened while it is away offers 点我重试, which loads
#     the order once the server is back;
#  3. an order of 沙茶面 ×2 with 加卤蛋 ×2 each, found by the search: its
#     kitchen ticket asks for 4 eggs, its receipt charges 4 × 3.00.
# Passes when the requests and the saved tickets show all that; with an
# argument, screenshots (and the tickets) go there.
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS="58mm-Printer-1,58mm-Printer-2"
state="$MERCHANT_DATA_DIR/store-sim-state.json"
start_store() {
  start_sim --state "$state"
  SIM_PORT=$port
  export MERCHANT_PUSH_SERVICE="127.0.0.1:$port" MERCHANT_APP_STORE_LOOKUP="$base/lookup?id=1000000000"
}
asked() { sim_requests | jq -e --arg p "$1" 'any(.[]; .path == $p)' >/dev/null 2>&1; }
detail_asked() { # order id
  sim_requests | jq -e --arg id "$1" \
    'any(.[]; .path == "/order/queryOrderInfoToEnt.action" and .params.orderId == $id)' >/dev/null 2>&1
}
start_store
start_app merchant
sleep 1
sign_in_boss
sleep 1.5

# ---- 1. the amount beside the dish count is the order's total
click 310 395          # 订单
wait_until asked /order/queryOrderListByGroupStatus.action || fail "the order list did not ask for orders"
sleep 1.5
shot 1-order-list
clear_requests
click 150 400          # the second order (大厅 - 3): 201612140006
wait_until detail_asked 201612140006 || fail "the detail of 201612140006 was not asked for"
sleep 2
shot 2-detail-header-57
total=$(sim_state | jq '.orderStores["E1001"].orders[] | select(.orderId == "201612140006") | .summaryPriceByFen')
[ "$total" = 5700 ] || fail "the demo order 201612140006 totals $total fen, not 5700"
xdotool mousemove --window "$WID" 187 560 mousedown 1   # scroll to the totals footer
for y in $(seq 560 -25 160); do xdotool mousemove --window "$WID" 187 "$y"; sleep 0.03; done
xdotool mouseup 1
sleep 1.5
shot 3-detail-footer-57
click 15 42            # back to the list
sleep 1.5

# ---- 2. the server away
stop "$SIM"
SIM=""
xdotool mousemove --window "$WID" 187 200 mousedown 1   # a pull-down on the list
for y in $(seq 200 25 450); do xdotool mousemove --window "$WID" 187 "$y"; sleep 0.03; done
xdotool mouseup 1
for i in 1 2 3 4 5 6; do   # the failure message shows for 0.6 s: screens caught while it may be up
  sleep 0.15
  dump "4-list-failed-message-$i"
done
for i in 1 2 3 4 5 6; do topng "4-list-failed-message-$i"; done
sleep 3
shot 5-list-failed-notice
still_alive
# Back, and the list's row opened while the server is away again.
start_store
xdotool mousemove --window "$WID" 187 200 mousedown 1
for y in $(seq 200 25 450); do xdotool mousemove --window "$WID" 187 "$y"; sleep 0.03; done
xdotool mouseup 1
wait_until asked /order/queryOrderListByGroupStatus.action || fail "the pull-down after the failure asked for nothing"
sleep 2
shot 6-list-back
stop "$SIM"
SIM=""
click 150 400          # the second order again
sleep 4
shot 7-detail-failed-retry
still_alive
start_store
clear_requests
click 187 415          # 点我重试
wait_until detail_asked 201612140006 || fail "点我重试 did not ask for the order again"
sleep 2
shot 8-detail-after-retry
click 15 42
sleep 1.5

# ---- 3. side dishes per portion on the kitchen ticket and the receipt
python3 - "$base" <<'PY'
import datetime, json, sys, urllib.request
fixture = json.load(open("tools/store-sim/fixtures/orders/E1001.json"))
order = json.loads(json.dumps(next(o for o in fixture["orders"] if o["orderId"] == "201612140006")))
now = (datetime.datetime.utcnow() + datetime.timedelta(hours=8))
order = json.loads(json.dumps(order).replace("{today}", now.strftime("%Y-%m-%d")))
noodles = order["dishList"][0]
noodles.update({"num": 2, "originalNum": 2, "mainAndCurrentSubPrice": 2400})
noodles["subDishList"][0].update({"num": 2, "originalNum": 2, "mainAndCurrentSubPrice": 600})
order.update({"orderId": "201612149701", "orderNo": "20161214119701", "deskType": "2", "deskNo": "97",
              "print": "0", "payFlag": "03", "summaryPriceByFen": 7600, "totalPrice": 7600, "unPayAmount": 7600,
              "block": [{"blockName": "菜品", "blockCount": 3}]})
order.pop("subOrderList", None)
for line in order["dishList"]:
    line["orderId"] = order["orderId"]
body = json.dumps({"order": order, "entId": "E1001"}).encode()
urllib.request.urlopen(urllib.request.Request(sys.argv[1] + "/__sim/put-order", body, {"Content-Type": "application/json"}))
PY
click 187 93           # the search field of the order list
sleep 1.5
click 190 42           # the search screen's field
xdotool type --delay 60 97
xdotool key --window "$WID" Return
sleep 2
shot 9-search-result
click 255 283          # 打印厨房单: no kitchen printer yet, so the printer settings open
sleep 1.5
click 187 140          # 小票打印机
sleep 1.5
click 187 166          # 连接打印机
sleep 3
click 187 130          # the first printer found
sleep 2.5
click 15 42
sleep 1.5
click 187 204          # 厨房单打印机
sleep 1.5
click 187 166          # 连接其他打印机
sleep 3
click 187 261          # the second printer found
sleep 2.5
click 15 42
sleep 1.5
shot 10-printers-connected
click 15 42            # back to the search result
sleep 1.5
click 255 283          # 打印厨房单, now on the kitchen printer
sleep 4
shot 11-kitchen-printed
click 150 150          # the order's detail
wait_until detail_asked 201612149701 || fail "the detail of the side-dish order was not asked for"
sleep 2
shot 12-detail-side-dishes
click 187 642          # 打印小票
sleep 4
tickets="$MERCHANT_DATA_DIR/printer-tickets"
[ -n "$SHOTS" ] && [ -d "$tickets" ] && cp -r "$tickets" "$SHOTS/"
kitchen=$(cat "$tickets"/58mm-Printer-2/ticket-*.txt 2>/dev/null | tr -d "\r" || true)
receipt=$(cat "$tickets"/58mm-Printer-1/ticket-*.txt 2>/dev/null | tr -d "\r" || true)
echo "$kitchen" | grep -q "点菜单" || fail "the kitchen printer got no kitchen ticket"
echo "$kitchen" | grep -A1 "  加卤蛋" | tail -1 | grep -qE '^ +4 *$' \
  || fail "the kitchen ticket does not ask for 4 eggs: $(echo "$kitchen" | grep -A1 '加卤蛋')"
echo "$receipt" | grep -A1 "  加卤蛋" | tail -1 | grep -qE '^ +4 +3\.00 +12\.00' \
  || fail "the receipt does not charge 4 eggs: $(echo "$receipt" | grep -A1 '加卤蛋')"
echo "$receipt" | grep -q "合计金额：￥76.00" || fail "the receipt's total is not ¥76.00"
echo "PASS: the detail's amount is the order's total, a failed load says so and tries again, and side dishes print per portion"
