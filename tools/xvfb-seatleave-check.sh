#!/usr/bin/env bash
# A hurried double click on 入座 in the order list of a store that does not
# distinguish desks. The demo boss turns 区分桌位 off in 店铺管理, opens 订单,
# declines the member price of the demo order 201612140002 (不是会员,原价支付)
# and double-clicks its 入座, the presses 60 ms apart: the order is seated
# and the list reloads, so the second press can land on the same row's 离店.
# Passes when the order was seated once and never left; a single click on
# 离店 afterwards does let the diner leave. With an argument, screenshots go
# there.
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667

start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:1"
start_app merchant
sleep 1
sign_in_boss
sleep 1.5
shot 1-boss-home

# 店铺管理: 区分桌位 off.
click 352 42
wait_answered /web/catering/getStoreBaseInfo.action || fail "the store management screen did not load"
sleep 1.5
shot 2-store-management
click 332 282 1.5
wait_answered /order/setDeskSwitchStatus.action '.params.status == "0"' || fail "区分桌位 was not turned off"
shot 3-desks-off
click 12 42 1.5        # back to the boss home
click 310 395          # 订单
wait_answered /order/queryOrderListByGroupStatus.action || fail "the order list did not load"
sleep 1.5
shot 4-order-list
# The demo order's row (大厅 - 8, 会员等待改价) into sight: eight notches of the wheel.
xdotool mousemove --window "$WID" 187 400 click --repeat 8 --delay 80 5
sleep 1.5
shot 5-member-price-row
clear_requests
click 225 416          # 不是会员,原价支付
wait_answered /order/updateGrantStatus.action '.params.orderId == "201612140002"' || fail "the member price was not declined"
wait_answered /order/queryOrderListByGroupStatus.action || fail "the list did not reload after the decline"
sleep 2.5
shot 6-waits-to-be-seated

# How many requests to the path carried the demo order's id.
sent_for() { sim_requests | jq --arg p "$1" '[.[] | select(.path == $p and .params.orderId == "201612140002")] | length'; }

clear_requests
dclick 334 510 0.2     # 入座, double-clicked as a hurried user does
dump 7-double-clicked
wait_answered /order/getQueueNumber.action '.params.orderId == "201612140002"' || fail "入座 did not seat the order"
wait_answered /order/queryOrderListByGroupStatus.action || fail "the list did not reload after the seating"
sleep 2.5
topng 7-double-clicked
shot 8-seated
seats=$(sent_for /order/getQueueNumber.action)
leaves=$(sent_for /order/entRockOver.action)
echo "double click on 入座: $seats seating, $leaves leaving"
show_requests 6
[ "$seats" = 1 ] || fail "a double click on 入座 sent $seats seatings"
[ "$leaves" = 0 ] || fail "a double click on 入座 also sent the leave request: the diner was marked gone"

# A click of its own on the row's 离店, now in 入座's place, lets the diner leave.
click 334 510 0.2
wait_answered /order/entRockOver.action '.params.orderId == "201612140002"' || fail "离店 did not reach the store"
sleep 2
shot 9-left
[ "$(sent_for /order/entRockOver.action)" = 1 ] || fail "one click on 离店 sent $(sent_for /order/entRockOver.action) leave requests"
echo "PASS: a double click on 入座 seated the order once and never sent 离店; a click of its own on 离店 did"
