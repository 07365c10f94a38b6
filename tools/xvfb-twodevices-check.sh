#!/usr/bin/env bash
# Two devices of one store on one store simulator, as a restaurant runs them:
# the boss's phone and a cashier's device, two programs (build/merchant), each
# with its own data directory and its own virtual screen.
#
# The staff device shows its authorisation code after the welcome pages; the
# boss signs in and scans it from the boss home (扫码授权: the boss's camera
# sees the code, MERCHANT_CAMERA_IMAGE) and grants it; the staff device signs
# in. Then the cases:
#
#   b-push     the boss lets the diner of 大厅 - 3 leave (离店 in 订单): the
#              staff device's order list reloads by itself (push 1113); the
#              staff device seats 大厅 - 5 (入座 → 入座) and the boss's list
#              reloads by itself
#   e-stale    the staff device shows the detail of 201612140001; the order
#              is cancelled elsewhere without the device being told (the
#              simulator puts it, as when a push is lost); 取消订单 there is
#              refused ("03") and the detail reloads
#   d-soldout  the staff device orders at a desk (the centre button → 扫不上？
#              直接输入 → desk 3 → a dish); the boss sells the dish out
#              (菜品管理 → 菜品沽清); 提交订单 is refused, with the failure text
#   a-removed  with the ordering screen open over the desk choice and the dish
#              in its cart, the boss removes the device (店铺管理 → 授权管理 →
#              踢出): the staff device shows the sign-in screen alone, still
#              runs, and clicks where the ordering screen's controls were do
#              nothing
#   c-refused  the removed device's session answers "111" and its sign-in is
#              refused ("-2"); started again, it stays on its sign-in screen
#   c-relogin  authorised again (tools/sim-authorise.sh, as the boss's camera
#              keeps the first code's picture) and started hearing no pushes,
#              the device is removed again; at its next request (the tab 订单,
#              or a reload of its own before it) the session answers "111",
#              the silent sign-in is refused ("-2") and it shows its sign-in
#              screen
#   e-coupon   both devices verify the same coupon at the same moment (the
#              verification held by the simulator until both sent it): it is
#              verified once, the other device is refused
#   f-chooser  both programs started again; on the staff device 我的店铺 →
#              返券活动 → 推广到微官网 → 编辑广告页 → the header picture opens the
#              file chooser (选择图片); the boss removes the device: the chooser
#              closes and the window shows 员工登录 (its title read by
#              tesseract); authorised again, the new session's tabs take
#              clicks (订单 loads its list, 我的店铺 shows)
#   f-slow-unregister
#              the simulator holds the push unregistration 3 s (and forgets
#              the registration only then); the boss removes the device and it
#              is authorised again as soon as it shows its code: its push
#              registration comes after the unregistration's answer, stays
#              registered, and a change by the boss (a remark, sent with the
#              boss's session) reaches it: its order list reloads by itself.
#              Last, as the device is not removed again after it
#   g-add-held, g-refund-held
#              both programs started again; the boss's 加菜 (土笋冻 to
#              201612140004) or 确认退款 (one 四果汤 of 201612140014) is held,
#              the staff device makes the identical one, the boss presses
#              不再等待: what it finds is named as maybe the other device's
#              (never its own plain success); its own landing late is found
#              (the next 加菜's confirmation, 退菜 opened afresh) and named
#   g-start-identical
#              the boss's new order at desk 3 made with its answer lost, the
#              boss killed; the staff device places the identical order; at
#              the boss's start the card 桌位3有2张相同的新订单 stays until
#              知道了, and the desk's next 提交订单 asks (取消 sends nothing)
#   g-code-paid
#              both devices show 收款's code of 201612140008; the diner pays
#              the staff device's code: after the payment notice both say
#              订单已付清, no code left
#   g-timeout-order
#              A's 提交订单 at desk 5 held past its 40 s time-out (不再等待
#              not pressed): 未查到 says it may still arrive; 提交订单 again
#              asks first and 取消 sends nothing; released, one order is
#              made, and the next 提交订单 finds it (its page, nothing sent)
#   g-code-lost
#              both devices show 收款's code of 201612140012; B's code is
#              paid and the payment push goes to B alone: A's code screen
#              reads the order itself and says 订单已付清 within 4.5 s
#   g-overtaken-desk
#              A's 换桌 of 201612140011 to 8 held past 不再等待; 换桌 to 5 asks
#              (a late landing would undo it), 继续; the held 换桌 lands: A
#              names it on a card (之前提交的"8"晚到) within the 10 s look,
#              and the server holds 8
#   g-leave-twice
#              A's 离店 of 201612140010 held past 不再等待, 离店 again (held
#              too); both land, one refused ("03"): the order is finished
#              once and A never says 离店操作失败
#   g-leave-after-add
#              A, hearing no pushes, shows 201612140005 paid; B adds 土笋冻
#              to it; A's 离店 reads the order first: nothing sent, the
#              detail reloads with the batch owed and 收款
#   g-identical-restart
#              A's new order at desk 8 made with its answer lost; B places
#              the identical order, marked printed; A's 不再等待 finds both;
#              A killed and started: the start card names both with their
#              print marks
#              (TWO_CASES=held walks the g-* cases alone after the
#              authorisation; TWO_CASES="g-add g-code" some of them, by the
#              names' words: g-timeout, g-code-lost, g-overtaken,
#              g-leave-twice, g-leave-after-add, g-identical)
#
# Every wait for an outcome is on the simulator's record of the requests
# (which device's session sent what, and the answer); pauses are left only
# for screens that open without a request. Prints the table of cases with what was
# seen and PASS or FAIL; fails when a case failed. With an argument,
# screenshots go there (boss-*.png, staff-*.png).
#
# Needs: a build in build/ (store-sim, merchant, qr-image), Xvfb, xvfb-run,
# xdotool, curl, jq, xwd (x11-apps), python3 and tesseract (chi_sim: the titles
# f-chooser reads).
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
. tools/xvfb-two-lib.sh
need store-sim merchant qr-image
SHOT_SIZE=375x667
two_begin
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS=""
unset MERCHANT_CAMERA_IMAGE
start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
# The promotion page's pictures (f-chooser) from the simulator's mobile site.
export MERCHANT_MOBILE_SITE_HOST="$base/m/"

