#!/usr/bin/env bash
# The demo store as a newcomer walks it, by clicks and typing on a virtual
# screen, with the store simulator keeping its state as tools/run.sh has it:
#
# - signs in as the demo boss of E1001; the boss home's figures of today, the
#   statistics and today's summary, the store management's balance row and
#   the account journal must agree (the simulator's answers to the program's
#   own requests are compared; the screens are in the screenshots);
# - 返券 on the boss home: coupons for 480 are returned to a diner, and the
#   boss home, today's summary (and 今日汇总 of the store's staff device,
#   build/employee-report) count them;
# - 账户余额 → 提现历史: the journal's withdrawals are the ones listed;
# - 店铺管理 → 菜品管理 → 菜品沽清 → 选择沽清菜品: a dish (土笋冻) is sold
#   out from the batch selection; table-side ordering's menu then has it sold
#   out;
# - 菜品分类 → 凉菜 → 更换类别: 皮蛋豆腐 moves to 热菜, where table-side
#   ordering's menu then lists it;
# - 新菜上架: a dish is added to 凉菜, and ordered at desk 3 (the camera sees
#   its sticker) from 点菜 on the boss home;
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
need store-sim merchant qr-image employee-report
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

# The camera sees the sticker of desk 3 (D203) when 点菜 asks for a desk.
"$BUILD/qr-image" "http://m.example.com/d?entId=E1001&deskNum=D203" "$work/desk-sticker.png"
export MERCHANT_CAMERA_IMAGE="$work/desk-sticker.png"
start_store
start_app merchant
sleep 1
sign_in_boss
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

# ---- returned coupons: 返券 on the boss home and in 今日汇总 follow the records
# The keypad of the return-coupon entry (amount, then the diner's number).
key() {
  case "$1" in
    1) click 62 434 ;; 2) click 187 434 ;; 3) click 312 434 ;;
    4) click 62 500 ;; 5) click 187 500 ;; 6) click 312 500 ;;
    7) click 62 567 ;; 8) click 187 567 ;; 9) click 312 567 ;;
    0) click 187 634 ;; next) click 312 634 ;;
  esac
}
returned_before=$(echo "$brief" | jq .returnCouponSendNum)
clear_requests
click 303 510          # 返券
wait_answered /web/catering/getReturnCouponActivityInfo.action || fail "the return-coupon entry did not open"
sleep 1.5
for d in 4 8 0; do key "$d"; done
key next
sleep 1.5
for d in 1 3 9 0 0 0 0 1 2 3 4; do key "$d"; done
key next
wait_answered /web/catering/uploadCouponRuleRecord.action '.params.consumeAmount == "480"' \
  || fail "the coupons for 480 were not returned"
