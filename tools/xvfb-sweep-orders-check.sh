#!/usr/bin/env bash
# The double-click sweep of orders, table-side ordering and printing: every
# control below is double-clicked (two presses 60 ms apart, as a hurried user
# does) and must cause its request or print job once. Prints the table with
# the counts and PASS, or FAIL when any count is not the one expected. With
# an argument, screenshots go there (one after each control: sweep-ID.png).
#
# The controls (id | screen | control | what one tap must cause: a request
# path of the simulator's log, or "ticket PRINTER TITLE COUNT": COUNT lines
# reading TITLE in what that simulated printer printed; then, for the slow
# mode (SWEEP_SLOW=again|leave, see tools/xvfb-lib.sh): the text shown once
# the reply came | how the screen is left at once | the request that must
# follow). Where a success shows no message, the outcome is a text of the
# screen it leads to; a query may be left while it runs: no leave.
O=/order/queryOrderInfoToEnt.action L=/order/queryOrderListByGroupStatus.action
SWEEP_ROWS="
test_kitchen   | printer test          | 打印厨房单                | ticket 58mm-Printer-2 点菜单
test_receipt   | printer test          | 打印小票                  | ticket 58mm-Printer-1 消费单
list_kitchen   | order list            | 打印厨房单 → 打印全部     | ticket 58mm-Printer-2 点菜单
list_setprint  | order list            | 打印厨房单 → 打印全部     | /order/setPrint.action
seat_list      | order list            | 入座 → 换桌               | /order/saveSeatInfo.action | 就餐中 | back | $L
leave_list     | order list            | 离店                      | /order/entRockOver.action | 订单 | back | $L
leave_only     | order list            | 离店 (not the row that takes its place) | $O 0
reduce         | order detail          | 退菜 → 退菜(1)            | /order/entReduceDishes.action | 退菜成功 | back | -
seat_detail    | order detail          | 入座 → 入座               | /order/saveSeatInfo.action | 就餐中 | back | $O
payment        | order detail          | 收款 → 收款               | /order/qrCode.action | 在线付款 | back | -
desk           | order detail          | ⋮ 换桌 → 换桌             | /order/saveSeatInfo.action | 就餐中 | back | $O
remark         | order remark          | 保存                      | /order/addOrModifyOrderNotes.action | 保存备注信息成功 | back | $O
cancel         | order detail          | ⋮ 取消订单 → 立即取消     | /order/entCancleOrder.action | 取消成功 | back | -
price_open     | order list            | 改价                      | /order/getEntMemberPrivilege.action | 会员 | - | -
price          | member price          | 确认改价                  | /order/updateGrantStatus.action | 改价成功 | back | -
refund_count   | reduce (paid order)   | 退菜(1)                   | /order/getRefundByReduceDish.action | 退款 | - | -
refund         | refund                | 确认退款                  | /order/entReduceDishes.action | 退款成功 | back | -
add_dishes     | add dishes            | 提交订单                  | /helpdesk/order/addDishToOrderByEnt.action | 加菜成功 | back | -
detail_kitchen | order detail          | 打印厨房单 → 打印全部     | ticket 58mm-Printer-2 点菜单
detail_receipt | order detail          | 打印小票                  | ticket 58mm-Printer-1 消费单
submit         | ordering: dishes added | 提交订单                 | /order/submitOrderByEnt.action | 已下单 | back | -
submit_kitchen | ordering: dishes added | 提交订单 (its kitchen ticket) | ticket 58mm-Printer-2 点菜单
cloud_receipt  | order detail (cloud)  | 打印小票                  | /order/orderPrint.action | 终端打印 | back | -
cloud_kitchen  | order detail (cloud)  | 打印厨房单                | /order/orderPrint.action | 终端打印 | back | -
leave_detail   | order detail          | 离店                      | /order/entRockOver.action | 已完成 | back | $O
desk_switch    | store management      | 区分桌位                  | /order/setDeskSwitchStatus.action | - | back | -
seat_nodesk    | order list (no desks) | 入座                      | /order/getQueueNumber.action | 就餐中 | back | $L
seat_no_leave  | order list (no desks) | 入座 (not 离店 below it)  | /order/entRockOver.action 0
"
# The lost mode's corrected retry (see sweep_retry in tools/xvfb-lib.sh): the
# remark 打包带走 lands late after 未查到; corrected to 不要香菜, 保存 says the
# earlier save went through and saves the corrected remark.
SWEEP_RETRY_ROWS="
remark_retry   | order remark (不再等待, 未查到; the earlier label saved late) | 保存 (the label corrected) | /order/addOrModifyOrderNotes.action | 上次提交已保存 then 保存备注信息成功 | - | -
"
# The away mode (SWEEP_SLOW=away, see sweep_away in tools/xvfb-lib.sh) walks
# these rows alone: each change held far past the way out, 不再等待 pressed
# (未查到: the server still holds it), the screen left, the change made late,
# and the person back at it: what they do again must find the change made
# (once, on the server) and show it where they are: the list without the
# finished order's row; the order-placed page of the order that landed,
# named, asking 是否打印厨房单 (an order found may be another device's); the
# list after a cancel made late, once the detail opened afresh from its stale
# row has read the order cancelled: the row gone, with its 加菜 and 收款; the
# refund found named as what the server holds that may be another device's
# (its own wait was stopped, so it may still arrive), the refund made once,
# after the order opened afresh asked before sending it again. The corrected
# refund: the amount typed anew while the first refund lands late; 确认退款
# names the refund found (which may be another device's), sends nothing and
# goes back to 退菜, which reads the order again and offers what it holds.
# The order-placed page's own cloud kitchen ticket held past 不再等待 cannot
# be told: the page says so, prints nothing by itself when shown again (收款
# and back), and its 打印 asks first.
SWEEP_AWAY_ROWS="
leave_away     | order detail, then the order list | 离店 (不再等待; back to the list; the diner left late), then the row's 离店 | /order/entRockOver.action | 订单 | back to the list | $L
cancel_away    | order detail, then the order list | ⋮ 取消订单 → 立即取消 (不再等待; back to the list; cancelled late), then the row's detail afresh and back | /order/entCancleOrder.action | 订单 | back to the list | -
submit_menu    | ordering: dishes added | 提交订单 (不再等待; back to the menu; the order made late), then 选好了 → 提交订单 | /order/submitOrderByEnt.action | 是否打印厨房单 | back to the menu | -
submit_home    | ordering: dishes added | 提交订单 (不再等待; back to the boss home; the order made late), then 点菜 → 土笋冻 → 选好了 → 提交订单 | /order/submitOrderByEnt.action | 是否打印厨房单 | back to the boss home | -
submit_popped  | ordering: dishes added | 提交订单 (made, its answer lost; 不再等待 and ← at once as the order's page slides in) | /order/submitOrderByEnt.action | 是否打印厨房单 | ← at once | -
submit_elsewhere | ordering: dishes added | 提交订单 (made, its answer lost; 不再等待 while the check's read is slow; back to the boss home; the read answers) | /order/submitOrderByEnt.action | 是否打印厨房单 | back to the boss home | -
submit_added   | ordering: dishes added | 提交订单 (不再等待; back to the menu; the order made late), then a second dish → 选好了 | /order/submitOrderByEnt.action | 购物车中还有 | back to the menu | -
add_same       | add dishes            | 提交订单 (不再等待; 提交订单 again while held: 取消; the batch added late), then 提交订单 again | /helpdesk/order/addDishToOrderByEnt.action | 上次加菜已加入订单 | the same 提交订单 while held, 取消 | -
add_row        | add dishes            | 提交订单 (asks: the batch named before may still arrive; 继续; 不再等待; back to the detail, its 加菜 → 土笋冻 → 选好了 → 提交订单 while held: 取消; the batch added late), then 提交订单 again | /helpdesk/order/addDishToOrderByEnt.action | 上次加菜已加入订单 | 加菜 from the detail while held, 取消 | -
refund_away    | refund (paid order), then the order opened afresh | 确认退款 (不再等待; back to the search, the order opened again, 退菜 → 确认退款 asks, 取消; the refund made late), then 确认退款 | /order/entReduceDishes.action | 可能是其他设备的相同操作 | back to the search | -
refund_corrected | refund (paid order)  | 确认退款 of 扁食x1, 10.00 (不再等待; the amount corrected to 8; the refund made late), then 确认退款 (names it, sends nothing, back to 退菜 with the order as it is) | /order/entReduceDishes.action | 可能是其他设备的相同操作 then 大厅 - 12 | stays, the amount typed anew | $O
placed_print   | order placed (cloud terminal) | 提交订单, the page's own kitchen ticket held (不再等待: 无法确认; 收款 and back: nothing printed by itself; printed late), then 打印 (asks) | /order/orderPrint.action | 再次打印可能重复打印 | 收款 and back | -
"
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant qr-image
SHOT_SIZE=375x667
# The lost-answer mode: queries and the payment code change nothing and keep
# their answers; nothing tells whether the cloud terminal printed.
SWEEP_LOST_KEEP="payment price_open refund_count"
SWEEP_LOST_CANNOT_TELL="cloud_receipt cloud_kitchen"
SWEEP_LOST_READBACK="leave_only"   # the one read of the order that finds the lost 离店 out
[ "${SWEEP_SLOW:-}" != lost ] || SWEEP_ROWS+=$SWEEP_RETRY_ROWS
[ "${SWEEP_SLOW:-}" != away ] || SWEEP_ROWS=$SWEEP_AWAY_ROWS
sweep_table "$SWEEP_ROWS"
# The store's orders made by the walk (not of the fixtures) at desk 3.
new_orders_at_desk_3='[.orderStores["E1001"].orders[] | select((.orderId | startswith("2016") | not) and .deskNo == "3")] | length'
SWEEP_AWAY_STATE[leave_away]='.orderStores["E1001"].orders[] | select(.orderId == "201612140006") | .status == "06"'
SWEEP_AWAY_STATE[cancel_away]='.orderStores["E1001"].orders[] | select(.orderId == "201612140003") | .status == "10"'
SWEEP_AWAY_STATE[submit_menu]="$new_orders_at_desk_3 == 1"
SWEEP_AWAY_STATE[submit_home]="$new_orders_at_desk_3 == 2"
# The order that landed late: the newest of the walk's at desk 3, by the
# number its page shows (订单编号).
SWEEP_AWAY_LANDED[submit_menu]='[.orderStores["E1001"].orders[] | select((.orderId | startswith("2016") | not) and .deskNo == "3")] | max_by(.orderId) | .orderNo'
SWEEP_AWAY_LANDED[submit_home]=${SWEEP_AWAY_LANDED[submit_menu]}
SWEEP_AWAY_FAILURE[leave_away]=离店操作失败，请稍候再试
SWEEP_AWAY_GONE[leave_away]=13606051234   # 大厅 - 3's diner: the row, finished, has left the list
SWEEP_AWAY_GONE[cancel_away]=15859201188  # 牡丹厅's diner: the row, cancelled, has left the list
SWEEP_AWAY_FAILURE[cancel_away]=请求失败，请稍候重试
SWEEP_AWAY_FAILURE[submit_menu]=提交订单失败，请稍候再试
SWEEP_AWAY_FAILURE[submit_home]=提交订单失败，请稍候再试
# The order made at once and its answer never coming: found right after
# 不再等待 (its page, or where the person went, names it), or found when the
# check's slow read answers while the person is on the boss home.
SWEEP_AWAY_HOW[submit_popped]='{"loseReply": "timeout"}'
SWEEP_AWAY_HELD_N[submit_popped]=0
SWEEP_AWAY_STOP[submit_popped]=已下单
SWEEP_AWAY_QUICK[submit_popped]=1
SWEEP_AWAY_STATE[submit_popped]="$new_orders_at_desk_3 == 3"
SWEEP_AWAY_LANDED[submit_popped]=${SWEEP_AWAY_LANDED[submit_menu]}
SWEEP_AWAY_FAILURE[submit_popped]=提交订单失败，请稍候再试
SWEEP_AWAY_HOW[submit_elsewhere]='{"loseReply": "timeout"}'
SWEEP_AWAY_ALSO[submit_elsewhere]='{"path": "/order/queryOrderListByUserPhone.action", "delayMs": 600000, "times": 2, "skip": 1}'
SWEEP_AWAY_HELD_N[submit_elsewhere]=0
SWEEP_AWAY_STOP[submit_elsewhere]=已停止等待
SWEEP_AWAY_STATE[submit_elsewhere]="$new_orders_at_desk_3 == 4"
SWEEP_AWAY_LANDED[submit_elsewhere]=${SWEEP_AWAY_LANDED[submit_menu]}
SWEEP_AWAY_FAILURE[submit_elsewhere]=提交订单失败，请稍候再试
# A dish added after 未查到: what landed is named, the dish stays in the cart.
SWEEP_AWAY_STATE[submit_added]="$new_orders_at_desk_3 == 5"
SWEEP_AWAY_LANDED[submit_added]=${SWEEP_AWAY_LANDED[submit_menu]}
SWEEP_AWAY_FAILURE[submit_added]=提交订单失败，请稍候再试
# 加菜 to 201612140004 (one batch in the fixtures) may still arrive after
# 不再等待: tapped again while held, on the same confirmation or on one opened
# afresh from the detail, it asks; once it landed, 提交订单 sends nothing and
# names the batch found (which may be another device's identical one: the
# order keeps the submit, looking beyond that batch).
paid_order_batches='.orderStores["E1001"].orders[] | select(.orderId == "201612140004") | .subOrderList | length'
SWEEP_AWAY_STATE[add_same]="$paid_order_batches == 2"
SWEEP_AWAY_ASK[add_same]=上次请求可能仍会到达，再次提交可能重复，是否继续？
SWEEP_AWAY_FAILURE[add_same]=加菜失败
SWEEP_AWAY_STATE[add_row]="$paid_order_batches == 3"
SWEEP_AWAY_ASK[add_row]=上次请求可能仍会到达，再次提交可能重复，是否继续？
# The batch add_same found may be another device's: its submit stays kept,
# found nothing more at the start, and the order's next 提交订单 asks first
# (nothing sent); 继续 sends it.
SWEEP_AWAY_GO_ON[add_row]="253 383"
SWEEP_AWAY_FAILURE[add_row]=加菜失败
# One 四果汤 (12.00) of 201612140014 taken back and refunded, once.
SWEEP_AWAY_STATE[refund_away]='.orderStores["E1001"].orders[] | select(.orderId == "201612140014")
  | .refundAmount == 1200 and ([.reduceDishList[] | select(.dishName == "四果汤") | .num] | add) == 1'
SWEEP_AWAY_ASK[refund_away]=上次请求可能仍会到达，再次提交可能重复，是否继续？
SWEEP_AWAY_FAILURE[refund_away]=退款失败，请重试
SWEEP_AWAY_STOP_BOX[refund_away]="30 312 346 356"   # the message, over 确认退款
# One 扁食 (10.00) of 201612140005 (15.00 refunded before) taken back and
# refunded, once.
SWEEP_AWAY_STATE[refund_corrected]='.orderStores["E1001"].orders[] | select(.orderId == "201612140005")
  | .refundAmount == 2500 and ([.reduceDishList[] | select(.dishName == "扁食") | .num] | add) == 1'
SWEEP_AWAY_FAILURE[refund_corrected]=退款成功
SWEEP_AWAY_STOP_BOX[refund_corrected]="30 312 346 356"
# The page's print goes out once its order is answered and the page shown.
SWEEP_AWAY_OFFER[placed_print]=14
SWEEP_AWAY_STOP[placed_print]=无法确认云终端是否已打印
SWEEP_AWAY_FAILURE[placed_print]=已自动打印厨房单
SWEEP_AWAY_CARD[placed_print]=1
SWEEP_RETRY_STATE[remark_retry]='.orderStores["E1001"].orders[] | select(.orderId == "201612140001") | .servingId == "S3"'
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS="58mm-Printer-1,58mm-Printer-2"
state="$MERCHANT_DATA_DIR/store-sim-state.json"
# The camera sees the sticker of desk 3 (D203) when 点菜 asks for a desk.
"$BUILD/qr-image" "http://m.example.com/d?entId=E1001&deskNum=D203" "$work/desk-sticker.png"
export MERCHANT_CAMERA_IMAGE="$work/desk-sticker.png"
start_sim --state "$state"
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
start_app merchant
sleep 1
sign_in_boss
sleep 1.5

open_orders() {
  clear_requests
  click 310 395          # 订单
  wait_answered /order/queryOrderListByGroupStatus.action || sweep_fail "the order list did not load"
  sleep 1.5
}
# The order search from the order list, its first result opened.
open_order() { # search text (the end of the order number)
  click 187 93 1.5       # the list's search field
  click 190 42 0.5       # the search screen's field
  xdotool type --delay 60 "$1"
  xdotool key --window "$WID" Return
  sleep 2
  clear_requests
  click 150 150          # the first result
  wait_answered /order/queryOrderInfoToEnt.action || sweep_fail "the detail of $1 did not open"
  sleep 1.5
}
# In the printer settings: the receipt printer 58mm-Printer-1 and the
# kitchen printer 58mm-Printer-2 found and connected.
connect_printers() {
  click 187 140 1.5      # 小票打印机
  click 187 166 3        # 连接打印机: the scan
  click 187 130 2.5      # the first printer found
  click 15 42 1.5
  click 187 204 1.5      # 厨房单打印机
  click 187 166 3        # 连接其他打印机
  click 187 261 2.5      # the second printer found, below the paired one
  click 15 42 1.5
  shot 2-printers-connected
  grep -q 58mm-Printer-2 "$MERCHANT_DATA_DIR/user-defaults.cbor" || sweep_fail "the simulated printers were not connected"
}
detail_menu() { # y of the item: 84 退菜, 123 换桌, 162 取消订单 (84, 123 before seating)
  click 355 42 1
  click 290 "$1" 1.5
}

# The slow mode's push step: a new order's alert (push 1106) comes while a
# change request waits for its answer. On the detail of 201612140001 (seated),
# ⋮ 换桌 → desk 8 → 换桌 is held 3 s; meanwhile tools/sim-push.sh sends the new
# order 201612140002, and 立即处理 is clicked while the busy HUD lies on the
# window. Until the 换桌 is answered, the new order's detail must not be
# asked for; once the desk screen has gone back to the detail (就餐中), the
# new order's detail opens once, over it: the back arrow then shows
# 201612140001's detail again. Its own row (push_alert) says what was seen.
# Screenshots: push-1-alert (the alert over the HUD), push-2-answered (at
# once after the answer), push-3-new-order, push-4-back.
PUSH_ORDER=201612140002
push_during_held_change() {
  local seat=/order/saveSeatInfo.action snapshot early="" replied_seen="" asked top back new_phone old_phone verdict=PASS
  detail_menu 123        # 换桌
  click 313 303 0.5      # desk 8
  clear_requests
  curl -fsS -X POST --data "{\"path\": \"$seat\", \"delayMs\": 3000}" "$base/__sim/override" >/dev/null
  click 187 489 0.3      # 换桌: held
  tools/sim-push.sh "$base" 1106 "$PUSH_ORDER" >/dev/null
  sleep 1                # the alert slides in over the busy HUD
  dump push-1-alert
  click 262 398 0        # 立即处理
  # Until the answer, every look at the log: no request for the new order.
  for _ in $(seq 60); do
    snapshot=$(sim_requests)
    if jq -e --arg o "$PUSH_ORDER" --arg p "$seat" \
        'any(.[]; .path == "/order/queryOrderInfoToEnt.action" and .params.orderId == $o)
         and (any(.[]; .path == $p and .returnCode != null) | not)' <<< "$snapshot" >/dev/null; then
      early=1
    fi
    if jq -e --arg p "$seat" 'any(.[]; .path == $p and .returnCode != null)' <<< "$snapshot" >/dev/null; then
      replied_seen=1
      break
    fi
    sleep 0.1
  done
  dump push-2-answered
  curl -fsS -X POST --data "{\"path\": \"$seat\", \"clear\": true}" "$base/__sim/override" >/dev/null
  wait_until -n 60 test "$(sim_requests | jq --arg o "$PUSH_ORDER" '[.[] | select(.path == "/order/queryOrderInfoToEnt.action" and .params.orderId == $o)] | length')" -ge 1 || true
  sleep 2.5
  dump push-3-new-order
  asked=$(sim_requests | jq --arg o "$PUSH_ORDER" '[.[] | select(.path == "/order/queryOrderInfoToEnt.action" and .params.orderId == $o)] | length')
  # Each detail is told by its diner's phone number (the digits read).
  phone_of() { sim_state | jq -r --arg o "$1" '.orderStores["E1001"].orders[] | select(.orderId == $o) | .userPhone'; }
  new_phone=$(phone_of "$PUSH_ORDER") old_phone=$(phone_of 201612140001)
  top=$(ocr_dump push-3-new-order | tr -cd '0-9')
  click 15 42 2          # back
  dump push-4-back
  back=$(ocr_dump push-4-back | tr -cd '0-9')
  for n in 1-alert 2-answered 3-new-order 4-back; do topng "push-$n"; done
  top=$([[ $top == *"$new_phone"* ]] && echo "$PUSH_ORDER's detail" || echo "not $PUSH_ORDER's detail")
  back=$([[ $back == *"$old_phone"* && $back != *"$new_phone"* ]] && echo "201612140001's detail" || echo "not 201612140001's detail")
  [ -n "$replied_seen" ] && [ -z "$early" ] && [ "$asked" = 1 ] || verdict=FAIL
  [ "$top" = "$PUSH_ORDER's detail" ] && [ "$back" = "201612140001's detail" ] || verdict=FAIL
  PUSH_STEP="push_alert | order detail | 换桌 held 3 s, a new order's alert: 立即处理 | $([ -n "$replied_seen" ] && echo "换桌 answered" || echo "换桌 not answered"); $([ -n "$early" ] && echo "the new order asked for before the answer" || echo "nothing asked for before the answer"); the new order's detail asked for $asked time(s); shown: $top; after back: $back | $verdict"
  echo "$PUSH_STEP"
}

# ---- the away mode: 离店 left for the list, a new order left for the menu
# and for the boss home
if [ "${SWEEP_SLOW:-}" = away ]; then
  back_arrow() { click 15 42 1.5; }
  home_from_menu() { click 15 42 1.5; click 15 42 1.5; }
  stay() { :; }
  # 暂不打印 on the page of the order found: seen, it is settled (else the
  # next start names it again).
  seen_page() { click 301 96 1.5; }
  chosen_again() { click 313 638 1; }   # 选好了: the confirmation again, at a person's pace
  ordered_again() {                     # 点菜 (desk 3's sticker), 土笋冻, 选好了
    click 62 510 3
    click 94 215
    click 313 638 1
  }
  # 离店 on 大厅 - 3's detail (201612140006), then on its row of the list.
  open_orders
  click 150 470 2        # 大厅 - 3's row: its detail
  sweep_away leave_away 330 209 back_arrow stay 335 579
  # 取消订单 on 牡丹厅's detail (201612140003, 就餐中 with 加菜 and 收款), made
  # the newest order so that its row is the list's first; back on the list,
  # the row opened afresh (its detail reads the order cancelled) and left.
  sim_state | jq -c '.orderStores["E1001"].orders[] | select(.orderId == "201612140003")
                    | .createTime = (.createTime[0:10] + " 12:30:00")' |
    while read -r order; do
      curl -fsS -X POST --data "{\"order\": $order}" "$base/__sim/put-order" > /dev/null
    done
  detail_again() { click 150 170 2.5; }
  home_again
  open_orders
  detail_again           # 牡丹厅's row: its detail
  detail_menu 162        # 取消订单: the question
  sweep_away cancel_away 120 383 back_arrow detail_again 15 42
  # 提交订单 at desk 3: left for the menu, then for the boss home.
  home_again
  ordered_again
  sweep_away submit_menu 320 640 back_arrow chosen_again 320 640
  seen_page
  home_again
  ordered_again
  sweep_away submit_home 320 640 home_from_menu ordered_again 320 640
  seen_page
  back_at_once() { click 15 42 0; }
  home_again
  ordered_again
  sweep_away submit_popped 320 640 back_at_once stay 187 620
  seen_page
  home_again
  ordered_again
  sweep_away submit_elsewhere 320 640 home_from_menu stay 187 620
  seen_page
  added_then_chosen() {                 # a second dish, 选好了
    click 280 215
    click 313 638 1
  }
  home_again
  ordered_again
  sweep_away submit_added 320 640 back_arrow added_then_chosen 187 620
  seen_page
  # From here a start may name a kept 加菜 on its card (上次结果未知), which
  # stays until 知道了: found on the screen by its text and clicked (the
  # lowest 知 read: the title's 未知 is above the button; the reading is read
  # whole, as a pipe left early would end the walk).
  card_read() {
    local pos n
    # Read again once clicked: a finding that comes meanwhile shows a card
    # of its own in place of the one read.
    for n in 1 2 3; do
      dump start-card
      sweep_py pgm "$work/start-card.xwd" "$work/start-card.pgm"
      pos=$(OMP_THREAD_LIMIT=1 tesseract "$work/start-card.pgm" - -l chi_sim --psm 11 tsv 2>/dev/null |
        awk -F'\t' '$12 ~ /^知/ && $8 >= top { top = $8; pos = int(($7 + $9 / 2) / 2) " " int(($8 + $10 / 2) / 2) }
                     END { if (pos != "") print pos }')
      [ -n "$pos" ] || return 0
      topng start-card
      # shellcheck disable=SC2086
      click $pos 1.5
    done
  }
  home_again() {
    stop "$APP"
    clear_requests
    start_app merchant
    wait_answered /web/catering/getTodayCouponStatistics.action || sweep_fail "no boss home after a restart"
    sleep 1.5
    card_read
  }
  # 加菜 to the paid order 201612140004: its 提交订单 tapped again while the
  # first is held (the question, read, then 取消).
  add_to_paid() { # [keep: the log kept]   from the detail: 加菜, 土笋冻, 选好了
    [ "${1:-}" = keep ] || clear_requests
    click 312 641
    wait_answered /order/queryEntDishMenus.action || sweep_fail "加菜 did not open the menu"
    sleep 1.5
    click 94 215
    click 313 638 1.5
  }
  ask_and_cancel() { # id
    local i
    click 320 640 0
    for i in 1 2 3 4; do sleep 0.6; dump "away-$1-ask$i"; done
    click 120 383 1      # 取消
    SWEEP_AWAY_ASKS[$1]=$(requests_to /helpdesk/order/addDishToOrderByEnt.action)
  }
  ask_same() { ask_and_cancel add_same; }
  ask_from_detail() {
    click 15 42 1.5      # the menu
    click 15 42 1.5      # the detail
    add_to_paid keep
    ask_and_cancel add_row
  }
  home_again
  open_orders
  open_order 0004
  add_to_paid
  sweep_away add_same 320 640 ask_same stay 320 640
  home_again
  open_orders
  open_order 0004
  add_to_paid
  sweep_away add_row 320 640 ask_from_detail stay 320 640
  # 确认退款 of one 四果汤 on 201612140014 (paid 28.00), found by the search:
  # left for the search's result, the order opened afresh, the same refund
  # again (the question, read, then 取消); the held refund lands, and
  # 确认退款 again finds it.
  refund_screen() {
    detail_menu 84       # 退菜
    click 344 183 0.5    # − of 四果汤 (under 米饭)
    click 310 641 1      # 退菜(1): the summary
    click 310 641 2      # 退菜(1): the refund screen and its amount
  }
  reopen_and_ask() {
    local i
    click 15 42 1.5      # the reduce screen
    click 15 42 1.5      # the detail
    click 15 42 1.5      # the search's result
    click 150 150 2      # the order opened afresh
    refund_screen
    click 187 307 0      # 确认退款
    for i in 1 2 3 4; do sleep 0.6; dump "away-refund_away-ask$i"; done
    click 120 383 1      # 取消
    SWEEP_AWAY_ASKS[refund_away]=$(requests_to /order/entReduceDishes.action)
  }
  home_again
  open_orders
  open_order 0014
  refund_screen
  sweep_away refund_away 187 307 reopen_and_ask stay 187 307
  # 确认退款 of one 扁食 on 201612140005 (10.00 offered): while it is held
  # and after 不再等待, 8 typed on the screen's pad; the first lands late.
  pad_key() { # key of the refund screen's pad
    case "$1" in
      1) click 62 478 0.2 ;; 2) click 187 478 0.2 ;; 3) click 312 478 0.2 ;;
      4) click 62 532 0.2 ;; 5) click 187 532 0.2 ;; 6) click 312 532 0.2 ;;
      7) click 62 586 0.2 ;; 8) click 187 586 0.2 ;; 9) click 312 586 0.2 ;;
      .) click 62 640 0.2 ;; 0) click 187 640 0.2 ;; del) click 312 640 0.2 ;;
    esac
  }
  amount_corrected() {
    local k
    for k in del del del del del 8; do pad_key "$k"; done
    sleep 0.5
  }
  home_again
  open_orders
  open_order 0005
  detail_menu 84         # 退菜
  click 344 233 0.5      # − of 扁食
  click 310 641 1        # 退菜(1): the summary
  click 310 641 2        # 退菜(1): the refund screen, 10.00
  sweep_away refund_corrected 187 307 amount_corrected stay 187 307
  # The cloud terminal prints the order-placed page's kitchen ticket: its
  # answer held; 收款 and back on the page; 打印 once it landed asks, 取消.
  cloud_terminal_on() {
    clear_requests
    click 352 42         # 店铺管理
    wait_answered /web/catering/getStoreBaseInfo.action || sweep_fail "the store management did not load"
    sleep 1.5
    click 187 372 2      # 打印机设置
    click 335 85 2       # 使用鹭禾云终端打印
    shot away-placed_print-cloud-terminal
    click 15 42 1.5
    click 15 42 1.5
  }
  gathered_and_back() {
    click 187 331 2      # 收款: the amount
    click 15 42 2        # back to the page
  }
  home_again
  cloud_terminal_on
  ordered_again
  sweep_away placed_print 320 640 gathered_and_back stay 218 96
  if [ -n "${SWEEP_WHAT[placed_print]:-}" ]; then
    click 120 383 1      # 取消: nothing printed
    sleep 1
    sweep_also placed_print
    shot away-placed_print-cancelled
  fi
  sweep_report || { echo "FAIL: a change left after 不再等待 was made again, or its finding did not show where the person went"; exit 1; }
  echo "PASS: every change left after 不再等待 and done again was made once and found where the person went"
  exit 0