# ---- g-*: this device's change held while the other device makes the same
#
# The boss's phone (A) and the staff device (B), both started again on their
# homes. A's change is held by the simulator; B makes the identical change
# through its own screens; A presses 不再等待 when the busy HUD offers it. A
# must name what it found as maybe the other device's (never its own plain
# success), its own change landing late must be found and named, nothing
# sent twice. Screenshots: boss-g-* and staff-g-*; the text A showed is read
# with tesseract.
held_cases() {
  local t0 said seen batches sent code url
  "$BUILD/qr-image" "http://m.example.com/d?entId=E1001&deskNum=D203" "$work/desk-sticker.png"
  # Both started again: the boss's camera sees desk 3's sticker (点菜).
  boss_again() {
    on boss
    stop "$APP"
    clear_requests
    MERCHANT_CAMERA_IMAGE="$work/desk-sticker.png" start_device
    wait_until -n 150 answered_by boss /web/catering/getTodayCouponStatistics.action || fail "the boss home did not come back"
    sleep 1.5
  }
  staff_again() {
    on staff
    stop "$APP"
    clear_requests
    start_device
    wait_until -n 150 answered_by staff /web/catering/getReturnCouponActivityInfo.action || fail "the staff home did not come back"
    sleep 2
  }
  # The chosen device's order list (the boss home's 订单 or the staff tab),
  # the order found by the end of its number and opened.
  open_order_on() { # digits
    clear_requests
    if [ "$DEVICE" = boss ]; then click 310 395; else click_found 262 640; fi
    wait_until answered_by "$DEVICE" /order/queryOrderListByGroupStatus.action || fail "the $DEVICE device's order list did not load"
    sleep 1.5
    click 187 93 1.5     # the list's search field
    click 190 42 0.5     # the search screen's field
    xdotool type --delay 60 "$1"
    xdotool key --window "$WID" Return
    sleep 2
    clear_requests
    click 150 150        # the first result
    wait_until answered_by "$DEVICE" /order/queryOrderInfoToEnt.action || fail "the $DEVICE device did not open the order ending $1"
    sleep 1.5
  }
  added_dish_confirmation() { # from the detail: 加菜, 土笋冻, 选好了
    clear_requests
    click 312 641        # 加菜
    wait_until answered_by "$DEVICE" /order/queryEntDishMenus.action || fail "加菜 on the $DEVICE device did not open the menu"
    sleep 1.5
    click 94 215         # 土笋冻
    click 313 638 1.5    # 选好了
  }
  refund_screen_of_one() { # from the detail: ⋮ 退菜, − of 四果汤, 退菜(1) twice
    click 355 42 1
    click 290 84 1.5     # 退菜
    click 344 183 0.5    # − of 四果汤
    click 310 641 1
    click 310 641 2
  }
  # A's 不再等待 at 10.8 s after its tap (t0), the screen dumped four times
  # over 2 s and read.
  stop_waiting() { # t0 name
    sleep "$(awk -v t0="$1" -v now="$(date +%s%N)" 'BEGIN { d = 10.8 - (now - t0) / 1e9; print (d > 0 ? d : 0) }')"
    dump "$2-slow"
    click 187 372 0      # 不再等待
    for i in 1 2 3 4; do sleep 0.5; dump "$2-stop$i"; done
  }
  read_dumps() { # name suffix... : the text read from each dump, its picture written
    local n=$1 s
    shift
    for s in "$@"; do ocr_dump "$n-$s"; topng "$n-$s"; done
  }
  # 土笋冻 on sale again (sold out by the boss in d-soldout), through the
  # boss's session.
  boss_again
  staff_again
  local boss_session
  boss_session=$(curl -s "$base/__sim/sessions" | jq -r '[.[] | select(.kind == "boss" and (.expired | not))] | last | .id')
  curl -s --data "type=0" "$base/helpdesk/dishManage/recoverSoldOutDishes.action;jsessionid=$boss_session" > /dev/null

  # ---- g-add: A's 加菜 (土笋冻×1) to 201612140004 held; B adds the same
  held_case() { [ "${TWO_CASES:-held}" = held ] || [[ " $TWO_CASES " == *" $1 "* ]]; }
  if held_case g-add; then
  local add=/helpdesk/order/addDishToOrderByEnt.action
  batches_of() { sim_state | jq '.orderStores["E1001"].orders[] | select(.orderId == "201612140004") | .subOrderList | length'; }
  local batches0
  batches0=$(batches_of)
  on boss
  open_order_on 0004
  added_dish_confirmation
  on staff
  open_order_on 0004
  added_dish_confirmation
  on boss
  clear_requests
  sim_override "{\"path\": \"$add\", \"delayMs\": 600000, \"times\": 1}"
  t0=$(date +%s%N)
  click 320 640 0        # 提交订单: held
  wait_until -n 50 test "$(curl -fsS "$base/__sim/held" | jq -r .held)" = 1 || fail "A's 加菜 was not held"
  on staff
  click 320 640 0        # B's 提交订单, answered
  wait_until -n 100 answered_by staff "$add" || fail "B's 加菜 was not made"
  sleep 1
  on staff; shot staff-g-add-made
  on boss
  stop_waiting "$t0" boss-g-add
  sleep 1.5
  said=$(read_dumps boss-g-add slow stop1 stop2 stop3 stop4)
  curl -fsS -X POST --data '{}' "$base/__sim/release" > /dev/null
  sim_override "{\"path\": \"$add\", \"clear\": true}"
  wait_until -n 50 test "$(batches_of)" = $((batches0 + 2)) || true
  # A back at 加菜 for the order: its own batch found as the confirmation
  # shows, named, nothing sent.
  added_dish_confirmation
  for i in 1 2 3 4; do sleep 0.6; dump "boss-g-add-again$i"; done
  sleep 1.5
  seen=$(read_dumps boss-g-add again1 again2 again3 again4)
  shot boss-g-add-end
  sent=$(sent_by boss "$add")
  batches=$(( $(batches_of) - batches0 ))
  local other own
  other=$(sweep_py match 可能是其他设备的相同加菜 <(echo "$said") || echo "(missing)")
  own=$(sweep_py match 上次加菜已加入订单 <(echo "$seen") || echo "(missing)")
  case_result g-add-held "A's 加菜 held, B's identical one made: A names B's as maybe another device's, then finds its own landed (nothing sent again)" \
    "after 不再等待: $other; its own found: $own; A sent $sent after its 加菜; $batches batches more" \
    "$([[ $other != *missing* ]] && [[ $own != *missing* ]] && [ "$sent" = 0 ] && [ "$batches" = 2 ] && echo pass)"
  fi

  # ---- g-refund: A's 确认退款 (四果汤×1, 12.00) of 201612140014 held; B
  # reduces and refunds the same
  if held_case g-refund; then
  local reduce=/order/entReduceDishes.action
  refunded() { sim_state | jq -r '.orderStores["E1001"].orders[] | select(.orderId == "201612140014")
    | "\(.refundAmount) \([.reduceDishList[]? | select(.dishName == "四果汤") | .num] | add // 0)"'; }
  boss_again
  staff_again
  on boss
  open_order_on 0014
  refund_screen_of_one
  on staff
  open_order_on 0014
  refund_screen_of_one
  on boss
  clear_requests
  sim_override "{\"path\": \"$reduce\", \"delayMs\": 600000, \"times\": 1}"
  t0=$(date +%s%N)
  click 187 307 0        # 确认退款: held
  wait_until -n 50 test "$(curl -fsS "$base/__sim/held" | jq -r .held)" = 1 || fail "A's refund was not held"
  on staff
  click 187 307 0        # B's 确认退款, answered
  wait_until -n 100 answered_by staff "$reduce" || fail "B's refund was not made"
  sleep 1.5
  shot staff-g-refund-made
  on boss
  stop_waiting "$t0" boss-g-refund
  sleep 1.5
  said=$(for s in slow stop1 stop2 stop3 stop4; do ocr_box "boss-g-refund-$s" 30 312 346 356 negative; done
         read_dumps boss-g-refund slow stop1 stop2 stop3 stop4)
  curl -fsS -X POST --data '{}' "$base/__sim/release" > /dev/null
  sim_override "{\"path\": \"$reduce\", \"clear\": true}"
  wait_until -n 50 test "$(refunded)" = "2400 2" || true
  # A back to the order's detail and 退菜 opened afresh: its own refund
  # found as the order's screens open, named there.
  click 15 42 1.5        # 退菜
  click 15 42 1.5        # the detail
  click 355 42 1
  click 290 84 0         # 退菜, afresh
  for i in 1 2 3 4 5 6; do sleep 0.5; dump "boss-g-refund-again$i"; done
  sleep 1
  seen=$(read_dumps boss-g-refund again1 again2 again3 again4 again5 again6)
  shot boss-g-refund-end
  other=$(sweep_py match 此退款可能是其他设备的相同操作 <(echo "$said") || echo "(missing)")
  own=$(sweep_py match 上次提交的四果汤x1退款1200元已保存 <(echo "$seen") || echo "(missing)")
  sent=$(sent_by boss "$reduce")
  case_result g-refund-held "A's refund held, B's identical one made: A names B's as maybe another device's, then its own landing found and named" \
    "after 不再等待: $other; its own found: $own; A sent $sent; refunded, 四果汤 off: $(refunded)" \
    "$([[ $other != *missing* ]] && [[ $own != *missing* ]] && [ "$sent" = 1 ] && [ "$(refunded)" = "2400 2" ] && echo pass)"
  fi

  # ---- g-start: A's new order made with its answer lost, A killed; B
  # places the identical order; A's start names both on a card that stays,
  # and A's next 提交订单 at desk 3 asks first
  if held_case g-start; then
  local submit=/order/submitOrderByEnt.action
  desk3() { sim_state | jq '[.orderStores["E1001"].orders[] | select(.deskNo == "3")] | length'; }
  local desk0
  desk0=$(desk3)
  boss_again
  staff_again
  on boss
  clear_requests
  click 62 510           # 点菜: desk 3's sticker
  wait_until -n 100 answered_by boss /order/queryEntDishMenus.action || { shot boss-g-start-no-menu; fail "点菜 on the boss's phone did not open the menu"; }
  sleep 1.5
  click 94 215           # 土笋冻
  click 313 638 1.5      # 选好了
  shot boss-g-start-confirm
  clear_requests
  sim_override "{\"path\": \"$submit\", \"loseReply\": \"timeout\", \"times\": 1}"
  click 320 640 0        # 提交订单: made, its answer never comes
  wait_until -n 100 test "$(desk3)" = $((desk0 + 1)) || { shot boss-g-start-not-made; fail "A's order was not made"; }
  sleep 0.5
  kill -9 "$APP"
  wait "$APP" 2>/dev/null || true
  sim_override "{\"path\": \"$submit\", \"clear\": true}"
  on staff
  click_found 187 640 2.5   # the centre button: the scanner (no camera)
  click 187 568 2        # 扫不上？直接输入
  click 230 88 0.5       # 大厅's desk number
  xdotool type --delay 80 "3"
  click 187 404 2.5      # 入座: the menu for desk 3
  click 94 215 1.5       # 土笋冻
  click 313 638 2        # 选好了
  clear_requests
  click 320 640 0        # 提交订单
  wait_until -n 100 answered_by staff "$submit" || fail "B's identical order was not made"
  sleep 2
  shot staff-g-start-placed
  on boss
  clear_requests
  MERCHANT_CAMERA_IMAGE="$work/desk-sticker.png" start_device
  wait_until -n 150 answered_by boss /web/catering/getTodayCouponStatistics.action || fail "the boss home did not come back"
  sleep 3
  dump boss-g-start-card
  sleep 5                # a passing message would be gone by now
  dump boss-g-start-card-later
  said=$(read_dumps boss-g-start card card-later)
  local card later
  card=$(sweep_py match 桌位3有2张相同的新订单 <(ocr_dump boss-g-start-card-later; ocr_box boss-g-start-card-later 30 120 345 560) || echo "(missing)")
  click 187 376 1.5      # 知道了 (查看订单列表 below it would end the record)
  shot boss-g-start-read
  clear_requests
  click 62 510           # 点菜 at desk 3 again
  wait_until -n 100 answered_by boss /order/queryEntDishMenus.action || { shot boss-g-start-no-menu-again; fail "点菜 did not open the menu again"; }
  sleep 1.5
  click 94 215
  click 313 638 1.5
  clear_requests
  click 320 640 0        # 提交订单: asks first
  for i in 1 2 3; do sleep 0.6; dump "boss-g-start-ask$i"; done
  seen=$(for i in 1 2 3; do ocr_box "boss-g-start-ask$i" 47 258 328 409; done; read_dumps boss-g-start ask1 ask2 ask3)
  click 120 383 1.5      # 取消
  shot boss-g-start-cancelled
  sent=$(sent_by boss "$submit")
  local asked
  asked=$(sweep_py match 再次提交可能重复 <(echo "$seen") || echo "(missing)")
  case_result g-start-identical "identical orders at A's start: the card stays until 知道了, A's next 提交订单 at desk 3 asks (取消 sends nothing)" \
    "8 s after the start: $card; the next 提交订单: $asked; sent $sent; desk 3's orders: $(( $(desk3) - desk0 ))" \
    "$([[ $card != *missing* ]] && [[ $asked != *missing* ]] && [ "$sent" = 0 ] && [ "$(( $(desk3) - desk0 ))" = 2 ] && echo pass)"
  fi

  # ---- g-code: both devices show a payment code for 201612140008 (¥28.00);
  # the diner pays B's code: both screens lose the code and say it is paid
  if held_case g-code; then
  local qr=/order/qrCode.action
  boss_again
  staff_again
  code_screen() { # from the order's detail: 收款 → 收款
    click 245 209 2      # 收款: the amount
    clear_requests
    click 187 186        # 收款: the code
    wait_until answered_by "$DEVICE" "$qr" || fail "the $DEVICE device got no payment code"
    sleep 2
  }
  on boss
  open_order_on 0008
  code_screen
  shot boss-g-code-shown
  on staff
  open_order_on 0008
  code_screen
  shot staff-g-code-shown
  code=$(sim_state | jq -r '[.. | objects | select(has("gatherings")) | .gatherings[]] | last | (.code // .id // empty)')
  curl -fsS -X POST --data "{\"code\": \"$code\"}" "$base/__sim/mark-paid" > /dev/null || fail "the diner could not pay B's code $code"
  sleep 2.5
  on boss; dump boss-g-code-notice
  on staff; dump staff-g-code-notice
  on boss; click 120 383 1.5   # 知道了 on the payment notice
  on staff; click 120 383 1.5
  sleep 1
  on boss; dump boss-g-code-paid
  on staff; dump staff-g-code-paid
  local a b
  a=$(ocr_dump boss-g-code-paid) b=$(ocr_dump staff-g-code-paid)
  on boss; topng boss-g-code-notice; topng boss-g-code-paid
  on staff; topng staff-g-code-notice; topng staff-g-code-paid
  a=$(sweep_py match 订单已付清 <(echo "$a") || echo "(missing)")
  b=$(sweep_py match 订单已付清 <(echo "$b") || echo "(missing)")
  case_result g-code-paid "both devices show 收款's code of one order; B's code paid: neither shows a code, both say the order is paid" \
    "A: $a; B: $b" "$([[ $a != *missing* ]] && [[ $b != *missing* ]] && echo pass)"
  fi

  # ---- the lost answers: A's change whose answer is lost may still arrive
  #
  # A waits out the request's own time-out, or presses 不再等待; what A does
  # next must not make the change twice, and a late landing must be found
  # and told. A is started again for each case, with another desk's sticker
  # where it orders (desk 3's kept records stay with g-start).
  # A started again: the sticker its camera sees, the push service it hears
  # (127.0.0.1:1: none, as when the pushes are lost); a card left by a start
  # (上次结果未知) read and closed by its lowest 知 (知道了).
  boss_with() { # sticker [push service]
    on boss
    stop "$APP"
    clear_requests
    MERCHANT_CAMERA_IMAGE="$1" MERCHANT_PUSH_SERVICE="${2:-$MERCHANT_PUSH_SERVICE}" start_device
    wait_until -n 150 answered_by boss /web/catering/getTodayCouponStatistics.action || fail "the boss home did not come back"
    sleep 2.5
    close_card restart-card
  }
  # The lowest 知 the screen shows (知道了 under a card's text), clicked;
  # read again, as a finding meanwhile shows a card of its own.
  close_card() { # name
    local pos n
    for n in 1 2 3; do
      dump "boss-g-$1"
      sweep_py pgm "$work/boss-g-$1.xwd" "$work/boss-g-$1.pgm"
      pos=$(OMP_THREAD_LIMIT=1 tesseract "$work/boss-g-$1.pgm" - -l chi_sim --psm 11 tsv 2>/dev/null |
        awk -F'\t' '$12 ~ /^知/ && $8 >= top { top = $8; pos = int(($7 + $9 / 2) / 2) " " int(($8 + $10 / 2) / 2) }
                     END { if (pos != "") print pos }')
      rm -f "$work/boss-g-$1.pgm" "$work/boss-g-$1-hud.pgm" "$work/boss-g-$1-title.pgm"
      [ -n "$pos" ] || return 0
      topng "boss-g-$1"
      # shellcheck disable=SC2086
      click $pos 1.5
    done
  }
  # Dumps NAME-PREFIX1 ... every half second for SECONDS, and the text read.
  dumps_over() { # prefix count
    local i
    for i in $(seq "$2"); do sleep 0.5; dump "$1$i"; done
  }
  seen_text() { # prefix count [box...]: the text read from the dumps
    local i
    for i in $(seq "$2"); do ocr_dump "$1$i"; topng "$1$i"; done
  }
  until_after() { # t0 seconds: sleeps until that long after t0
    sleep "$(awk -v t0="$1" -v s="$2" -v now="$(date +%s%N)" 'BEGIN { d = s - (now - t0) / 1e9; print (d > 0 ? d : 0) }')"
  }
  status_of() { sim_state | jq -r --arg o "$1" '.orderStores["E1001"].orders[] | select(.orderId == $o) | "\(.status) \(.deskNo) \(.payFlag)"'; }
  # Whether the dump shows green at x y (a green button's face).
  green_at() { # name x y
    "$SWEEP_PYTHON" - "$work/$1.xwd" "$2" "$3" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
f = struct.unpack('>25I', d[:100])
hs, order, bpp, bpl, ncol = f[0], f[7], f[11], f[12], f[19]
x, y, step = int(sys.argv[2]), int(sys.argv[3]), bpp // 8
p = d[hs + ncol * 12 + y * bpl + x * step: hs + ncol * 12 + y * bpl + x * step + step]
r, g, b = (p[2], p[1], p[0]) if order == 0 else (p[-3], p[-2], p[-1])
sys.exit(0 if g > r + 40 and g > b + 20 else 1)
PY
  }
  # The share of dark pixels (in percent) in a part of the dump: a payment
  # code is about half dark, a text a few.
  dark_share() { # name x0 y0 x1 y1
    "$SWEEP_PYTHON" - "$work/$1.xwd" "$2" "$3" "$4" "$5" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
f = struct.unpack('>25I', d[:100])
hs, order, bpp, bpl, ncol = f[0], f[7], f[11], f[12], f[19]
x0, y0, x1, y1 = (int(v) for v in sys.argv[2:6])
step, off, dark = bpp // 8, hs + ncol * 12, 0
for y in range(y0, y1):
    for x in range(x0, x1):
        p = d[off + y * bpl + x * step: off + y * bpl + x * step + step]
        r, g, b = (p[2], p[1], p[0]) if order == 0 else (p[-3], p[-2], p[-1])
        dark += (r * 299 + g * 587 + b * 114) // 1000 < 80
print(100 * dark // ((x1 - x0) * (y1 - y0)))
PY
  }
  release_held() {
    curl -fsS -X POST --data '{}' "$base/__sim/release" > /dev/null
    sim_override "{\"path\": \"$1\", \"clear\": true}"
  }

  # ---- g-timeout-order: A's 提交订单 at desk 5 held past the request's own
  # time-out (40 s; 不再等待 not pressed): 未查到 says it may still arrive;
  # 提交订单 again asks first, 取消 sends nothing; released, one order made,
  # and the next 提交订单 finds it (nothing sent)
  if held_case g-timeout; then
  local submit=/order/submitOrderByEnt.action desk0 timeout ask orders found
  "$BUILD/qr-image" "http://m.example.com/d?entId=E1001&deskNum=D205" "$work/desk5-sticker.png"
  desk5() { sim_state | jq '[.orderStores["E1001"].orders[] | select((.orderId | startswith("2016") | not) and .deskNo == "5")] | length'; }
  desk0=$(desk5)
  staff_again
  boss_with "$work/desk5-sticker.png"
  clear_requests
  click 62 510           # 点菜: desk 5's sticker
  wait_until -n 100 answered_by boss /order/queryEntDishMenus.action || { shot boss-g-timeout-no-menu; fail "点菜 at desk 5 did not open the menu"; }
  sleep 1.5
  click 280 215          # the second dish (g-start orders 土笋冻)
  click 313 638 1.5      # 选好了
  shot boss-g-timeout-confirm
  clear_requests
  sim_override "{\"path\": \"$submit\", \"delayMs\": 600000, \"times\": 1}"
  t0=$(date +%s%N)
  click 320 640 0        # 提交订单: held
  wait_until -n 50 test "$(curl -fsS "$base/__sim/held" | jq -r .held)" = 1 || fail "A's new order was not held"
  until_after "$t0" 12
  shot boss-g-timeout-slow   # 不再等待 offered, not pressed
  until_after "$t0" 41
  dumps_over boss-g-timeout-out 8
  timeout=$(seen_text boss-g-timeout-out 8)
  sleep 1
  clear_requests
  click 320 640 0        # 提交订单 again
  dumps_over boss-g-timeout-ask 4
  ask=$(for i in 1 2 3 4; do ocr_box "boss-g-timeout-ask$i" 47 258 328 409; done; seen_text boss-g-timeout-ask 4)
  click 120 383 1.5      # 取消
  shot boss-g-timeout-cancelled
  sent=$(sent_by boss "$submit")
  release_held "$submit"
  wait_until -n 50 test "$(desk5)" = $((desk0 + 1)) || true
  orders=$(( $(desk5) - desk0 ))
  # 提交订单 once more: the order that landed is found (its page), nothing
  # sent; 继续 if it asks.
  clear_requests
  click 320 640 0
  dumps_over boss-g-timeout-again 6
  if ocr_box boss-g-timeout-again2 47 258 328 409 | grep 继续 > /dev/null; then click 253 383 0; dumps_over boss-g-timeout-go 6; fi
  found=$(seen_text boss-g-timeout-again 6; if [ -f "$work/boss-g-timeout-go1.xwd" ]; then seen_text boss-g-timeout-go 6; fi)
  sleep 1
  shot boss-g-timeout-end
  local sent_after
  sent_after=$(sent_by boss "$submit")
  click 301 96 1.5       # 暂不打印 on the found order's page (seen)
  timeout=$(sweep_py match 上次请求可能仍会到达 <(echo "$timeout") || echo "(missing)")
  ask=$(sweep_py match 再次提交可能重复 <(echo "$ask") || echo "(missing)")
  found=$(sweep_py match 是否打印厨房单 <(echo "$found") || echo "(missing)")
  case_result g-timeout-order "A's new order held past its 40 s time-out: 未查到 may still arrive; 提交订单 again asks (取消 sends nothing); released: one order, found by the next 提交订单" \
    "at 41 s: $timeout; again: $ask; sent after 取消 $sent; orders made $orders; the next 提交订单: $found, sent $sent_after" \
    "$([[ $timeout != *missing* ]] && [[ $ask != *missing* ]] && [ "$sent" = 0 ] && [ "$orders" = 1 ] && [ "$sent_after" = 0 ] && [ "$(( $(desk5) - desk0 ))" = 1 ] && echo pass)"
  fi

  # ---- g-code-lost: both devices show 收款's code of 201612140012 (¥48.00);
  # B's code is paid and only B gets the payment push: A's code screen reads
  # the order on its own and says 订单已付清 within its interval
  if held_case g-code-lost; then
  local qr=/order/qrCode.action token paidAt reads a
  boss_again
  staff_again
  code_screen() { # from the order's detail: 收款 → 收款
    click 245 209 2      # 收款: the amount
    clear_requests
    click 187 186        # 收款: the code
    wait_until answered_by "$DEVICE" "$qr" || fail "the $DEVICE device got no payment code"
    sleep 2
  }
  on boss
  open_order_on 0012
  code_screen
  shot boss-g-code-lost-shown
  on staff
  open_order_on 0012
  code_screen
  shot staff-g-code-lost-shown
  code=$(sim_state | jq -r '[.. | objects | select(has("gatherings")) | .gatherings[]] | last | (.code // .id // empty)')
  # B's push token: its registration, by the staff device's alias.
  token=$(sim_state | jq -r --arg a "$(tr -d '-' < "$work/staff/device_identifier" | tr a-f A-F)" \
    '[.push // {} | to_entries[] | select(.value.alias == $a) | .key] | last // empty')
  [ -n "$token" ] || fail "the staff device's push token was not found"
  clear_requests
  curl -fsS -X POST --data "{\"code\": \"$code\", \"regId\": \"$token\"}" "$base/__sim/mark-paid" > /dev/null || fail "the diner could not pay B's code $code"
  on boss
  dumps_over boss-g-code-lost-after 9    # 4.5 s
  reads=$(sent_by boss /order/queryOrderInfoToEnt.action)
  a=$(for i in 5 6 7 8 9; do ocr_dump "boss-g-code-lost-after$i"; done)
  for i in 1 3 5 7 9; do topng "boss-g-code-lost-after$i"; done
  on staff; shot staff-g-code-lost-paid
  on staff; click 120 383 1.5   # 知道了 on B's payment notice
  a=$(sweep_py match 订单已付清 <(echo "$a") || echo "(missing)")
  local before_dark after_dark
  before_dark=$(dark_share boss-g-code-lost-shown 95 130 280 315)
  after_dark=$(dark_share boss-g-code-lost-after9 95 130 280 315)
  case_result g-code-lost "both devices show 收款's code of one order; B's code paid, the push to B alone: within 4.5 s A says 订单已付清, no code" \
    "A read the order $reads time(s); A: $a; the code's place dark ${before_dark}% before, ${after_dark}% after; the order: $(status_of 201612140012)" \
    "$([[ $a != *missing* ]] && [ "$reads" -ge 1 ] && [ "$before_dark" -ge 25 ] && [ "$after_dark" -le 5 ] && [ "$(status_of 201612140012 | cut -d' ' -f3)" = 01 ] && echo pass)"
  fi

  # ---- g-overtaken-desk: on A, 换桌 of 201612140011 (大厅 - 23) to 8 held
  # past 不再等待; 换桌 to 5 asks (a late landing would undo it), 继续, made;
  # the held one lands: A tells it on a card that stays, the server holds 8
  if held_case g-overtaken; then
  local seat=/order/saveSeatInfo.action stopped asked card sent
  boss_again
  on boss
  open_order_on 0011
  shot boss-g-overtaken-detail
  click 355 42 1         # ⋮
  click 290 123 1.5      # 换桌: the desk screen
  click 313 303 0.5      # desk 8
  shot boss-g-overtaken-desks
  clear_requests
  sim_override "{\"path\": \"$seat\", \"delayMs\": 600000, \"times\": 1}"
  t0=$(date +%s%N)
  click 187 489 0        # 换桌: held
  wait_until -n 50 test "$(curl -fsS "$base/__sim/held" | jq -r .held)" = 1 || fail "A's 换桌 was not held"
  stop_waiting "$t0" boss-g-overtaken
  sleep 1
  stopped=$(read_dumps boss-g-overtaken slow stop1 stop2 stop3 stop4)
  shot boss-g-overtaken-after-stop
  # Still on the desk screen (else ⋮ 换桌 again from the detail): desk 5.
  if ! ocr_dump boss-g-overtaken-after-stop | sed -n 1p | grep 桌 > /dev/null; then
    click 355 42 1
    click 290 123 1.5
  fi
  click 187 303 0.5      # desk 5
  click 187 489 0        # 换桌: asks first
  dumps_over boss-g-overtaken-ask 4
  asked=$(for i in 1 2 3 4; do ocr_box "boss-g-overtaken-ask$i" 47 258 328 409; done; seen_text boss-g-overtaken-ask 4)
  click 253 383 0        # 继续
  wait_until -n 100 answered_by boss "$seat" '.params.deskNo == "5"' || { shot boss-g-overtaken-not-sent; fail "A's 换桌 to 5 was not made"; }
  sleep 2
  shot boss-g-overtaken-moved
  local at5
  at5=$(status_of 201612140011)
  release_held "$seat"
  t0=$(date +%s%N)
  # Looked for every 10 s: the card within 12 s, read until it shows.
  card=""
  for i in $(seq 16); do
    sleep 1
    dump "boss-g-overtaken-card$i"
    if ocr_dump "boss-g-overtaken-card$i" | grep 晚到 > /dev/null; then card=$i; break; fi
  done
  local secs
  secs=$(awk -v t0="$t0" -v now="$(date +%s%N)" 'BEGIN { printf "%.0f", (now - t0) / 1e9 }')
  [ -z "$card" ] || { topng "boss-g-overtaken-card$card"; cp "$work/boss-g-overtaken-card$card.xwd" "$work/boss-g-overtaken-card.xwd"; }
  said=$( [ -n "$card" ] && { ocr_dump boss-g-overtaken-card; ocr_box boss-g-overtaken-card 30 200 345 460; })
  sleep 3
  shot boss-g-overtaken-card-later
  close_card overtaken-read
  shot boss-g-overtaken-end
  sent=$(sent_by boss "$seat")
  stopped=$(sweep_py match 上次请求可能仍会到达 <(echo "$stopped") || echo "(missing)")
  asked=$(sweep_py match 晚到时会覆盖此次修改 <(echo "$asked") || echo "(missing)")
  card=$(sweep_py match '之前提交的"8"晚到，已覆盖此后的修改' <(echo "$said") || echo "(missing)")
  case_result g-overtaken-desk "A's 换桌 to 8 held past 不再等待, then 换桌 to 5 (asks, 继续): the late 8 lands and A tells it on a card; the server holds 8" \
    "after 不再等待: $stopped; 换桌 to 5: $asked, then $at5; the late landing: $card after ${secs} s; sent $sent; the order now $(status_of 201612140011)" \
    "$([[ $stopped != *missing* ]] && [[ $asked != *missing* ]] && [[ $card != *missing* ]] && [ "$sent" = 2 ] && [ "$(status_of 201612140011 | cut -d' ' -f2)" = 8 ] && echo pass)"
  fi

  # ---- g-leave-twice: A's 离店 of 201612140010 held past 不再等待, 离店
  # again (held too); both land, one refused ("03"): the order is finished
  # once and A shows it (已完成), never 离店操作失败
  if held_case g-leave-twice; then
  local leave=/order/entRockOver.action codes seen failed
  boss_again
  on boss
  open_order_on 0010
  shot boss-g-leave-detail
  clear_requests
  sim_override "{\"path\": \"$leave\", \"delayMs\": 600000, \"times\": 2}"
  t0=$(date +%s%N)
  click 330 209 0        # 离店: held
  wait_until -n 100 test "$(curl -fsS "$base/__sim/held" | jq -r .held)" = 1 || { shot boss-g-leave-not-held; fail "A's 离店 was not held"; }
  stop_waiting "$t0" boss-g-leave
  sleep 1.5
  stopped=$(read_dumps boss-g-leave slow stop1 stop2 stop3 stop4)
  shot boss-g-leave-after-stop
  click 330 209 0        # 离店 again: the same change, held as well
  wait_until -n 100 test "$(curl -fsS "$base/__sim/held" | jq -r .held)" = 2 || { shot boss-g-leave-again-not-held; fail "A's second 离店 was not held"; }
  sleep 1
  curl -fsS -X POST --data '{}' "$base/__sim/release" > /dev/null
  sim_override "{\"path\": \"$leave\", \"clear\": true}"
  dumps_over boss-g-leave-out 8
  seen=$(seen_text boss-g-leave-out 8)
  sleep 1
  shot boss-g-leave-end
  local title
  title=$(ocr_dump boss-g-leave-end | sed -n 1p)
  codes=$(sim_requests | jq -r --arg p "$leave" '[.[] | select(.path == $p) | .returnCode // "none"] | sort | join(",")')
  # The order of what reached the server: 离店 (sent first and second) and
  # the reads of the order, with their answers.
  local order_seen
  order_seen=$(sim_requests | jq -r --arg p "$leave" '[.[] | select(.path == $p or .path == "/order/queryOrderInfoToEnt.action")
    | "\(if .path == $p then "离店#\(.seq)" else "read" end) \(.returnCode // "none")"] | join(", ")')
  failed=$(sweep_py match 离店操作失败 <(echo "$seen") > /dev/null && echo "离店操作失败 shown" || echo "no failure shown")
  stopped=$(sweep_py match 上次请求可能仍会到达 <(echo "$stopped") || echo "(missing)")
  case_result g-leave-twice "A's 离店 held past 不再等待, 离店 again; both land (00, 03): finished once, no 离店操作失败" \
    "after 不再等待: $stopped; answers $codes ($order_seen); $failed; the title reads ${title:-nothing}; the order $(status_of 201612140010)" \
    "$([[ $stopped != *missing* ]] && [ "$codes" = "00,03" ] && [ "$failed" = "no failure shown" ] && [[ $title == *已完成* ]] && [ "$(status_of 201612140010 | cut -d' ' -f1)" = 06 ] && echo pass)"
  fi

  # ---- g-leave-after-add: A (its pushes lost) shows 201612140005 paid; B
  # adds 土笋冻; A's 离店 reads the order first: nothing sent, the detail
  # reloads with the batch owed and 收款
  if held_case g-leave-after-add; then
  local leave=/order/entRockOver.action add=/helpdesk/order/addDishToOrderByEnt.action before after sent said
  boss_with "$work/desk-sticker.png" 127.0.0.1:1
  staff_again
  on boss
  open_order_on 0005
  dump boss-g-leave-add-paid
  before=$(ocr_dump boss-g-leave-add-paid)
  topng boss-g-leave-add-paid
  on staff
  open_order_on 0005
  added_dish_confirmation
  clear_requests
  click 320 640 0        # B's 提交订单
  wait_until -n 100 answered_by staff "$add" || fail "B's 加菜 was not made"
  sleep 2
  shot staff-g-leave-add-added
  on boss
  shot boss-g-leave-add-stale
  clear_requests
  click 330 209 0        # 离店
  dumps_over boss-g-leave-add-tap 6
  sleep 2
  dump boss-g-leave-add-reloaded
  said=$(seen_text boss-g-leave-add-tap 6)
  after=$(ocr_dump boss-g-leave-add-reloaded)
  topng boss-g-leave-add-reloaded
  sent=$(sent_by boss "$leave")
  local reads
  reads=$(sent_by boss /order/queryOrderInfoToEnt.action)
  said=$(sweep_py match 订单已更新 <(echo "$said") || echo "(missing)")
  local unpaid gather
  unpaid=$(sweep_py match 加菜未支付 <(echo "$after") || echo "(missing)")
  # 收款 beside 离店: its green button (white text on it, which tesseract
  # misses) where the paid detail showed nothing.
  gather=$(green_at boss-g-leave-add-reloaded 216 198 && echo "收款 shown" || echo "no 收款")
  case_result g-leave-after-add "A's detail shows 201612140005 paid; B adds a dish (A hears no push); A's 离店 sends nothing, the detail reloads with the batch owed and 收款" \
    "before: $(grep -q 已付清 <<< "$before" && echo 已付清 || echo "no 已付清"); 离店: $said; sent $sent, the order read $reads time(s); after: $unpaid, $gather; the order $(status_of 201612140005)" \
    "$([[ $said != *missing* ]] && [ "$sent" = 0 ] && [ "$reads" -ge 1 ] && [ "$gather" = "收款 shown" ] && [ "$(status_of 201612140005 | cut -d' ' -f3)" = 02 ] && [ "$(status_of 201612140005 | cut -d' ' -f1)" = 05 ] && echo pass)"
  fi

  # ---- g-identical-restart: A's new order at desk 8 made with its answer
  # lost; B places the identical order, marked printed; A's 不再等待 finds
  # both; A killed and started: the card names both orders with their
  # print marks
  if held_case g-identical; then
  local submit=/order/submitOrderByEnt.action d0 ids sid staff_order session start
  "$BUILD/qr-image" "http://m.example.com/d?entId=E1001&deskNum=D208" "$work/desk8-sticker.png"
  desk8() { sim_state | jq '[.orderStores["E1001"].orders[] | select((.orderId | startswith("2016") | not) and .deskNo == "8")] | length'; }
  d0=$(desk8)
  staff_again
  boss_with "$work/desk8-sticker.png"
  clear_requests
  click 62 510           # 点菜: desk 8's sticker
  wait_until -n 100 answered_by boss /order/queryEntDishMenus.action || { shot boss-g-identical-no-menu; fail "点菜 at desk 8 did not open the menu"; }
  sleep 1.5
  click 94 215           # 土笋冻
  click 313 638 1.5      # 选好了
  clear_requests
  sim_override "{\"path\": \"$submit\", \"loseReply\": \"timeout\", \"times\": 1}"
  t0=$(date +%s%N)
  click 320 640 0        # 提交订单: made, its answer never comes
  wait_until -n 100 test "$(desk8)" = $((d0 + 1)) || { shot boss-g-identical-not-made; fail "A's order at desk 8 was not made"; }
  on staff
  click_found 187 640 2.5   # the centre button: the scanner (no camera)
  click 187 568 2        # 扫不上？直接输入
  click 230 88 0.5       # 大厅's desk number
  xdotool type --delay 80 "8"
  click 187 404 2.5      # 入座: the menu for desk 8
  click 94 215 1.5       # 土笋冻
  click 313 638 2        # 选好了
  click 320 640 0        # 提交订单
  wait_until -n 100 answered_by staff "$submit" || fail "B's identical order at desk 8 was not made"
  sleep 1.5
  shot staff-g-identical-placed
  # B's order printed (its print mark, through B's session).
  staff_order=$(sim_requests | jq -r --arg p "$submit" '[.[] | select(.path == $p and .returnCode == "00")] | last | .sessionId' )
  session=$staff_order
  staff_order=$(sim_state | jq -r '[.orderStores["E1001"].orders[] | select((.orderId | startswith("2016") | not) and .deskNo == "8")] | max_by(.orderId) | .orderId')
  curl -s --data "orderId=$staff_order&orderStatus=05" "$base/s1/order/setPrint.action;jsessionid=$session" > /dev/null
  on boss
  stop_waiting "$t0" boss-g-identical
  sleep 2
  dump boss-g-identical-found
  sleep 5                # a passing message would be gone by now
  dump boss-g-identical-found-later
  said=$(read_dumps boss-g-identical stop1 stop2 stop3 stop4 found)
  local session_found stays
  session_found=$(sweep_py match 有2张相同的新订单 <(echo "$said") || echo "(missing)")
  # Whether it stays until read (on a card) or passes (a message).
  stays=$(sweep_py match 有2张相同的新订单 <(read_dumps boss-g-identical found-later) > /dev/null && echo "still shown 7 s later" || echo "gone 7 s later")
  kill -9 "$APP"
  wait "$APP" 2>/dev/null || true
  release_held "$submit"
  clear_requests
  MERCHANT_CAMERA_IMAGE="$work/desk8-sticker.png" start_device
  wait_until -n 150 answered_by boss /web/catering/getTodayCouponStatistics.action || fail "the boss home did not come back"
  sleep 3
  dump boss-g-identical-start
  sleep 4
  dump boss-g-identical-start-later
  start=$(read_dumps boss-g-identical start start-later; ocr_box boss-g-identical-start-later 30 120 345 560)
  close_card identical-read
  shot boss-g-identical-end
  local card printed unprinted
  card=$(sweep_py match 有2张相同的新订单 <(echo "$start") || echo "(missing)")
  printed=$(sweep_py match 已打印厨房单 <(echo "$start") || echo "(missing)")
  unprinted=$(sweep_py match 厨房单未打印 <(echo "$start") || echo "(missing)")
  case_result g-identical-restart "identical orders found in A's session after 不再等待, A killed and started: the card names both with their print marks" \
    "after 不再等待: $session_found, $stays; at the start: $card, $printed, $unprinted; desk 8's new orders $(( $(desk8) - d0 ))" \
    "$([[ $session_found != *missing* ]] && [[ $card != *missing* ]] && [[ $printed != *missing* ]] && [[ $unprinted != *missing* ]] && [ "$(( $(desk8) - d0 ))" = 2 ] && echo pass)"
  fi
}

# ---- the staff device shows its code; the boss scans it and grants it
on staff
start_device
sleep 1
swipe_left
swipe_left
click 187 557          # 立即体验: the staff authorisation code
code_url() {
  sim_state | jq -r --arg b "$base" '(.pendingAuths // {}) | to_entries | last
      | select(. != null) | "\($b)/sdm/wx/auth.html?from=lhmc?authId=\(.key)&regId=\(.value.regId)"'
}
wait_until test -n "$(code_url)" || fail "the staff device showed no authorisation code"
sleep 1
shot staff-1-code
"$BUILD/qr-image" "$(code_url)" "$work/staff-code.png"

on boss
MERCHANT_CAMERA_IMAGE="$work/staff-code.png" start_device
sleep 1
sign_in_boss
sleep 1.5
clear_requests
click 65 390           # 扫码授权: the camera sees the staff device's code
wait_answered /lhmc/authDeviceInfo.action || fail "the boss's scan did not find the staff device"
sleep 1.5
click 187 416 0.5      # the device's name
xdotool type --delay 40 "Cashier"
shot boss-1-authorise
click 187 502          # 授权登录
wait_answered /lhmc/authConfirm.action || fail "the boss did not grant the staff device"
sleep 1
click 187 496 1.5      # 确定: the boss home
on staff
wait_until -n 150 answered /wxLogin/deviceLogin.action || fail "the staff device did not sign in"
wait_until -n 100 answered /wpnq/registerLHMC.action "(.params.userAcount == \"E1001\") and (.params.alias == \"$(cat "$work/staff/device_identifier" | tr -d '-' | tr a-f A-F)\")" \
  || fail "the staff device did not register for pushes"
sleep 2
shot staff-2-home
echo "the staff device was authorised by the boss's scan and signed in"
if [ -n "${TWO_CASES:-}" ]; then
  held_cases
  case_report || fail "a case above failed"
  exit 0
fi

# ---- b-push: a change on one device reloads the other's order list
on staff
clear_requests
click 262 640          # the tab 订单
wait_until answered_by staff /order/queryOrderListByGroupStatus.action || fail "the staff device's order list did not load"
on boss
click 310 395          # 订单
wait_until answered_by boss /order/queryOrderListByGroupStatus.action || fail "the boss's order list did not load"
sleep 1.5
shot boss-2-orders
on staff
sleep 1
shot staff-3-orders
# Left alone, the staff device's list does not reload (so a reload below is
# the push's).
clear_requests
sleep 3
[ "$(sent_by staff /order/queryOrderListByGroupStatus.action)" = 0 ] || fail "the staff device's list reloads by itself without a change"
on boss
click 335 579          # 离店 of 大厅 - 3
wait_until answered_by boss /order/entRockOver.action '.params.orderId == "201612140006"' || fail "离店 of 大厅 - 3 was not sent"
seen="no reload"
wait_until -n 80 answered_by staff /order/queryOrderListByGroupStatus.action && seen="the staff list reloaded by itself"
on staff
sleep 1.5
shot staff-4-reloaded
case_result b-push-staff "the boss's 离店: the staff device's list reloads by itself" "$seen" \
  "$([ "$seen" = "the staff list reloaded by itself" ] && echo pass)"

# The other way: the staff device seats 大厅 - 5, the boss's list reloads.
clear_requests
on staff
click 335 343 2        # 入座 of 大厅 - 5: the desk screen
shot staff-5-desks
click 187 489          # 入座
wait_until answered_by staff /order/saveSeatInfo.action '.params.orderId == "201612140007"' || fail "the staff device did not seat 大厅 - 5"
seen="no reload"
wait_until -n 80 answered_by boss /order/queryOrderListByGroupStatus.action && seen="the boss's list reloaded by itself"
on boss
sleep 1.5
shot boss-3-reloaded
case_result b-push-boss "the staff device's 入座: the boss's list reloads by itself" "$seen" \
  "$([ "$seen" = "the boss's list reloaded by itself" ] && echo pass)"

# ---- e-stale: a detail acted on after the order changed unseen
on staff
sleep 1
click 187 93 1.5       # the list's search field
click 190 42 0.5       # the search screen's field
xdotool type --delay 60 "0001"
xdotool key --window "$WID" Return
sleep 2
clear_requests
click 150 150          # the first result: 201612140001
wait_until answered_by staff /order/queryOrderInfoToEnt.action '.params.orderId == "201612140001"' || fail "the staff device did not open the detail of 201612140001"
sleep 1.5
shot staff-6-detail
# Cancelled elsewhere, and this device is not told (a lost push).
order=$(sim_state | jq -c '.orderStores["E1001"].orders[] | select(.orderId == "201612140001") | .status = "10" | .cancelReason = "商户取消"')
curl -fsS -X POST --data "{\"order\": $order}" "$base/__sim/put-order" > /dev/null
clear_requests
click 355 42 1         # ⋮
shot staff-7-menu
click 290 123 1.5      # 取消订单: the question
shot staff-8-cancel-question
click 120 383 0        # 立即取消
wait_until sh -c "[ \"\$(curl -s '$base/__sim/requests' | jq -r '[.[] | select(.path == \"/order/entCancleOrder.action\")] | last | .returnCode // empty')\" != '' ]" \
  || fail "立即取消 was not sent"
sleep 0.3
dump staff-9-refused
refused=$(last_code /order/entCancleOrder.action)
reloaded=""
wait_until -n 50 answered_by staff /order/queryOrderInfoToEnt.action '.params.orderId == "201612140001"' && reloaded=" and the detail reloaded"
sleep 1.5
topng staff-9-refused
shot staff-10-reloaded
case_result e-stale "a stale detail's 取消订单 is refused (03) and reloads" "answered $refused$reloaded" \
  "$([ "$refused" = 03 ] && [ -n "$reloaded" ] && echo pass)"
click 15 42 1.5        # back to the search
click 15 42 1.5        # back to the list

# ---- d-soldout: a dish sold out while it waits in a cart
on staff
clear_requests
click 187 640 2.5      # the centre button: the scanner (no camera)
shot staff-11-scanner
click 187 568 2        # 扫不上？直接输入: the desk choice
click 230 88 0.5       # 大厅's desk number
xdotool type --delay 80 "3"
click 187 404 2.5      # 入座: the menu for desk 3
wait_until answered_by staff /order/queryEntDishMenus.action || fail "the staff device's menu did not load"
sleep 1
click 94 215 1.5       # 土笋冻
shot staff-12-cart

on boss
click 15 42 1.5        # back to the boss home
clear_requests
click 352 42           # 店铺管理
wait_until answered_by boss /web/catering/getStoreBaseInfo.action || fail "the store management did not load"
sleep 2
shot boss-4-store-management
click 187 237 2.5      # 菜品管理
shot boss-5-dishes
click 94 376           # 菜品沽清
wait_until answered_by boss /helpdesk/dishManage/querySoldOutDishes.action || fail "菜品沽清 did not open"
sleep 1.5
click 187 148          # 选择沽清菜品
wait_until answered_by boss /order/queryEntDishMenus.action || fail "the batch selection did not load"
sleep 1.5
click 94 215 0.5       # 土笋冻
click 313 638 2        # the bar's confirmation
click 187 638          # 确定
wait_until answered_by boss /helpdesk/dishManage/initDishesSoldOut.action '.params.dishId == "M003"' || fail "the boss did not sell out 土笋冻"
sleep 1
shot boss-4-sold-out

on staff
clear_requests
click 313 638 2        # 选好了
shot staff-13-confirm
click 320 640 0        # 提交订单
wait_until sh -c "curl -s '$base/__sim/requests' | jq -e 'any(.[]; .path == \"/order/submitOrderByEnt.action\" and .returnCode != null)' > /dev/null" \
  || fail "提交订单 was not sent"
sleep 0.3
dump staff-14-refused
code=$(last_code /order/submitOrderByEnt.action)
sleep 1
topng staff-14-refused
case_result d-soldout "an order holding a dish sold out meanwhile is refused" "answered $code" \
  "$([ "$code" != 00 ] && [ "$code" != 20 ] && [ "$code" != none ] && echo pass)"

# ---- a-removed: the device removed with its ordering screen open
click 15 42 1.5        # back to the menu, the dish still in the cart
shot staff-15-menu-with-cart
on boss
click 15 42 2          # back to 菜品管理
click 15 42 2          # back to 店铺管理
clear_requests
click 187 192          # 授权管理
wait_until answered_by boss /lhmc/authDeviceList.action || fail "授权管理 did not load the devices"
sleep 1.5
shot boss-5-devices
staff_id=$(tr -d '-' < "$work/staff/device_identifier" | tr a-f A-F)
row=$(sim_state | jq --arg d "$staff_id" '[.devices[] | select(.authorised and .entId == "E1001")] | map(.deviceId) | index($d)')
[ "$row" != null ] || fail "the staff device is not among the store's devices"
click 336 $((272 + row * ${DEVICE_ROW_HEIGHT:-68})) 1.5   # 踢出 of the staff device: the question
shot boss-6-remove-question
on staff
clear_requests
on boss
click 253 383          # 踢出
wait_until answered_by boss /lhmc/cancelAuth.action || fail "the boss did not remove the staff device"
on staff
signed_out=""
wait_until -n 100 answered /sdm/web/wx/authUrl.action && signed_out=1
sleep 2
dump staff-16-removed
# Clicks where the ordering screen's controls were: ←, 🔍 and 选好了.
clear_requests
click 15 42 0.5
click 340 42 0.5
click 313 638 1
dump staff-17-after-clicks
sent=$(sim_requests | jq '[.[] | select(.sessionId != null)] | length')
same=""
same_screen staff-16-removed staff-17-after-clicks && same=1
topng staff-16-removed
topng staff-17-after-clicks
crashed=""
device_alive staff || crashed="the program ended"
grep -q 'bad_weak_ptr\|uncaught' "$work/staff.app.log" && crashed="${crashed:+$crashed; }$(grep -m1 'bad_weak_ptr\|uncaught' "$work/staff.app.log")"
case_result a-removed "removed with its ordering screen open: the sign-in screen alone, no crash, old controls dead" \
  "$([ -n "$signed_out" ] && echo "signed out" || echo "not signed out"); ${crashed:-still running}; $([ -n "$same" ] && echo "the clicks changed nothing" || echo "the clicks changed the screen"); $sent session requests after" \
  "$([ -n "$signed_out" ] && [ -z "$crashed" ] && [ -n "$same" ] && [ "$sent" = 0 ] && echo pass)"

# ---- c-refused: the removed device's session and sign-in are refused
old=$(curl -s "$base/__sim/sessions" | jq -r --arg d "$staff_id" '[.[] | select(.deviceId == $d)] | last | .id')
list_code=$(curl -s --data "groupStatus=0&page=1" "$base/s1/order/queryOrderListByGroupStatus.action;jsessionid=$old" | jq -r .returnCode)
submit_code=$(curl -s --data-urlencode 'orderData={"orderSource":"3","orderType":1,"totalPrice":1800}' \
  --data-urlencode 'dishList=[{"dishId":"M001","num":1,"groupType":0,"attrCombo":"","dishPrice":1800,"subDishList":[],"dishType":0}]' \
  "$base/s1/order/submitOrderByEnt.action;jsessionid=$old" | jq -r .returnCode)
login_code=$(curl -s --data "deviceId=$staff_id&product=lhmc&entId=E1001" "$base/s1/wxLogin/deviceLogin.action" | jq -r .returnCode)
# Started again, the program stays signed out: it shows its code, no store.
on staff
stop "$APP"
clear_requests
start_device
wait_until -n 150 answered /sdm/web/wx/authUrl.action || fail "the staff device did not show its code after a restart"
sleep 2
shot staff-18-restarted
logins=$(sim_requests | jq '[.[] | select(.path == "/wxLogin/deviceLogin.action" and .returnCode == "00")] | length')
case_result c-refused "a removed device is refused: its session (111), its sign-in (-2)" \
  "order list $list_code, new order $submit_code, sign-in $login_code; restarted: $logins sign-ins" \
  "$([ "$list_code" = 111 ] && [ "$submit_code" = 111 ] && [ "$login_code" = -2 ] && [ "$logins" = 0 ] && echo pass)"

# Authorised again (the simulator's grant: the boss's camera keeps the
# first code's picture), the staff device signs in.
authorise_again() {
  clear_requests
  MERCHANT_STORE_SIM="$base" tools/sim-authorise.sh --device "$staff_id" E1001 Cashier > /dev/null
  wait_until -n 150 answered /wxLogin/deviceLogin.action || fail "the staff device was not authorised again"
  wait_until -n 100 answered_by staff /web/catering/getReturnCouponActivityInfo.action || fail "the staff home did not load"
  sleep 2
}

# ---- c-relogin: removed while it hears no pushes, the device finds out at
# its next request: "111", its silent sign-in refused, the sign-in screen
authorise_again
stop "$APP"
clear_requests
MERCHANT_PUSH_SERVICE="127.0.0.1:1" start_device
wait_until -n 150 answered_by staff /web/catering/getReturnCouponActivityInfo.action || fail "the staff device did not come back signed in"
sleep 2
on boss
click 15 42 2          # back to 店铺管理
clear_requests
click 187 192          # 授权管理
wait_until answered_by boss /lhmc/authDeviceList.action || fail "授权管理 did not load the devices again"
sleep 1.5
row=$(sim_state | jq --arg d "$staff_id" '[.devices[] | select(.authorised and .entId == "E1001")] | map(.deviceId) | index($d)')
[ "$row" != null ] || fail "the staff device is not among the store's devices again"
click 336 $((272 + row * ${DEVICE_ROW_HEIGHT:-68})) 1.5   # 踢出 of the staff device
click 253 383          # 踢出
wait_until answered_by boss /lhmc/cancelAuth.action || fail "the boss did not remove the staff device again"
on staff
# The log kept since before the removal: on a loaded machine a request of the
# device's own (a screen's reload) may come before the click and find out.
click 262 640          # the tab 订单: its list asked for with the ended session
relogin=""
wait_until -n 100 answered /sdm/web/wx/authUrl.action && relogin=1
sleep 2
shot staff-19-refused-at-next-request
# The first request of the device's sessions after the removal, and its answer.
first=$(sim_requests | jq -r --argjson ids "$(session_ids device)" '
  (map(.path == "/lhmc/cancelAuth.action") | index(true)) as $i
  | [.[($i // 0) + 1:][] | select(.sessionId as $s | $ids | index($s) != null)] | first // {} | "\(.path // "none") \(.returnCode // "none")"')
login_code=$(last_code /wxLogin/deviceLogin.action)
case_result c-relogin "removed unheard: its next request (111) and silent sign-in (-2) are refused, it signs out" \
  "next request $first, sign-in $login_code, $([ -n "$relogin" ] && echo "the sign-in screen" || echo "still signed in")" \
  "$([ "${first##* }" = 111 ] && [ "$login_code" = -2 ] && [ -n "$relogin" ] && echo pass)"
stop "$APP"
start_device
wait_until -n 150 answered /sdm/web/wx/authUrl.action || fail "the staff device did not show its code again"

# ---- e-coupon: both devices verify one coupon at the same moment
authorise_again
# Both verifications are held until both were sent.
curl -fsS -X POST --data '{"path": "/web/catering/useMarketingCouponsNewForReturnCoupon.action", "delayMs": 60000}' \
  "$base/__sim/override" > /dev/null
# A key of the coupon entry's keypad; TOP: the y of its first row.
coupon_key() { # key top
  local top=$2
  case "$1" in
    1) click 62 "$top" ;; 2) click 187 "$top" ;; 3) click 312 "$top" ;;
    4) click 62 $((top + 66)) ;; 5) click 187 $((top + 66)) ;; 6) click 312 $((top + 66)) ;;
    7) click 62 $((top + 133)) ;; 8) click 187 $((top + 133)) ;; 9) click 312 $((top + 133)) ;;
    0) click 187 $((top + 200)) ;; next) click 312 $((top + 200)) ;;
  esac
}
# The demo coupon code typed, queried, confirmed, desk 3 chosen and 确认验券
# sent (held by the simulator).
verify_coupon() { # device keypad-top confirm-y
  local d
  for d in 8 8 0 1 0 0 0 1 0 3; do coupon_key "$d" "$2"; done
  coupon_key next "$2"
  wait_until answered_by "$1" /web/catering/checkCoupons.action || fail "the $1 device did not query the coupon"
  sleep 1.5
  shot "$1-coupon-found"
  click 187 "$3"         # 确定(共1张)
  wait_until answered_by "$1" /web/catering/getRecommendWords.action || fail "the $1 device's desk verification did not open"
  sleep 1.5
  click 65 257           # the first common desk (3)
  sleep 0.5
  shot "$1-coupon-desk"
  click 187 354 0.5      # 确认验券
}
# The store's verification records, kept by the simulator.
verify_records() { sim_state | jq '[.. | objects | select(has("verifyRecords")) | .verifyRecords | length] | add // 0'; }
clear_requests
on boss
click 15 42 1.2        # back to 店铺管理
click 15 42 1.5        # back to the boss home
click 187 ${COUPON_TILE_Y:-510} 1.5   # 验券
verify_coupon boss 434 640
on staff
click 112 640 1.5      # the tab 验券
shot staff-20-coupon-entry
verify_coupon staff ${STAFF_KEYPAD_TOP:-385} ${STAFF_CONFIRM_Y:-640}
wait_until -n 100 test "$(requests_to /web/catering/useMarketingCouponsNewForReturnCoupon.action)" = 2 \
  || fail "the two verifications were not both sent"
