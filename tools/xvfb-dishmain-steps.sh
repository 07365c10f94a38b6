# Sourced by tools/xvfb-signin-check.sh --dishes, with the boss home open.
open_store_management
clear_requests
click 187 ${DISH_ROW_Y:-241}   # 菜品管理
sleep 1.2
shot 7-dish-main
click 281 109          # 编辑菜品 (the right button of the first row)
wait_answered /groupManage/queryDishGroup.action || { echo "FAIL: 编辑菜品 did not load the menu"; shot 7b-no-menu; exit 1; }
sleep 1.5
shot 8-single-choose
click 150 86           # a group of the bar
sleep 1
shot 9-bar-group
swipe_left             # the next group
sleep 1
shot 10-swiped
click 358 86           # the bar's arrow: the drop-down of every group
sleep 1.2
shot 11-drop-down
click 70 190           # a group of the drop-down
sleep 1.2
shot 12-drop-down-chosen
click 352 42           # the search
sleep 1.2
click 190 42           # its field in the navigation bar
xdotool type --delay 80 "scm"
sleep 1
shot 13-search-scm
click 187 89           # the one dish found: its editor (not in this build: nothing opens)
sleep 1
shot 14-found-dish-tapped
alive || { echo "FAIL: the program stopped"; exit 1; }
echo "PASS: from 菜品管理 the demo boss reached the dish main screen, the single-choose grid (bar, swipe, drop-down) and the dish search"
