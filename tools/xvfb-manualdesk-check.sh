#!/usr/bin/env bash
# Table-side ordering on a machine without a camera, walked on a virtual
# screen with real input: the demo boss (whose store distinguishes tables)
# touches 点菜 on the boss home; the scanner stays white (no camera: no
# picture, mask or labels) but shows "扫不上？直接输入"; a click on it opens
# the desk choice, where desk 3 is typed and confirmed, and the menu for
# desk 3 opens. Passes when the menu was loaded for that desk and the program
# still runs. With an argument, screenshots (PNG) go into that folder; look at
# them (the white scanner with its button, the desk choice, the menu).
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool, curl, jq,
# xwd (x11-apps) and python3.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS=""
unset MERCHANT_CAMERA_IMAGE

start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
start_app merchant
sleep 1
sign_in_boss
sleep 2
shot 1-boss-home
click 62 510 2.5       # 点菜: the scanner, without a camera
shot 2-white-scanner
clear_requests
click 187 568 2        # 扫不上？直接输入
shot 3-desk-choice
click 230 88 0.5       # 大厅's desk number
xdotool type --delay 80 "3"
sleep 0.5
shot 4-desk-typed
clear_requests
click 187 404 2.5      # 入座: the menu for the desk
shot 5-menu
wait_answered /order/queryEntDishMenus.action || fail "no menu was loaded after the desk was chosen"
sleep 1
shot 6-menu-loaded
alive || fail "the program ended"
echo "PASS: without a camera, 点菜 → 扫不上？直接输入 → desk 3 → the menu opened"
