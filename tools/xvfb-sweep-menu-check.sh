#!/usr/bin/env bash
# The double-click sweep of the menu: every control below is double-clicked
# (two presses 60 ms apart, as a hurried user does) and must cause its
# request once. Prints the table with the counts and PASS, or FAIL when any
# count is not the one expected. With an argument, screenshots go there (one
# after each control: sweep-ID.png).
#
# The controls (id | screen | control | the request one tap must cause; then,
# for the slow mode (SWEEP_SLOW=again|leave, see tools/xvfb-lib.sh): the text
# shown once the reply came | how the screen is left at once | the request
# that must follow). Where a success shows no message, the outcome is the
# screen it leads to (the change itself: the screenshot).
SWEEP_ROWS='
dish_add       | 新菜上架              | 保存                      | /order/addDish.action | 添加菜品成功 | back | -
dish_update    | 编辑菜品 → a dish     | 保存                      | /order/updateDish.action | 更新菜品成功 | back | -
group_add      | 菜品类别 → 添加类别   | 保存                      | /groupManage/addDishGroup.action | 保存成功 | back | -
group_sort     | 菜品类别 → 排序       | 完成                      | /groupManage/sortDishGroup.action | 排序成功 | back | -
group_rename   | 编辑类别 → 重命名     | 保存                      | /groupManage/renameDishGroup.action | 保存成功 | back | -
group_transfer | 删除 → 选择类别       | 确定                      | /groupManage/transferDishGroup.action | 编辑类别 | back | -
group_delete   | 编辑类别              | 删除 (an empty group)     | /groupManage/deleteDishGroup.action | 删除成功 | - | -
meal_add       | 添加套餐              | 保存                      | /order/addDish.action | 添加套餐成功 | back | -
meal_off       | 搭配套餐              | 下架                      | /dishManage/dishOffSell.action | 已下架 | back | /helpdesk/order/querySetMealDishList.action
meal_on        | 搭配套餐              | 上架                      | /dishManage/dishOnSell.action | 搭配套餐 | back | /helpdesk/order/querySetMealDishList.action
special_off    | 推荐特色菜            | 不再推荐                  | /helpdesk/dishManage/neverRecommand.action | 推荐特色菜 | back | -
special_add    | 添加特色菜 → 已选择   | 确定(1)                   | /dishManage/changeDishGroup.action | 推荐特色菜 | back | -
offsale_on     | 菜品下架              | 上架                      | /dishManage/dishOnSell.action | 上架成功 | back | -
offsale_add    | 添加 → 已选择 → 菜品下架 | 确定下架               | /dishManage/dishOffSell.action | 下架成功 | back | -
soldout_recover | 菜品沽清             | 恢复 (of the second dish) | /helpdesk/dishManage/recoverSoldOutDishes.action | 菜品沽清 | back | -
soldout_auto   | 菜品沽清              | 沽清菜品自动恢复 (switch)  | /helpdesk/dishManage/updateAutoSet.action | 设置成功 | back | -
soldout_add    | 选择沽清菜品 → 确认   | 确定                      | /helpdesk/dishManage/initDishesSoldOut.action | 套餐沽清 | back | -
ads_save       | 滚动广告              | 保存                      | /helpdesk/order/updateRollingAds.action | 保存成功 | back | -
'
# The lost mode's corrected retry (see sweep_retry in tools/xvfb-lib.sh): the
# group Seafood is made late after 未查到; with Noodles typed, 保存 names what
# was made and sends nothing; a further 保存 makes Noodles.
SWEEP_RETRY_ROWS='
group_add_retry | 添加类别 (不再等待, 未查到; Seafood made late) | 保存 (Noodles typed) | /groupManage/addDishGroup.action 0 | 上次提交的"Seafood"已保存 | - | /groupManage/addDishGroup.action
'
# The away mode (SWEEP_SLOW=away, see sweep_away in tools/xvfb-lib.sh) walks
# these rows alone: each save held far past the way out, 不再等待 pressed
# (未查到: the server still holds it), the editor left for the list it came
# from, the save made late, and the person back at the same record with the
# same values: 保存 must find the earlier save made (its success, nothing
# sent again). A new dish made late is not a new set meal of its name: the
# set meal's 保存 goes as a set meal of its own (the server refuses the name
# taken, and the editor says so), and renamed it is made; nothing is sent for
# the plain dish.
# 不再推荐 stopped and made late takes its row away at its next tap, sending
# nothing.
SWEEP_AWAY_ROWS='
dish_update_away  | 编辑菜品 → 姜母鸭     | 保存 (编号 202; 不再等待; back to the dish list; saved late), then 姜母鸭 again → 保存 (编号 202) | /order/updateDish.action | 更新菜品成功 | back to the dish list | -
group_rename_away | 编辑类别 → 重命名 of 凉菜 | 保存 (Cold; 不再等待; back to 编辑类别; renamed late), then 重命名 again → 保存 (Cold) | /groupManage/renameDishGroup.action | 保存成功 | back to 编辑类别 | -
meal_named_away | 新菜上架, then 添加套餐 | 保存 of the dish Zed (不再等待; back to 菜品管理; made late), then 套餐管理 → 添加套餐 Zed → 保存 (sent as a set meal: the name taken), renamed Zed meal → 保存 | /order/addDish.action 3 | 添加套餐成功 | back to 菜品管理 | -
special_away    | 推荐特色菜            | 不再推荐 of 土笋冻 (不再等待; the list stays; removed late), then 不再推荐 of its row again (the row goes, nothing sent) | /helpdesk/dishManage/neverRecommand.action | 推荐特色菜 | stays on the list | -
'
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667
# The lost-answer mode: queries, sign-ins, sign-outs and reorders keep their
# answers (a repeat changes nothing).
SWEEP_LOST_KEEP="group_sort"
[ "${SWEEP_SLOW:-}" != lost ] || SWEEP_ROWS+=$SWEEP_RETRY_ROWS
[ "${SWEEP_SLOW:-}" != away ] || SWEEP_ROWS=$SWEEP_AWAY_ROWS
sweep_table "$SWEEP_ROWS"
SWEEP_AWAY_STATE[dish_update_away]='.menuStores["E1001"].dishes[] | select(.dishId == "M002") | .dishNo == "202"'
SWEEP_AWAY_FAILURE[dish_update_away]=更新菜品失败
SWEEP_AWAY_STATE[group_rename_away]='[.menuStores["E1001"].groups[] | select(.dishGroupName == "Cold")] | length == 1'
SWEEP_AWAY_FAILURE[group_rename_away]=保存失败
SWEEP_AWAY_STATE[meal_named_away]='[.menuStores["E1001"].dishes[] | select(.dishName == "Zed" or .dishName == "Zed meal")
  | [.dishName, .dishType]] | sort == [["Zed", 0], ["Zed meal", 1]]'
