#!/usr/bin/env bash
# Signs in as the demo boss by clicks and typing, on a virtual screen:
# welcome pages (swiped, then "立即体验"), the staff screen's boss button,
# the number typed and Ctrl+A pressed in that field (the program must still
# run), the SMS code typed, the sign-in button. The store simulator must see
# the boss log in and the boss home ask for today's figures.
#
# Then, as a user who closes the window and runs tools/run.sh again: the
# program and the simulator stop and start again on the same data directory
# and state file (the simulator on the same port); the boss home must come
# back signed in and get its figures (the request succeeds). Last, the program
# runs with MERCHANT_CAMERA_IMAGE showing the QR code of a staff device
# waiting for authorisation (made with build/qr-image); touching "扫码授权"
# must open the authorisation screen, which asks the simulator for the
# device (the request succeeds). Prints PASS when all of it held.
#
# With --orders first, it stops after the sign-in: it touches "订单" on the
# boss home and passes when the order list asked the simulator for page 1
# (tools/xvfb-orderlist-check.sh). With --detail first, it goes on from the
# list to the second order, whose detail shows side dishes and a set meal, and
# passes when the detail asked the simulator for it
# (tools/xvfb-orderdetail-check.sh). With --price first, it goes on from the
# boss home: tools/sim-push.sh sends a member's price-change request, the
# program asks the simulator for it and shows the price-change popup over the
# boss home; a click on the popup's decline button must send the answer
# (deal type 3), which the simulator takes (tools/xvfb-pricechange-check.sh).
# With --coupon first, it goes on from the boss home: "验券" opens the coupon
# entry, the demo coupon code 8801000103 is typed on its keypad, the query
# result offers the coupon (a net coupon, chosen in advance), confirm opens the
# desk verification, the first common desk is picked from the grid and
# confirm sends the verification; passes when the simulator accepted it and
# the receipt shows (tools/xvfb-checkcoupon-check.sh). With --ordering first,
# the camera sees the sticker of desk 3 (D203): "点菜" on the boss home opens
# the menu for that desk, two dishes are chosen (one with its attributes and a
# side dish) and submitted from the added-dishes confirmation with a double
# click; passes when the simulator took exactly that order, once, and the
# order search opened from the order list finds it
# (tools/xvfb-ordering-check.sh).
# With --report first, it goes on from the boss home: "统计" opens the
# statistics, whose pages 返券, 优惠券 and 订单 are switched and 返券 shown
# again, each loading its figures (tools/xvfb-report-check.sh).
# With --effect first, it goes on from the boss home: "统计" opens the
# statistics, its 返券 page is scrolled to its link rows and "效果统计" opens
# the coupon effect; its unused-count button opens the unused returned
# coupons; their next page is loaded, so "短信提醒" offers both choices, the
# first alone ticked; "发送" sends it (scope 1), and once more with the second
# choice tapped (scope 2); passes when the simulator took each reminder as
# shown and the program went back to the list (tools/xvfb-effect-check.sh).
# With --hours first, it goes on from the boss home to the store management
# screen and sets the business hours with the wheels
# (tools/xvfb-businesshours-check.sh).
# With --about first, it goes on from the boss home to the store management
# screen and its about screen, checks for an update and opens the user
# agreement (tools/xvfb-about-check.sh).
# With --return first, it goes on from the boss home: "返券" opens the
# return-coupon entry with the store's rules over the amount keypad, 480 is
# typed and confirmed, the returning screen lists the coupons it earns, the
# diner's number 13900001234 is typed on its keypad and sent; passes when the
# simulator accepted the send and the receipt shows
# (tools/xvfb-returncoupon-check.sh).
# With --adddishes first, it opens the same order detail, touches "加菜",
# chooses 土笋冻, double-clicks "提交订单" on the added-dishes confirmation and
# passes when the simulator was asked once to add the dish and the order
# detail takes clicks again (tools/xvfb-adddishes-check.sh).
# With --activity first, it goes on from the boss home to the store
# management screen and the activity settings, and sets the validity with the
# mouse wheel (tools/xvfb-activity-check.sh).
# With --promotion first, the program gets its addresses as tools/run.sh
# gives them, and it goes on from the activity settings to the promotion page
# (tools/xvfb-promotionroad-check.sh).
# With an argument, screenshots (PNG) go into that folder.
#
# Needs: a build in build/ (store-sim, merchant, qr-image), xvfb-run,
# xdotool, curl, jq; xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
while [ $# -gt 0 ]; do
  case $1 in
    --orders)    export SIGNIN_CHECK_ORDERS=1 ;;
    --detail)    export SIGNIN_CHECK_ORDERS=1 SIGNIN_CHECK_DETAIL=1 ;;
    --adddishes) export SIGNIN_CHECK_ORDERS=1 SIGNIN_CHECK_DETAIL=1 SIGNIN_CHECK_ADDDISHES=1 ;;
    --printers)  export SIGNIN_CHECK_ORDERS=1 SIGNIN_CHECK_PRINTERS=1 ;;
    --price)     export SIGNIN_CHECK_PRICE=1 ;;
    --ordering)  export SIGNIN_CHECK_ORDERING=1 ;;
    --coupon)    export SIGNIN_CHECK_COUPON=1 ;;
    --report)    export SIGNIN_CHECK_REPORT=1 ;;
    --effect)    export SIGNIN_CHECK_EFFECT=1 ;;
    --hours)     export SIGNIN_CHECK_HOURS=1 ;;
    --about)     export SIGNIN_CHECK_ABOUT=1 ;;
    --dishes)    export SIGNIN_CHECK_DISHES=1 ;;
    --texts)     export SIGNIN_CHECK_TEXTS=1 ;;
    --return)    export SIGNIN_CHECK_RETURN=1 ;;
    --activity)  export SIGNIN_CHECK_ACTIVITY=1 ;;
    --storeinfo) export SIGNIN_CHECK_STOREINFO=1 ;;
    --promotion) export SIGNIN_CHECK_PROMOTION=1 ;;
    *) break ;;
  esac
  shift