fi

# ---- the order list: 入座 of 大厅 - 5, 离店 of 大厅 - 3
open_orders
shot 1-order-list
click 255 579 1.5      # 打印厨房单 of 大厅 - 3: no printer yet, 打印机未连接
click 253 383 1.5      # 去设置: the printer settings
connect_printers
click 187 395 2        # 打印测试: the sample order
sweep_dclick test_kitchen 94 642
sweep_dclick test_receipt 281 642
click 15 42 1.5
click 15 42 1.5        # the order list again
click 255 579 1.5      # 打印厨房单 of 大厅 - 3: added dishes or all
sweep_dclick list_kitchen 187 557
sweep_also list_setprint
dclick 335 343 2       # 入座: the desk screen
sweep_dclick seat_list 187 489
sleep 1
sweep_dclick leave_list 335 579
sweep_also leave_only

# ---- an order's detail (201612140001, not seated yet)
home_again
open_orders
open_order 0001
shot 2-detail
detail_menu 84         # 退菜
click 344 383 0.5      # − of 海蛎煎
click 310 641 1        # 退菜(1): the summary
sweep_dclick reduce 310 641
click 187 629 2        # 返回订单详情
dclick 330 159 2       # 入座: the desk screen
click 313 303 0.5      # desk 8
sweep_dclick seat_detail 187 489
dclick 245 209 2       # 收款: the amount
sweep_dclick payment 187 186
click 15 42 1.2
click 15 42 1.5
detail_menu 123        # 换桌
click 60 303 0.5       # desk 3
sweep_dclick desk 187 489
! sweep_slow || push_during_held_change
click 187 557 1.5      # 备注
click 63 244 0.5       # 先上凉菜
sweep_dclick remark 350 42
if [ "${SWEEP_SLOW:-}" = lost ]; then
  click 187 557 1.5      # 备注
  click 187 244 0.5      # 打包带走
  sweep_retry remark_retry 350 42 click 312 244 0.5   # 不要香菜