records_before=$(verify_records)   # both held: nothing verified yet
curl -fsS -X POST --data '{}' "$base/__sim/release" > /dev/null
verify=/web/catering/useMarketingCouponsNewForReturnCoupon.action
wait_until test "$(sim_requests | jq --arg p $verify '[.[] | select(.path == $p and .returnCode != null)] | length')" = 2 \
  || fail "the verifications were not answered"
on staff; dump staff-21-verified
on boss; dump boss-7-verified
sleep 1.5
on staff; topng staff-21-verified
on boss; topng boss-7-verified
# Each device's answer; one verification record more.
answer_of() { # boss|staff
  sim_requests | jq -r --argjson ids "$(session_ids "$(kind_of "$1")")" --arg p $verify \
    '[.[] | select(.path == $p and (.sessionId as $s | $ids | index($s) != null)) | .returnCode] | join(",")'
}
boss_answer=$(answer_of boss) staff_answer=$(answer_of staff)
records=$(( $(verify_records) - records_before ))
case_result e-coupon "one coupon verified by both devices at once is verified once" \
  "boss $boss_answer, staff $staff_answer; $records verification recorded" \
  "$([ "$(printf '%s\n' "$boss_answer" "$staff_answer" | sort | tr '\n' ,)" = "00,03," ] && [ "$records" = 1 ] && echo pass)"