done
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant qr-image
SHOT_SIZE=375x667

# The data directory is fresh: the welcome pages show.
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS="58mm-Printer-1,58mm-Printer-2"
state="$MERCHANT_DATA_DIR/store-sim-state.json"

# Starts the simulator with the state file (on any free port the first time,
# then on the same port again, as tools/run.sh does).
start_store() {
  start_sim --state "$state"
  SIM_PORT=$port
  export MERCHANT_PUSH_SERVICE="127.0.0.1:$port" MERCHANT_APP_STORE_LOOKUP="$base/lookup?id=1000000000"
  if [ -n "${SIGNIN_CHECK_PROMOTION:-}" ]; then
    # Every address as tools/run.sh gives them (the port is not 8090).
    . tools/sim-addresses.sh
    sim_addresses "$base"
    # Every address setting of the build is among them.
    for var in $(grep -o 'MERCHANT_[A-Z_]*' Platform/Foundation/BuildSettings.h | sort -u); do
      case " $SIM_ADDRESSES_NOT_ADDRESSES " in *" $var "*) continue ;; esac
      case "${!var:-}" in *"127.0.0.1:$port"*) ;; *) echo "FAIL: tools/sim-addresses.sh gives $var no address of the simulator"; exit 1 ;; esac
    done
  fi
}
start_merchant() {
  start_app merchant
  sleep 1
}
# A key of the coupon entry's keypad (375 x 667): its keys are 124.7 x 66.2
# in four rows below the entry line; row centres 434, 500, 567, 634.
key() {
  case "$1" in
    1) click 62 434 ;; 2) click 187 434 ;; 3) click 312 434 ;;
    4) click 62 500 ;; 5) click 187 500 ;; 6) click 312 500 ;;
    7) click 62 567 ;; 8) click 187 567 ;; 9) click 312 567 ;;
    0) click 187 634 ;; next) click 312 634 ;;
  esac
}
# From the boss home, the store button at the right of its bar: 店铺管理.
open_store_management() {
  click 352 42
  wait_answered /web/catering/getStoreBaseInfo.action || { echo "FAIL: the store management screen did not load the store's settings"; exit 1; }
  sleep 1.5
  shot 6-store-management
}