SWEEP_AWAY_FAILURE[meal_named_away]="上次提交的\"Zed\"已保存"
SWEEP_AWAY_ASK[meal_named_away]=添加套餐失败，菜品名称已存在
SWEEP_AWAY_STATE[special_away]='.menuStores["E1001"].groups[] | select(.id == "G01") | .dishIds == ["M001", "M002", "M013"]'
SWEEP_AWAY_GONE[special_away]=土笋冻
SWEEP_RETRY_STATE[group_add_retry]='[.menuStores["E1001"].groups[].dishGroupName]
  | (map(select(. == "Seafood")) | length) == 1 and (map(select(. == "Noodles")) | length) == 1'
# 沙茶面 is in a set meal: the server sells nothing out and asks about the set
# meal instead ("10"). With that answer lost nothing tells the question, and
# the sold-out list shows the dish not sold out: the screen says 未查到 (a
# retry asks the question).
[ "${SWEEP_SLOW:-}" != lost ] || SWEEP_OUTCOME[soldout_add]=未查到
start_sim --state "$MERCHANT_DATA_DIR/store-sim-state.json"
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
start_app merchant
sleep 1
sign_in_boss
sleep 1.5
# From the boss home: 店铺管理.
open_store_management() {
  clear_requests
  click 352 42           # 店铺管理
  wait_answered /web/catering/getStoreBaseInfo.action || sweep_fail "the store management did not load"
  sleep 1.5
}
open_store_management
click 187 237 1.5      # 菜品管理
shot 1-dish-main
back() { click 15 42 "${1:-1.2}"; }