# ---- f-chooser: the picture chooser open on the staff device when the boss
# removes it
# Both programs started again (which device verified the coupon above is
# chance): the boss on its home, the staff device on its 返券.
on boss
stop "$APP"
clear_requests
start_device
wait_until -n 150 answered_by boss /web/catering/getTodayCouponStatistics.action || fail "the boss home did not come back"
sleep 1.5
shot boss-8-home-again
on staff
stop "$APP"
start_device
wait_until -n 150 answered_by staff /web/catering/getReturnCouponActivityInfo.action || fail "the staff home did not come back"
sleep 2
# 我的店铺 → 返券活动 → 推广到微官网 (the page's preview) → 编辑广告页 → the
# header picture: the file chooser (选择图片).
click_found 337 640 2        # the tab 我的店铺
shot staff-22-my-store
clear_requests
click_found 187 ${STAFF_ACTIVITY_ROW_Y:-300}   # 返券活动
wait_until answered_by staff /web/catering/getReturnCouponActivityInfo.action || fail "the staff device's 返券活动 did not load"
sleep 1.5
click_found 187 318          # 推广到微官网
wait_until answered_by staff /web/catering/getPreviewUrl.action || fail "the staff device's page preview did not load"
sleep 4
find_window || true
shot staff-23-preview
clear_requests
click_found 97 639           # 编辑广告页
wait_until answered_by staff /web/catering/getReturnCouponTemplate.action || fail "the staff device's page editor did not load"
# The page's pictures come from the simulator's mobile site: the header
# picture takes taps once it is drawn.
wait_until -n 100 sh -c "curl -s '$base/__sim/requests' | jq -e 'any(.[]; .path == \"/m/pictures/templates/T1-head.png\")' > /dev/null" \
  || fail "the staff device's page editor did not ask for its header picture"