if [ -n "${SIGNIN_CHECK_ORDERING:-}" ]; then
  # The camera sees the sticker of desk D203 of the demo store.
  "$BUILD/qr-image" "http://m.example.com/d?entId=E1001&deskNum=D203" "$work/desk-sticker.png"
  export MERCHANT_CAMERA_IMAGE="$work/desk-sticker.png"
fi
start_store
start_merchant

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
xdotool key --window "$WID" ctrl+a
sleep 1
if ! alive; then
  echo "FAIL: the program ended on Ctrl+A in the phone field"
  tail -n 5 "$work/app.log"
  exit 1
fi
click 165 159          # the SMS code
xdotool type --delay 60 123456
shot 4-boss-signin
click 187 236          # 登录

ok=""
wait_answered /lhmc/login.action && wait_answered /web/catering/getTodayCouponStatistics.action && ok=1
sleep 1
shot 5-boss-home
if [ -z "$ok" ]; then
  echo "FAIL: no boss login and boss home seen by the store simulator"
  exit 1
fi
echo "signed in as the demo boss (Ctrl+A in the phone field left the program running); the boss home loaded its figures"

if [ -n "${SIGNIN_CHECK_PRICE:-}" ]; then
  # The program listens on the push channel once it has its token.
  listening() { [ "$(curl -s "$base/__sim/push/devices" | jq 'length')" -gt 0 ] 2>/dev/null; }
  wait_until listening || true
  clear_requests
  tools/sim-push.sh "$base" price 201612140002 >/dev/null
  wait_answered /order/getEntMemberPrivilege.action || { echo "FAIL: the program did not ask for the price-change request"; exit 1; }
  sleep 1.5
  shot 6-price-change-popup
  # The popup (300 x 420) is centred in the 375 x 667 window; its decline
  # button is at the bottom left.
  click 115 511
  ok=""
  wait_answered /order/updateGrantStatus.action '.params.dealType == "3" and .params.orderId == "201612140002"' && ok=1
  sleep 1
  shot 7-price-change-declined
  if [ -z "$ok" ]; then
    echo "FAIL: the price-change popup did not answer from its decline button"
    sim_requests | jq -c '.[] | [.path, .returnCode]' | tail -n 10
    exit 1
  fi
  echo "PASS: tools/sim-push.sh sent a price-change request, the program showed the popup and declined it from there"
  exit 0
fi