fi
detail_menu 162        # 取消订单: the question
sweep_dclick cancel 120 383

# ---- a member's price (大厅 - 8, the second order of the list)
home_again
open_orders
sweep_dclick price_open 335 501
click 352 300 0.5      # 金卡会员9折
sweep_dclick price 280 634

# ---- a paid order (201612140004): a dish taken back and refunded; dishes added
home_again
open_orders
open_order 0004
detail_menu 84         # 退菜
click 344 183 0.5      # − of 土笋冻
click 310 641 1        # 退菜(1): the summary
sweep_dclick refund_count 310 641
sweep_dclick refund 187 307
click 187 629 2        # 返回订单详情
shot 3-detail-paid
clear_requests
click 312 641          # 加菜
wait_answered /order/queryEntDishMenus.action || sweep_fail "加菜 did not open the menu"
sleep 1.5
click 94 215           # 土笋冻
click 313 638 1.5      # 选好了
sweep_dclick add_dishes 320 640
sleep 1
click 62 641 1.5       # 打印厨房单: added dishes or all
sweep_dclick detail_kitchen 187 557
sweep_dclick detail_receipt 187 641

# ---- table-side ordering: the camera sees desk 3's sticker
home_again
click 62 510 3         # 点菜
click 94 215           # 土笋冻
click 313 638 1.5      # 选好了
sweep_dclick submit 320 640
sweep_also submit_kitchen
shot 4-order-placed