sleep 2.5
find_window || true
shot staff-24-editor
click_found 187 150 0        # the header picture
wait_until -n 50 has_other_window || fail "the header picture opened no file chooser"
sleep 1
shot staff-25-chooser
on boss
remove_staff() { # from 店铺管理: 授权管理 → 踢出 of the staff device → 踢出
  clear_requests
  click 187 192          # 授权管理
  wait_until answered_by boss /lhmc/authDeviceList.action || fail "授权管理 did not load the devices"
  sleep 1.5
  row=$(sim_state | jq --arg d "$staff_id" '[.devices[] | select(.authorised and .entId == "E1001")] | map(.deviceId) | index($d)')
  [ "$row" != null ] || fail "the staff device is not among the store's devices"
  click 336 $((272 + row * ${DEVICE_ROW_HEIGHT:-68})) 1.5   # 踢出 of the staff device
  click 253 383          # 踢出
  wait_until answered_by boss /lhmc/cancelAuth.action || fail "the boss did not remove the staff device"
}
click 352 42           # 店铺管理
wait_until answered_by boss /web/catering/getStoreBaseInfo.action || { shot boss-9-no-store-management; fail "the store management did not load"; }
sleep 2
on staff
clear_requests
on boss
remove_staff
on staff
signed_out=""
wait_until -n 100 answered /sdm/web/wx/authUrl.action && signed_out=1
sleep 2
find_window || true
dump staff-26-removed
left=$(other_windows | tr '\n' ' ')
title=$(ocr_dump staff-26-removed | sed -n 1p)
topng staff-26-removed
crashed=""
device_alive staff || crashed="the program ended"
case_result f-chooser-removed "removed with the picture chooser open: the chooser closes, 员工登录 shows" \
  "$([ -n "$signed_out" ] && echo "signed out" || echo "not signed out"); ${crashed:-still running}; $([ -z "$left" ] && echo "no chooser" || echo "windows left: $left"); the title reads ${title:-nothing}" \
  "$([ -n "$signed_out" ] && [ -z "$crashed" ] && [ -z "$left" ] && [[ $title == *员工登录* ]] && echo pass)"