if [ -n "${SIGNIN_CHECK_ORDERING:-}" ]; then
  click 62 510           # 点菜
  sleep 1.5
  shot 6-desk-choice
  sleep 2
  shot 7-menu
  click 94 143
  sleep 1
  shot 8-tap1
  click 187 178           # 大份
  click 187 258
  click 94 348
  shot 9-chosen
  click 187 638
  sleep 1
  click 94 215
  sleep 1
  shot 10-cart
  click 313 638
  sleep 1.5
  shot 11-confirm
  dclick 320 640 0.15    # 提交订单, double-clicked as a hurried user does
  shot 11b-submitting
  wait_answered /order/submitOrderByEnt.action || { echo "FAIL: the order was not submitted"; exit 1; }
  sleep 2
  shot 12-placed
  submits=$(sim_requests | jq 'map(select(.path == "/order/submitOrderByEnt.action")) | length')
  [ "$submits" = 1 ] || { echo "FAIL: a double click on 提交订单 sent $submits orders"; exit 1; }
  # What was sent: 沙茶面 大份|微辣 with one 加卤蛋, and 土笋冻, 41.50 in all,
  # for desk 3 (D203).
  sent=$(sim_requests | jq -c 'map(select(.path == "/order/submitOrderByEnt.action"))[-1].params')
  echo "$sent" | jq -e '(.orderData | fromjson | .deskId == "D203" and .totalPrice == 4150)
      and (.dishList | fromjson | map([.dishId, .num, .attrCombo, (.subDishList | map([.dishId, .num]))])
           == [["M001", 1, "大份|微辣", [["A001", 1]]], ["M003", 1, "", []]])' >/dev/null \
    || { echo "FAIL: the submitted order is not the one chosen: $sent"; exit 1; }
  orderNo=$(sim_state | jq -r '.orderStores["E1001"].orders[-1].orderNo')
  click 15 42            # back to the boss home
  sleep 1.5
  clear_requests
  click 310 395          # 订单
  wait_answered /order/queryOrderListByGroupStatus.action || { echo "FAIL: the order list did not load"; exit 1; }
  sleep 1.5
  shot 13-order-list
  click 187 93           # the list's search field
  sleep 1
  click 190 42           # the search screen's field
  xdotool type --delay 60 "${orderNo: -4}"   # the search takes up to 4 characters
  xdotool key --window "$WID" Return
  wait_answered /order/queryOrderListByUserPhone.action || { echo "FAIL: the order search did not run"; exit 1; }
  sleep 1.5
  shot 14-order-search
  # The search the program sent, sent again with its session: the answer
  # lists the new order.
  search=$(sim_requests | jq -c 'map(select(.path == "/order/queryOrderListByUserPhone.action"))[-1]')
  found=$(curl -s -H "Cookie: $(echo "$search" | jq -r .cookie)" --data-urlencode "searchNum=$(echo "$search" | jq -r .params.searchNum)" \
      "$base$(echo "$search" | jq -r .target)")
  echo "$found" | jq -e --arg no "$orderNo" '[.. | objects | select(.orderNo? == $no)] | length > 0' >/dev/null \
    || { echo "FAIL: the order search does not find order $orderNo: $(echo "$found" | head -c 300)"; exit 1; }
  echo "PASS: the demo boss ordered two dishes for desk 3 from the scanned sticker; order $orderNo was placed, and the order search from the order list finds it"
  exit 0
fi

if [ -n "${SIGNIN_CHECK_ABOUT:-}" ]; then
  . tools/xvfb-about-steps.sh
  exit $?
fi

if [ -n "${SIGNIN_CHECK_HOURS:-}" ]; then
  . tools/xvfb-businesshours-steps.sh
  exit $?
fi

if [ -n "${SIGNIN_CHECK_ACTIVITY:-}" ]; then
  . tools/xvfb-activity-steps.sh
  exit $?
fi

if [ -n "${SIGNIN_CHECK_STOREINFO:-}" ]; then
  . tools/xvfb-storeinfo-steps.sh
  exit $?
fi

if [ -n "${SIGNIN_CHECK_PROMOTION:-}" ]; then
  . tools/xvfb-promotionroad-steps.sh
  exit $?
fi

if [ -n "${SIGNIN_CHECK_TEXTS:-}" ]; then
  . tools/xvfb-cuttexts-steps.sh
  exit $?
fi

if [ -n "${SIGNIN_CHECK_DISHES:-}" ]; then
  . tools/xvfb-dishmain-steps.sh
  exit $?
fi

if [ -n "${SIGNIN_CHECK_COUPON:-}" ]; then
  click 187 ${COUPON_TILE_Y:-510}   # 验券
  sleep 1
  shot 6-check-coupon-entry
  for d in 8 8 0 1 0 0 0 1 0 3; do key "$d"; done
  shot 7-check-coupon-typed
  key next
  wait_answered /web/catering/checkCoupons.action || { echo "FAIL: the typed code was not queried"; exit 1; }
  sleep 1.5
  shot 8-coupon-query-result
  click 187 640          # 确定(共1张)
  wait_answered /web/catering/getRecommendWords.action || { echo "FAIL: the desk verification did not open"; exit 1; }
  sleep 1.5
  shot 9-desk-verification
  click 65 257           # the first common desk (3, a hall desk)
  sleep 0.5
  dclick 187 354 0.15    # 确认验券, double-clicked as a hurried user does
  ok=""
  wait_answered /web/catering/useMarketingCouponsNewForReturnCoupon.action && ok=1
  sleep 1.5
  shot 10-receipt
  if [ -z "$ok" ]; then
    echo "FAIL: the verification was not accepted by the store simulator"
    show_requests
    exit 1
  fi
  verifications=$(sim_requests | jq 'map(select(.path == "/web/catering/useMarketingCouponsNewForReturnCoupon.action")) | length')
  [ "$verifications" = 1 ] || { echo "FAIL: a double click on 确认验券 sent $verifications verifications"; exit 1; }
  echo "PASS: the demo boss checked the demo coupon code 8801000103 from the boss home at desk 3"
  exit 0
