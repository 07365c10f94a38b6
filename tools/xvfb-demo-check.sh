#!/usr/bin/env bash
# The demo store as a newcomer walks it, by clicks and typing on a virtual
# screen, with the store simulator keeping its state as tools/run.sh has it:
#
# - signs in as the demo boss of E1001; the boss home's figures of today, the
#   statistics and today's summary, the store management's balance row and
#   the account journal must agree (the simulator's answers to the program's
#   own requests are compared; the screens are in the screenshots);
# - 店铺管理 → 菜品管理 → 菜品沽清 → 添加: a dish (土笋冻) is sold out from
#   the batch selection; table-side ordering's menu then has it sold out;
# - the program and the simulator stop and start again on the same data
#   directory: the stored session signs in silently, and 企业资料 saves a new
#   store name (the plain update carries the session cookie of the last run).
#
# Prints PASS when all of it held. With an argument, screenshots (PNG) go
# into that folder; look at them.
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool, curl,
# jq; xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667
export MERCHANT_BLUETOOTH=simulated
state="$MERCHANT_DATA_DIR/store-sim-state.json"

start_store() {
  start_sim --state "$state"
  SIM_PORT=$port
  export MERCHANT_PUSH_SERVICE="127.0.0.1:$port" MERCHANT_APP_STORE_LOOKUP="$base/lookup?id=1000000000"
}
# The session the program signed in with, as the simulator saw it.
session() { sim_requests | jq -r '[.[] | select(.sessionId != null) | .sessionId] | last // empty'; }
# A request of the program's store server sent again with its session.
ask() { # path [form]
  curl -fsS --data "${2:-}" "$base/s1$1;jsessionid=$(session)"
}

start_store
start_app merchant
sleep 1
swipe_left
swipe_left
click 187 557          # 立即体验
sleep 1.5
click 187 573          # 老板登录
sleep 1
click 220 109          # the number
xdotool type --delay 60 13800000001
click 165 159          # the SMS code
xdotool type --delay 60 123456
click 187 236          # 登录
wait_answered /web/catering/getTodayCouponStatistics.action || { echo "FAIL: no boss home"; exit 1; }
sleep 2
shot 1-boss-home

# ---- today's figures and the balance, one state behind every screen
brief=$(ask /web/catering/getTodayCouponStatistics.action)
sum=$(ask /web/catering/getTodaySum.action)
stats=$(ask /web/catering/getOrderStatistics.action)
jq -e -n --argjson b "$brief" --argjson s "$sum" --argjson o "$stats" '
    $b.orderCount == $s.orderDetail.orderCount and $b.orderCount == $o.todayOrderCount
    and ($b.consumeAmountByFen | tonumber) == $s.orderDetail.totalExpanseByFen
    and ($b.consumeAmountByFen | tonumber) == ($o.todayConsumeAmountByFen | tonumber)
    and $b.returnCouponSendNum == $s.returnCouponDetail.sendNum
    and $b.couponVerifyNum == $s.couponDetail.verifyNum' >/dev/null \
  || { echo "FAIL: today's figures disagree: brief $brief; summary $sum; statistics $stats"; exit 1; }
echo "today: $(echo "$brief" | jq -r '"\(.orderCount) orders, \(.consumeAmountByFen) fen"') on the boss home, in the statistics and in today's summary"

clear_requests
click 187 395          # 统计
wait_answered /web/catering/getBossStatistics.action || { echo "FAIL: the statistics did not load"; exit 1; }
click 312 86           # 订单
wait_answered /web/catering/getOrderStatistics.action || { echo "FAIL: the order statistics did not load"; exit 1; }
sleep 1.5
shot 2-statistics-orders
click 15 42            # back to the boss home
sleep 1.5

clear_requests
click 352 42           # 店铺管理
wait_answered /order/queryAccountJournal.action || { echo "FAIL: the store management asked for no balance"; exit 1; }
sleep 1.5
shot 3-store-management
balance=$(ask /order/queryAccountJournal.action "entId=E1001&page=1" | jq -r .currentAmount)
journal=$(ask /order/queryAccountJournalNew.action "page=1" | jq -r .currentAccountAmount)
[ "$balance" = "$journal" ] || { echo "FAIL: the balance row has $balance fen, the journal $journal"; exit 1; }
click 187 ${BALANCE_ROW_Y:-462}   # 账户余额
wait_answered /order/queryAccountJournalNew.action || { echo "FAIL: the account journal did not open"; shot 4-no-journal; exit 1; }
sleep 1.5
shot 4-account-journal
echo "balance: $balance fen in the store management and in the account journal"
click 15 42            # back to the store management
sleep 1.2

# ---- a dish sold out from the back office is sold out at the table
clear_requests
click 187 ${DISH_ROW_Y:-237}   # 菜品管理
sleep 1.2
shot 5-dish-main
click ${SOLDOUT_X:-94} ${SOLDOUT_Y:-376}   # 菜品沽清
wait_answered /helpdesk/dishManage/querySoldOutDishes.action || { echo "FAIL: 菜品沽清 did not open"; exit 1; }
sleep 1.5
shot 6-sold-out-list
click 187 148          # 选择沽清菜品: the batch selection of the dishes to sell out
wait_answered /order/queryEntDishMenus.action || { echo "FAIL: the batch selection did not load the menu"; exit 1; }
sleep 1.5
shot 7-choose-sold-out
click ${DISH_X:-94} ${DISH_Y:-215}  # 土笋冻, in the first group
sleep 0.5
shot 8-ticked
click 313 638          # the bar's confirmation
sleep 1.5
shot 9-confirm
click ${CONFIRM_X:-187} ${CONFIRM_Y:-638}   # 确定
wait_answered /helpdesk/dishManage/initDishesSoldOut.action '.params.dishId == "M003"' \
  || { echo "FAIL: the simulator sold out no 土笋冻"; show_requests 8; exit 1; }
sleep 1.5
shot 10-sold-out
ask /order/queryEntDishMenus.action "entId=E1001" | jq -e '(.soldOutDishes | any(.dishId == "M003")) and (.allDishJa | all(.dishId != "M003"))' >/dev/null \
  || { echo "FAIL: table-side ordering does not have 土笋冻 sold out"; exit 1; }
echo "土笋冻 was sold out from 菜品沽清 and is sold out on the table-side menu"

# ---- the window closed and tools/run.sh run again on the same data directory
stop "$APP"
stop "$SIM"
start_store
clear_requests
start_app merchant
wait_answered /web/catering/getTodayCouponStatistics.action || { echo "FAIL: no silent sign-in after the restart"; exit 1; }
sleep 2
shot 11-boss-home-after-restart
. tools/xvfb-storeinfo-steps.sh