# Authorised again, the new session's tabs take clicks (a window modal
# chooser left behind would swallow them).
authorise_again
clear_requests
click_found 262 640          # the tab 订单
tabs=""
wait_until -n 50 answered_by staff /order/queryOrderListByGroupStatus.action && tabs="订单 loaded its list"
sleep 1.5
click_found 337 640 1.5      # the tab 我的店铺
dump staff-27-tabs
title=$(ocr_dump staff-27-tabs | sed -n 1p)
topng staff-27-tabs
case_result f-chooser-tabs "authorised again: the new session's tabs take clicks" \
  "${tabs:-订单 loaded nothing}; 我的店铺's title reads ${title:-nothing}" \
  "$([ -n "$tabs" ] && [[ $title == *我的店铺* ]] && echo pass)"

# ---- f-slow-unregister: removed while its unregistration is slow, and
# authorised again at once
# The simulator holds the push unregistration 3 s (and only then forgets the
# registration); the device, signed out by its removal, is authorised again
# as soon as it shows its code. Its registration must wait for the
# unregistration's answer, else the late unregistration wipes it and the
# store's pushes no longer reach the device. Last in the walk: the device is
# not removed again after it.
unregister=/wpnq/unRegisterClient.action
alias_id=$staff_id
curl -fsS -X POST --data "{\"path\": \"$unregister\", \"delayMs\": 3000}" "$base/__sim/override" > /dev/null
on boss
click 15 42 2          # back to 店铺管理
remove_staff
on staff
wait_until -n 100 answered /sdm/web/wx/authUrl.action || fail "the removed staff device did not show its code"
held=$(sim_requests | jq --arg p $unregister '[.[] | select(.path == $p and .returnCode == null)] | length')
MERCHANT_STORE_SIM="$base" tools/sim-authorise.sh --device "$staff_id" E1001 Cashier > /dev/null
# Every look at the log until the registration: was the unregistration
# answered before it came?
order=""
for _ in $(seq 150); do
  snapshot=$(sim_requests)
  if jq -e --arg a "$alias_id" 'any(.[]; .path == "/wpnq/registerLHMC.action" and .params.alias == $a)' <<< "$snapshot" > /dev/null; then
    if jq -e --arg p $unregister 'any(.[]; .path == $p and .returnCode != null)' <<< "$snapshot" > /dev/null; then
      order="after the unregistration's answer"
    else
      order="before the unregistration's answer"
    fi
    break
  fi
  sleep 0.1