fi

if [ -n "${SIGNIN_CHECK_REPORT:-}" ]; then
  # How many statistics requests of a kind the simulator answered with "00".
  answered_count() { # path [couponType]
    sim_requests | jq --arg p "$1" --arg t "${2:-}" \
      '[.[] | select(.path == $p and .returnCode == "00" and ($t == "" or .params.couponType == $t))] | length'
  }
  at_least() { # count path [couponType]
    [ "$(answered_count "$2" "${3:-}")" -ge "$1" ] 2>/dev/null
  }
  wait_count() { wait_until at_least "$@"; }
  stats=/web/catering/getBossStatistics.action
  click 187 395          # 统计
  wait_count 1 "$stats" 2 || { echo "FAIL: the statistics did not load the return-coupon page"; exit 1; }
  sleep 1.5
  shot 6-report-return-coupons
  # The tab bar (3 tabs of 125 points) stands right below the navigation bar.
  click 187 86           # 优惠券
  wait_count 1 "$stats" 1 || { echo "FAIL: the coupon page did not load"; exit 1; }
  sleep 1.5
  shot 7-report-coupons
  click 312 86           # 订单
  wait_count 1 /web/catering/getOrderStatistics.action || { echo "FAIL: the order page did not load"; exit 1; }
  sleep 1.5
  shot 8-report-orders
  click 62 86            # 返券 again: it loads again
  wait_count 2 "$stats" 2 || { echo "FAIL: coming back to 返券 did not reload it"; exit 1; }
  sleep 1.5
  shot 9-report-return-coupons-again
  alive || { echo "FAIL: the program ended"; exit 1; }
  echo "PASS: the demo boss opened 统计 and switched 返券, 优惠券, 订单 and back, each page loading its figures"
  exit 0
fi

