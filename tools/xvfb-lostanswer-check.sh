#!/usr/bin/env bash
# An answer lost on the way, walked as a user meets it: the demo boss opens
# the dining order 201612140004 and taps 离店 while the simulator handles the
# request and never answers (loseReply "timeout"). After 10 s the busy HUD
# says the network is slow and offers 不再等待; a click on it frees the
# window and finds out at once that the order was finished, so the detail
# shows 已完成 and 离店 was sent once. Then 201612140003 is left while the
# server refuses and the connection drops (nothing made): 未查到 shows, the
# order stays 就餐中, and the next 离店 asks the order first and sends once.
# Last, 201612140005 is left while the server acts and then resets the
# connection with no byte of the answer: 离店 reaches the server once and the
# detail shows 已完成. With an argument, screenshots go there.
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
shot 0-home

open_detail() { # the end of the order number
  clear_requests
  click 310 395          # 订单
  wait_answered /order/queryOrderListByGroupStatus.action || fail "the order list did not load"
  sleep 1.5
  click 187 93 1.5       # the list's search field
  click 190 42 0.5       # the search screen's field
  xdotool type --delay 60 "$1"
  xdotool key --window "$WID" Return
  sleep 2
  clear_requests
  click 150 150          # the first result
  wait_answered /order/queryOrderInfoToEnt.action || fail "the detail of $1 did not open"
  sleep 1.5
}
override() { curl -fsS -X POST --data "$1" "$base/__sim/override" >/dev/null; }
sent_for() { # path order: how many requests to the path carried the order's id
  sim_requests | jq --arg p "$1" --arg o "$2" '[.[] | select(.path == $p and .params.orderId == $o)] | length'
}
order_status() { curl -fsS "$base/__sim/state" | jq -r --arg o "$1" '[.. | objects | select(.orderId? == $o) | .status][0]'; }

# ---- the server acted, its answer never came: the way out finds it
open_detail 0004
shot 1-dining
override '{"path": "/order/entRockOver.action", "loseReply": "timeout", "times": 1}'
click 335 209          # 离店
sleep 3
shot 2-waiting
sleep 8.5
shot 3-slow-network
click 187 372          # 不再等待
sleep 3
shot 4-found-out
[ "$(order_status 201612140004)" = 06 ] || fail "the server did not finish 201612140004"
[ "$(sent_for /order/entRockOver.action 201612140004)" = 1 ] || fail "离店 was sent $(sent_for /order/entRockOver.action 201612140004) times"
curl -fsS -X POST --data '{}' "$base/__sim/release" >/dev/null
# The boss home again: the program started anew signs in by itself.
stop "$APP"
clear_requests
start_app merchant
wait_answered /web/catering/getTodayCouponStatistics.action || fail "no boss home after a restart"
sleep 1.5

# ---- refused, then the connection dropped: nothing made, 未查到
open_detail 0003
override '{"path": "/order/entRockOver.action", "returnCode": "99", "loseReply": "close", "times": 1}'
click 335 209          # 离店
sleep 1.2
shot 5-not-found
[ "$(order_status 201612140003)" = 05 ] || fail "201612140003 changed although the server refused"
sleep 2.5
clear_requests
click 335 209          # 离店 again: the order is asked first
wait_answered /order/entRockOver.action || fail "the retry did not send 离店"
sleep 2.5
shot 6-left-once
[ "$(sent_for /order/entRockOver.action 201612140003)" = 1 ] || fail "the retry sent 离店 $(sent_for /order/entRockOver.action 201612140003) times"
[ "$(order_status 201612140003)" = 06 ] || fail "201612140003 was not finished by the retry"

# ---- acted, then the connection reset with no byte of the answer: the HTTP
# stack must not send 离店 again by itself; the detail finds it 已完成
stop "$APP"
clear_requests
start_app merchant
wait_answered /web/catering/getTodayCouponStatistics.action || fail "no boss home after a restart"
sleep 1.5
open_detail 0005
clear_requests
override '{"path": "/order/entRockOver.action", "loseReply": "reset", "times": 1}'
click 335 209          # 离店
sleep 3
shot 7-reset-found
[ "$(sent_for /order/entRockOver.action 201612140005)" = 1 ] || fail "离店 reached the server $(sent_for /order/entRockOver.action 201612140005) times after a reset"
[ "$(order_status 201612140005)" = 06 ] || fail "201612140005 was not finished"
echo "PASS: a lost 离店 was found out after 不再等待 and sent once; a refused one said 未查到 and the retry sent once; a reset one reached the server once and showed 已完成"