# ---- the away mode: a dish's save left for the dish list, a group's rename
# left for 编辑类别
if [ "${SWEEP_SLOW:-}" = away ]; then
  back_arrow() { click 15 42 1.5; }
  dish_again() {                        # 姜母鸭's editor from the list, its number typed as before
    click 281 143 2.5
    typeinto 250 144 202
  }
  group_again() {                       # 重命名 of the same group, the same name typed
    click 275 145 1.5
    typeinto 200 89 Cold
  }
  click 281 109 2        # 编辑菜品
  click 281 143 2.5      # 姜母鸭: its editor
  typeinto 250 144 202   # 编号
  sweep_away dish_update_away 350 42 back_arrow dish_again 350 42
  home_again
  open_store_management
  click 187 237 1.5      # 菜品管理
  click 94 198 2         # 菜品分类
  click 350 88 1.5       # 编辑
  click 275 145 1.5      # 重命名 of 凉菜
  typeinto 200 89 Cold
  sweep_away group_rename_away 350 42 back_arrow group_again 350 42
  # 新菜上架 Zed held, left; the set meal Zed made after it landed.
  meal_named() {                        # 套餐管理 → 添加套餐 Zed with 土笋冻
    local i
    click 281 198 2
    click 187 642 2
    typeinto 250 94 Zed
    typeinto 250 144 30
    click 187 440 3      # 选择套餐内包含的菜品
    click 94 215 1       # 土笋冻
    click 313 638 1.5    # 选好了
    click 320 640 2
    # 保存: a set meal of its own, refused for the name (read), renamed.
    click 350 42 0
    for i in 1 2 3 4; do sleep 0.5; dump "away-meal_named_away-ask$i"; done
    sleep 1
    # What reached the server for the plain dish: its held creation alone.
    SWEEP_AWAY_ASKS[meal_named_away]=$(sim_requests | jq '[.[] | select((.path == "/order/addDish.action" and .params.dishType == "0")
      or .path == "/order/updateDish.action")] | length')
    typeinto 250 94 "Zed meal"
  }
  home_again
  open_store_management
  click 187 237 1.5      # 菜品管理
  click 94 109 1.5       # 新菜上架
  typeinto 250 94 Zed
  typeinto 250 144 903
  typeinto 250 194 12
  click 187 516 1.5      # 所属分类
  click 187 189 0.6      # 凉菜
  click 350 42 1.2       # 确定
  sweep_away meal_named_away 350 42 back_arrow meal_named 350 42
  # 不再推荐 of 土笋冻 (the third row of 推荐特色菜), held and made late.
  stay() { :; }
  home_again
  open_store_management
  click 187 237 1.5      # 菜品管理
  click 94 287 2         # 特色菜推荐
  sweep_away special_away 330 313 stay stay 330 313
  sweep_report || { echo "FAIL: a save left after 不再等待 was made again, or its finding did not show where the person went"; exit 1; }
  echo "PASS: every menu save left after 不再等待 and done again was made once and found where the person went"
  exit 0
fi

# ---- dishes: 新菜上架, 编辑菜品
click 94 109 1.5       # 新菜上架
typeinto 250 94 "Sweep Oyster Cake"
typeinto 250 144 "901"
typeinto 250 194 "23.5"
click 187 516 1.5      # 所属分类
click 187 189 0.6      # 凉菜
click 350 42 1.2       # 确定
sweep_dclick dish_add 350 42
sleep 1
shot 2-after-dish-add
click 281 109 2        # 编辑菜品
click 281 143 2.5      # 姜母鸭: its editor
sweep_dclick dish_update 350 42
sleep 1
shot 3-after-dish-update
back                   # (the editor stays after 保存 when the save went back already, this goes to 菜品管理)