if [ -n "${SIGNIN_CHECK_EFFECT:-}" ]; then
  click 187 395          # 统计
  wait_answered /web/catering/getBossStatistics.action || { echo "FAIL: the statistics did not load"; exit 1; }
  sleep 1.5
  # The page's link rows stand below its charts: wheel down to the end.
  xdotool mousemove --window "$WID" 187 400
  for _ in $(seq 30); do xdotool click 5; sleep 0.03; done
  sleep 1
  shot 6-report-links
  click 187 ${EFFECT_ROW_Y:-601}  # 效果统计, the first of the two last rows
  wait_answered /web/catering/returnCouponEffectStatistics.action || { echo "FAIL: the coupon effect did not open"; exit 1; }
  sleep 1.5
  shot 7-coupon-effect
  click 187 ${SURPLUS_Y:-485}     # 还有n张返券尚未使用
  wait_answered /web/catering/getNotUsedReturnCouponList.action || { echo "FAIL: the unused coupons did not open"; exit 1; }
  sleep 1.5
  shot 8-unused-coupons
  # The first page expires within 3 days; the next one, pulled up past the
  # list's end, brings coupons of 4 to 7 days: the reminder offers both.
  xdotool mousemove --window "$WID" 187 400
  for _ in $(seq 40); do xdotool click 5; sleep 0.03; done
  sleep 1
  shot 8a-unused-coupons-end
  xdotool mousemove --window "$WID" 187 600 mousedown 1   # a slow finger pull past the end
  for y in $(seq 600 -25 250); do xdotool mousemove --window "$WID" 187 "$y"; sleep 0.03; done
  sleep 0.4
  xdotool mouseup 1
  wait_answered /web/catering/getNotUsedReturnCouponList.action '.params.startIndex == "11"' \
    || { echo "FAIL: the next page of unused coupons was not asked for"; show_requests; exit 1; }
  sleep 1.5
  shot 8b-unused-coupons-next-page
  click 335 42           # 短信提醒, at the right of the navigation bar
  sleep 1.5
  shot 9-reminder        # two choices, only the first ticked
  click 187 ${SEND_Y:-321}        # 发送, below the two choices, with no choice tapped
  ok=""
  wait_answered /web/catering/remindReturnCouponEnd.action '.params.remindScope == "1"' && ok=1
  sleep ${SENT_SHOT_DELAY:-0.3}
  shot 10-reminder-sent
  sleep 1.5
  shot 11-back-to-the-list
  if [ -z "$ok" ]; then
    echo "FAIL: the simulator took no reminder of the first choice (remindScope 1)"
    show_requests
    exit 1
  fi
  # Again, the second choice tapped: it alone is ticked, and it is what is sent.
  clear_requests
  click 335 42           # 短信提醒
  sleep 1.5
  click 187 ${SECOND_CHOICE_Y:-224}   # 7天内返券将要过期的客户
  sleep 0.8
  shot 12-reminder-second-choice
  click 187 ${SEND_Y:-321}
  ok=""
  wait_answered /web/catering/remindReturnCouponEnd.action '.params.remindScope == "2"' && ok=1
  sleep 2
  shot 13-back-to-the-list-again
  if [ -z "$ok" ] || [ "$(sim_requests | jq '[.[] | select(.path == "/web/catering/remindReturnCouponEnd.action")] | length')" != 1 ]; then
    echo "FAIL: the simulator did not take exactly one reminder of the second choice (remindScope 2)"
    show_requests
    exit 1
  fi
  alive || { echo "FAIL: the program ended"; exit 1; }
  echo "PASS: the demo boss went from 统计 to the coupon effect, to the unused returned coupons, and sent a reminder of the choice ticked at first (3 days), then of the one tapped (7 days)"
  exit 0
fi

if [ -n "${SIGNIN_CHECK_RETURN:-}" ]; then
  clear_requests
  click 303 ${COUPON_TILE_Y:-510}   # 返券
  wait_answered /web/catering/getReturnCouponActivityInfo.action || { echo "FAIL: the entry did not fetch the activity"; exit 1; }
  sleep 1.5
  shot 6-return-coupon-entry
  # The amount keypad and the mobile-number keypad lie where the coupon
  # entry's does.
  for d in 4 8 0; do key "$d"; done
  shot 7-return-amount-typed
  key next
  sleep 1.5
  shot 8-returning-lines
  for d in 1 3 9 0 0 0 0 1 2 3 4; do key "$d"; done
  shot 9-returning-phone-typed
  key next
  ok=""
  wait_answered /web/catering/uploadCouponRuleRecord.action '.params.consumeAmount == "480"
      and ((.params.params | fromjson).data | length) == 1
      and ((.params.params | fromjson).data[0].linkman_tel == "13900001234")' && ok=1
  sleep 1.5
  shot 10-return-receipt
  if [ -z "$ok" ]; then
    echo "FAIL: the returned coupons were not accepted by the store simulator"
    show_requests
    exit 1
  fi
  echo "PASS: the demo boss returned the coupons for 480 to 13900001234 from the boss home"
  exit 0
fi

