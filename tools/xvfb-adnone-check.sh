#!/usr/bin/env bash
# The rolling text ad of a store that has never stored one, walked on a
# virtual screen: the boss of two stores signs in and chooses E2002 (鹭禾面馆
# 二店), opens 店铺管理 → 菜品管理 → 滚动广告. The switch shows on; a text is
# typed and 保存 is double-clicked (60 ms between the presses): one update,
# sent on ("1"), "保存成功". Once the message has gone, the switch is
# clicked off and 保存 double-clicked again: one more update, off ("0").
# Opened again, the page shows the ad off with its text. Passes when the
# simulator took exactly those two updates and keeps the ad, and the program
# still runs. With an argument, screenshots (PNG) go into that folder; look
# at them (the message 保存成功 shows after each double click).
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool, curl, jq,
# xwd (x11-apps) and python3.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS=""

updates() { # the updates of the ad the simulator took, as [status, text] pairs
  sim_requests | jq -c '[.[] | select(.path == "/helpdesk/order/updateRollingAds.action") | [.returnCode, .params.adsStatus, .params.adsContent]]'
}

start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
start_app merchant
sleep 1
open_second_store_dishes
shot 1-dish-main
clear_requests
click 281 376          # 滚动广告
wait_answered /helpdesk/order/queryRollingAds.action || fail "the rolling ad did not load"
sleep 1.5
shot 2-no-ad-yet
[ "$(sim_state | jq -c '.menuStores["E2002"].rollingAds // {} | .adsStatus // "none"')" = '"none"' ] \
  || fail "E2002 already has an ad"

click 187 420 0.6      # into the text
xdotool type --delay 80 "今日面条买一送一"
sleep 0.5
shot 3-typed
dclick 350 42 0.4      # 保存, double-clicked
shot 4-saved-on
sleep 2.5              # the message gone
[ "$(updates)" = '[["00","1","今日面条买一送一"]]' ] || fail "a double click on 保存 sent $(updates)"

click 334 99 1         # the switch, off
shot 5-switched-off
dclick 350 42 0.4      # 保存, double-clicked
shot 6-saved-off
sleep 2.5
[ "$(updates)" = '[["00","1","今日面条买一送一"],["00","0","今日面条买一送一"]]' ] \
  || fail "the second double click on 保存 left the updates $(updates)"
stored=$(sim_state | jq -c '.menuStores["E2002"].rollingAds | [.adsStatus, .adsContent]')
[ "$stored" = '["0","今日面条买一送一"]' ] || fail "the simulator keeps the ad $stored"

click 15 42 1.5        # back to 菜品管理
clear_requests
click 281 376          # 滚动广告, again
wait_answered /helpdesk/order/queryRollingAds.action || fail "the rolling ad did not load again"
sleep 1.5
shot 7-opened-again
alive || fail "the program ended"
echo "PASS: store E2002 without an ad saved it on with one double click on 保存 (one update, \"1\"), then off (one update, \"0\")"