done
curl -fsS -X POST --data "{\"path\": \"$unregister\", \"clear\": true}" "$base/__sim/override" > /dev/null
wait_until -n 100 answered_by staff /web/catering/getReturnCouponActivityInfo.action || fail "the staff home did not load after the quick authorisation"
sleep 4                # the late unregistration's time, were it after
registered=$(sim_state | jq --arg a "$alias_id" '[.push // {} | to_entries[] | select(.value.alias == $a)] | length')
find_window || true
shot staff-28-authorised-quickly
# A change on the boss's side (a remark of 201612140002 through the boss's
# session): the store's push goes to the devices registered; the staff
# device's order list reloads by itself.
clear_requests
click_found 262 640          # the tab 订单
wait_until -n 50 answered_by staff /order/queryOrderListByGroupStatus.action || fail "the staff device's order list did not load"
sleep 2
clear_requests
boss_session=$(curl -s "$base/__sim/sessions" | jq -r '[.[] | select(.kind == "boss" and (.expired | not))] | last | .id')
status=$(sim_state | jq -r '.orderStores["E1001"].orders[] | select(.orderId == "201612140002") | .status')
note_code=$(curl -s --data "orderId=201612140002&orderStatus=$status&note=少放辣&servingId=" \
  "$base/s1/order/addOrModifyOrderNotes.action;jsessionid=$boss_session" | jq -r .returnCode)
reached="no reload"
wait_until -n 80 answered_by staff /order/queryOrderListByGroupStatus.action && reached="the staff list reloaded by itself"
sleep 1.5
shot staff-29-push-reached
case_result f-slow-unregister "removed during a slow unregistration and authorised at once: registered after its answer, pushes reach it" \
  "unregistration held at the grant: $held; registration $order; $registered registration(s) kept; the boss's remark $note_code: $reached" \
  "$([ "$held" = 1 ] && [ "$order" = "after the unregistration's answer" ] && [ "$registered" -ge 1 ] && [ "$note_code" = 00 ] && [ "$reached" = "the staff list reloaded by itself" ] && echo pass)"

held_cases

for d in boss staff; do device_alive "$d" || case_result "alive-$d" "the $d program runs to the end" "it ended" fail; done
case_report || fail "a case above failed"
echo "PASS: two devices of one store on one simulator"
