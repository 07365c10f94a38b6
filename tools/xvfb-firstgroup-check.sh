#!/usr/bin/env bash
# A store without any dish group makes its first one, walked on a virtual
# screen: the boss of two stores signs in and chooses E2002 (鹭禾面馆 二店,
# whose menu has no group), opens 店铺管理 → 菜品管理 → 菜品分类; the list
# is empty ("暂无数据") and its 添加类别 bar shows; a click on it opens
# 添加类别, "面食" is typed and saved. Passes when the simulator keeps the
# group for E2002 and the program still runs. With an argument, screenshots
# (PNG) go into that folder; look at them (the last shows the new group).
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool, curl, jq,
# xwd (x11-apps) and python3.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS=""

start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
start_app merchant
sleep 1
open_second_store_dishes 1-store-choice
clear_requests
click 94 198           # 菜品分类: 菜品类别
wait_answered /groupManage/queryDishGroup.action || fail "菜品类别 did not load"
sleep 2
shot 2-no-group
click 187 636 2        # 添加类别
shot 3-add-group
click 200 89 0.8       # the name field
xdotool type --delay 80 "面食"
sleep 0.5
click 350 42 3         # 保存
shot 4-first-group
groups=$(sim_state | jq -c '[.menuStores["E2002"].groups[].dishGroupName]')
[ "$groups" = '["面食"]' ] || fail "the simulator keeps the groups $groups for E2002"
alive || fail "the program ended"
echo "PASS: store E2002, without dish groups, made its first group 面食 from the 添加类别 bar"