# ---- groups
click 94 198 2         # 菜品分类
click 187 636 1.5      # 添加类别
click 210 87 0.4
xdotool type --delay 40 "Sweep"
sweep_dclick group_add 350 42
click 304 88 1.5       # 排序
sweep_dclick group_sort 340 44
click 350 88 1.5       # 编辑
click 275 145 1.5      # 重命名 of 凉菜
click 200 89 0.4
xdotool key End
xdotool type --delay 40 "X"
sweep_dclick group_rename 350 42
click 340 195 1.5      # 删除 of 汤品饮品: its dishes must go elsewhere first
click 253 378 1.5      # 放入其他类别: the group chooser
click 187 389 0.5      # Sweep
sweep_dclick group_transfer 350 42
sweep_dclick group_delete 340 195   # 删除 of 汤品饮品, now empty (Sweep comes into its place)
click 340 44 1.5       # 完成
back

# ---- set meals
click 281 198 2        # 套餐管理
sweep_dclick meal_off 340 234       # 下架 of 单人工作餐
sweep_dclick meal_on 340 284        # 上架 of it, under 已下架
click 187 642 2        # 添加套餐
typeinto 250 94 "Sweep meal"
typeinto 250 144 "30"
click 187 440 3        # 选择套餐内包含的菜品
click 94 215 1         # 土笋冻
click 313 638 1.5      # 选好了
click 320 640 2
sweep_dclick meal_add 350 42
back

# ---- special dishes
click 94 287 2         # 特色菜推荐
sweep_dclick special_off 330 313    # 不再推荐 of 土笋冻, the third
click 187 641 2.5      # 添加特色菜
click 94 133 0.5       # the first dish offered
click 187 638 1.5      # 选好了
sweep_dclick special_add 187 640
back

# ---- off sale
click 281 287 2        # 已下架菜品
sweep_dclick offsale_on 280 139     # 上架 of 白灼虾
click 350 42 2.5       # 添加
click 281 133 0.5      # the second dish offered
click 187 638 1.5      # 选好了
click 187 640 1.5      # 确定(1): the question
sweep_dclick offsale_add 253 378
back

# ---- sold out
clear_requests
click 94 376           # 菜品沽清
wait_answered /helpdesk/dishManage/querySoldOutDishes.action || sweep_fail "菜品沽清 did not open"
sleep 1.5
shot 4-sold-out
sweep_dclick soldout_recover 327 315
sweep_dclick soldout_auto 335 631
clear_requests
click 187 148          # 选择沽清菜品
wait_answered /order/queryEntDishMenus.action || sweep_fail "the sold-out choice did not load the menu"
sleep 1.5
click 94 133          # 沙茶面, the first of 特色菜推荐
sleep 0.5
click 313 638 1.5      # 选好了: the confirmation
sweep_dclick soldout_add 187 638
click 253 383 2        # 不沽清套餐, when it asks about the set meal holding the dish

# ---- the rolling ads, from the boss home again
stop "$APP"
clear_requests
start_app merchant
wait_answered /web/catering/getTodayCouponStatistics.action || sweep_fail "no boss home after a restart"
sleep 1.5
open_store_management
click 187 237 1.5      # 菜品管理

# ---- the rolling ads
click 281 376          # 滚动广告
wait_answered /helpdesk/order/queryRollingAds.action || sweep_fail "the rolling ads did not load"
sleep 1.5
click 187 420 0.6
xdotool key --delay 60 ctrl+End
xdotool type --delay 80 "今日"
sweep_dclick ads_save 350 42

# ---- the corrected retry of 添加类别
if [ "${SWEEP_SLOW:-}" = lost ]; then
  home_again
  open_store_management
  click 187 237 1.5      # 菜品管理
  click 94 198 2         # 菜品分类
  click 187 636 1.5      # 添加类别
  click 210 87 0.4
  xdotool type --delay 40 "Seafood"
  sweep_retry group_add_retry 350 42 typeinto 210 87 Noodles
fi

sweep_report || { echo "FAIL: a control above did not cause its request once"; exit 1; }
echo "PASS: every control of the menu sweep caused its request once"