if [ -n "${SIGNIN_CHECK_ORDERS:-}" ]; then
  click 310 395          # 订单
  asked() { sim_requests | jq -e --arg p "$1" 'any(.[]; .path == $p)' >/dev/null 2>&1; }
  ok=""
  wait_until asked /order/queryOrderListByGroupStatus.action && ok=1
  sleep 1.5
  shot 6-order-list
  if [ -z "$ok" ]; then
    echo "FAIL: the order list did not ask the store simulator for orders"
    exit 1
  fi
  if [ -n "${SIGNIN_CHECK_PRINTERS:-}" ]; then
    . tools/xvfb-printers-steps.sh
    exit $?
  fi
  if [ -z "${SIGNIN_CHECK_DETAIL:-}" ]; then
    echo "PASS: the demo boss opened the order list from the boss home and it asked for the orders"
    exit 0
  fi
  # The number of detail requests that carried the order id.
  details_of() {
    sim_requests | python3 -c '
import json, sys
log = json.load(sys.stdin)
log = log.get("requests", log) if isinstance(log, dict) else log
print(sum(1 for r in log if r.get("path") == "/order/queryOrderInfoToEnt.action"
          and r.get("params", {}).get("orderId") == sys.argv[1]))' "$1"
  }
  detail_asked() { [ "$(details_of "$1")" -gt 0 ]; }
  wait_detail() { wait_until detail_asked "$1"; }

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
  if [ -n "${SIGNIN_CHECK_ADDDISHES:-}" ]; then
    clear_requests
    click 312 640 2        # 加菜 in the detail's bottom bar: the menu for the order
    shot 8-add-menu
    click 94 215           # 土笋冻
    click 313 638 1.5      # 选好了
    shot 9-added-dishes
    dclick 320 640 0.15    # 提交订单, double-clicked as a hurried user does
    shot 10-submitting
    wait_answered /helpdesk/order/addDishToOrderByEnt.action '.params.orderId == "201612140006"' \
      || { echo "FAIL: the dishes were not added"; exit 1; }
    sleep 2.5
    shot 11-back-on-the-detail
    adds=$(sim_requests | jq 'map(select(.path == "/helpdesk/order/addDishToOrderByEnt.action")) | length')
    [ "$adds" = 1 ] || { echo "FAIL: a double click on 提交订单 sent $adds requests to add the dishes"; exit 1; }
    # No HUD is left over the detail: "加菜" takes a click again and its
    # menu loads. (The detail shown is the simulator's fixed reply.)
    clear_requests
    click 312 640
    wait_answered /order/queryEntDishMenus.action || { echo "FAIL: the order detail took no click after the dishes were added"; exit 1; }
    sleep 1.5
    shot 12-detail-usable
    echo "PASS: 土笋冻 was added to order 201612140006 from its detail with a double click on 提交订单, once, and the detail took clicks again"
    exit 0
  fi
  xdotool mousemove --window "$WID" 187 400
  for _ in $(seq 6); do xdotool click 5; sleep 0.05; done
  sleep 1
  shot 8-order-detail-side-dishes-end
  echo "PASS: the order detail (side dishes and a set meal) opened from the order list and asked for the order"
  exit 0
fi

# ---- the window closed and tools/run.sh run again on the same data directory
stop "$APP"
stop "$SIM"
start_store
# A staff device waits for authorisation: its QR code is the camera's picture.
qr_url=$(curl -fsS -X POST --data "deviceId=0123456789ABCDEF0123456789ABCDEF&regId=abcdef0123&deviceModel=iPhone" \
  "$base/sdm/web/wx/authUrl.action" | jq -r '.qrUrl // empty')
[ -n "$qr_url" ] || { echo "FAIL: the simulator gave no authorisation URL"; exit 1; }
"$BUILD/qr-image" "$qr_url" "$work/staff-qr.png"
export MERCHANT_CAMERA_IMAGE="$work/staff-qr.png"
clear_requests
start_merchant
ok=""
wait_answered /web/catering/getTodayCouponStatistics.action && ok=1
sleep 1.5
shot 7-boss-home-after-restart
if [ -z "$ok" ]; then
  echo "FAIL: after the restart the boss home did not get its figures from the store simulator"
  sim_requests | jq -c '.[] | [.path, .returnCode]' | head -n 20
  exit 1
fi
echo "after a restart on the same data directory the boss home got its figures again"

# ---- scanning the staff device's code with the camera picture
click 65 390           # 扫码授权
ok=""
wait_answered /lhmc/authDeviceInfo.action && ok=1
sleep 1.5
shot 8-authorisation
if [ -z "$ok" ] || ! alive; then
  echo "FAIL: scanning the staff device's QR picture did not open the authorisation screen"
  exit 1
fi
echo "PASS: signed in, survived Ctrl+A, came back signed in after a restart, and the scanned staff QR opened the authorisation screen"