# ---- the cloud terminal
click 15 42 1.5        # the boss home
click 352 42 2         # 店铺管理
click 187 372 1.5      # 打印机设置
click 335 85 1.5       # 使用鹭禾云终端打印 (kept on the device; the store has one terminal)
shot 5-cloud-terminal
home_again
open_orders
open_order 0004
sweep_dclick cloud_receipt 187 641
sleep 2                # its message gone
sweep_dclick cloud_kitchen 62 641   # (every dish printed already: no choice offered)
sweep_dclick leave_detail 335 209

# ---- a store that does not tell desks apart: 入座 seats at once
# The order placed above carries the real time and the list is newest first,
# while the store's own orders of today are from 10:05 to 12:20: dated back
# before them, it leaves the rows where the taps below expect them at any
# time of day.
sim_state | jq -c '.orderStores["E1001"].orders[] | select(.orderId | startswith("2016") | not)
                  | .createTime = (.createTime[0:10] + " 09:00:00")' |
  while read -r order; do
    curl -fsS -X POST --data "{\"order\": $order}" "$base/__sim/put-order" > /dev/null
  done
home_again
click 352 42 2         # 店铺管理
sweep_dclick desk_switch 335 282
# The store must not tell desks apart now, whatever the double click did.
desks() { sim_state | jq -r '[.. | objects | .deskSwitchStatus? // empty] | first // "1"'; }
if [ "$(desks)" != 0 ]; then
  click 335 282 2
  [ "$(desks)" = 0 ] || sweep_fail "区分桌位 was not turned off"
fi
click 15 42 1.5
open_orders
shot 6-order-list-no-desks
sweep_dclick seat_nodesk 335 596
sweep_also seat_no_leave

PUSH_STEP=${PUSH_STEP:-}
sweep_report || { [ -z "$PUSH_STEP" ] || echo "$PUSH_STEP"; echo "FAIL: a control above did not cause its request or job once"; exit 1; }
if [ -n "$PUSH_STEP" ]; then
  echo "$PUSH_STEP"
  [[ $PUSH_STEP == *"| PASS" ]] || { echo "FAIL: the new order's alert did not wait for the held change"; exit 1; }
fi
echo "PASS: every control of the orders sweep caused its request or print job once"