returned=$(sim_requests | jq '[.[] | select(.path == "/web/catering/uploadCouponRuleRecord.action")][-1].params.params
    | fromjson | [.data[].count | tonumber] | add')
sleep 1.5
shot 1a-coupons-returned
clear_requests
click 187 380 1.5      # 继续返券
click 15 42            # back to the boss home, which asks for today's figures again
wait_answered /web/catering/getTodayCouponStatistics.action || fail "the boss home did not ask for today's figures again"
sleep 1.5
shot 1b-boss-home-after-returning
expected=$((returned_before + returned))
brief=$(ask /web/catering/getTodayCouponStatistics.action)
sum=$(ask /web/catering/getTodaySum.action)
list=$(ask /web/catering/getTodaySummaryDetail.action "type=1")
jq -e -n --argjson b "$brief" --argjson s "$sum" --argjson l "$list" --argjson e "$expected" '
    $b.returnCouponSendNum == $e and $s.returnCouponDetail.sendNum == $e
    and ([$l.data.returnCouponData[].couponCount] | add // 0) == $e' >/dev/null \
  || fail "返券 does not follow the $returned coupons returned (before $returned_before): brief $brief; summary $sum; list $list"
echo "返券: $returned_before, then $expected after returning $returned coupons, on the boss home and in today's summary and its list"

# 今日汇总 as the store's staff device shows it (build/employee-report, its
# own data directory), on the same simulator.
stop "$APP"
boss_data=$MERCHANT_DATA_DIR
export MERCHANT_DATA_DIR="$work/staff"
mkdir -p -m 700 "$MERCHANT_DATA_DIR"
echo "5A1F0C7E-2B9D-4E6F-8A3C-1D2E4F5A6B7C" > "$MERCHANT_DATA_DIR/device_identifier" # the demo staff device
clear_requests
start_app employee-report
wait_answered /web/catering/getTodaySum.action || fail "今日汇总 did not load"
sleep 1.5
shot 1c-today-summary
staff_sum=$(curl -fsS -X POST "$base$(sim_requests | jq -r 'map(select(.path == "/web/catering/getTodaySum.action"))[-1].target')")
[ "$(echo "$staff_sum" | jq .returnCouponDetail.sendNum)" = "$expected" ] \
  || fail "今日汇总 has not the $expected returned coupons: $staff_sum"
click 94 297           # 返券, at the left of the first row: today's returned coupons
wait_answered /web/catering/getTodaySummaryDetail.action '.params.type == "1"' || fail "the returned coupons' list did not load"
sleep 1.5
shot 1d-today-returned-list
echo "今日汇总 shows $expected returned coupons, the boss home's figure"
stop "$APP"
export MERCHANT_DATA_DIR="$boss_data"
clear_requests
start_app merchant
wait_answered /web/catering/getTodayCouponStatistics.action || fail "no silent sign-in after 今日汇总"
sleep 2

clear_requests
click 187 395          # 统计
wait_answered /web/catering/getBossStatistics.action || { echo "FAIL: the statistics did not load"; exit 1; }
sleep 1.5
asked=$(sim_requests | jq '[.[] | select(.path == "/web/catering/getBossStatistics.action")] | length')
[ "$asked" = 1 ] || fail "opening 统计 asked for the boss statistics $asked times"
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

# The journal's withdrawals are the ones 提现历史 lists: every page of each.
click 335 42 0         # 提现历史, at the right of the navigation bar
wait_answered /order/querySettleHistoryForEnt.action '.params.page == "1"' || fail "提现历史 did not ask for the withdrawals"
sleep 1.5
shot 4a-withdrawals
journal_out=$(for page in $(seq 1 20); do
    ask /order/queryAccountJournalNew.action "page=$page" | jq -c '.accountJournalDay[]?.accountJournal[] | select(.oppositetype == "1") | [.createTime, .accountJouralAmount]'
  done)
history=$(for page in $(seq 1 20); do
    ask /order/querySettleHistoryForEnt.action "entId=E1001&page=$page" | jq -c '.settleHistory.settleList[]? | [.createTime, .settleAmount]'
  done)
[ -n "$journal_out" ] && [ "$journal_out" = "$history" ] \
  || fail "the journal's withdrawals ($(echo $journal_out)) are not 提现历史's ($(echo $history))"
echo "withdrawals: the journal's $(echo "$journal_out" | wc -l) are the ones 提现历史 lists"
click 15 42            # back to the account journal
sleep 1.2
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

# ---- a dish moved to another group is there at the table
click 15 42            # back to 菜品管理
sleep 1.2
clear_requests
click 94 198 2         # 菜品分类
click 187 248 2        # 凉菜
click 245 89 1.5       # 更换类别: the choice of dishes
click 187 245 1        # 皮蛋豆腐
shot 11-dish-to-move
click 337 45 2         # 更换类别: the group chooser
click 187 139 1        # 热菜
click 350 42 2         # 确定
wait_answered /dishManage/changeDishGroup.action '.params.dishGroupInfo | fromjson | . == [{"dishId": "M015", "groupId": "G03", "newGroupId": "G02"}]' \
  || { echo "FAIL: 皮蛋豆腐 was not moved to 热菜"; show_requests 6; exit 1; }
shot 11b-moved
ask /order/queryEntDishMenus.action "entId=E1001" | jq -e '(.groupInfo[] | select(.id == "G02") | .dishIds | split(",") | index("M015") != null)
    and (.groupInfo[] | select(.id == "G03") | .dishIds | split(",") | index("M015") == null)' >/dev/null \
  || { echo "FAIL: table-side ordering does not list 皮蛋豆腐 in 热菜"; exit 1; }
echo "皮蛋豆腐 was moved from 凉菜 to 热菜 and the table-side menu lists it there"
click 270 45 1         # 取消 the choice
click 15 42 1.2        # back to 菜品类别
click 15 42 1.2        # back to 菜品管理

# ---- a dish added in the back office is ordered at the table
clear_requests
click 94 109           # 新菜上架: the dish editor
sleep 1.2
# The header: name 5..55, number 55..105, price 105..155 (under the bar).
typeinto 250 94 "Xvfb Oyster Cake"
typeinto 250 144 "701"
typeinto 250 194 "23.5"
click 187 516 1.5      # 所属分类
click 187 189 0.6      # 凉菜, the third of the chooser's 50-high rows
shot 12-new-dish
click 350 42 1.2       # 确定
click 350 42 2         # 保存
wait_answered /order/addDish.action '.params.dishName == "Xvfb Oyster Cake" and .params.dishGroupIdList == "G03"' \
  || { echo "FAIL: the new dish was not added to 凉菜"; show_requests 6; exit 1; }
new_id=$(ask /order/queryEntDishMenus.action "entId=E1001" | jq -r '.allDishJa[] | select(.dishName == "Xvfb Oyster Cake") | .dishId')
[ -n "$new_id" ] || { echo "FAIL: table-side ordering's menu has no Xvfb Oyster Cake"; exit 1; }
click 15 42 1.2        # back to 店铺管理
click 15 42 1.5        # back to the boss home
clear_requests
click 62 510 3         # 点菜: the sticker of desk 3 opens its menu
click 203 86 1         # the group 凉菜 in the bar
shot 13-menu-cold-dishes
click 281 215 1        # the new dish: after 凉拌海蜇, 拍黄瓜, 凉拌木耳
click 313 638 1.5      # 选好了
shot 14-confirmation
click 320 640 2        # 提交订单
wait_answered /order/submitOrderByEnt.action ".params.dishList | fromjson | map(.dishId) == [\"$new_id\"]" \
  || { echo "FAIL: the new dish was not ordered at desk 3"; show_requests 6; exit 1; }
shot 15-order-placed
echo "Xvfb Oyster Cake ($new_id) was added to 凉菜 from 新菜上架 and ordered at desk 3"

# ---- the window closed and tools/run.sh run again on the same data directory
stop "$APP"
stop "$SIM"
start_store
clear_requests
start_app merchant
wait_answered /web/catering/getTodayCouponStatistics.action || { echo "FAIL: no silent sign-in after the restart"; exit 1; }
sleep 2
shot 16-boss-home-after-restart
# The start registers the device once and asks no member privilege without an order.
started=$(sim_requests | jq -c '{register: [.[] | select(.path == "/wpnq/registerLHMC.action")] | length,
    privilege: [.[] | select(.path == "/order/getEntMemberPrivilege.action")] | length}')
[ "$started" = '{"register":1,"privilege":0}' ] || fail "the start sent $started"
. tools/xvfb-storeinfo-steps.sh
