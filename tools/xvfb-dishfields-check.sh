#!/usr/bin/env bash
# A dish save that changes only an attribute, its request lost before the
# server, on a virtual screen as a user does it: the demo boss of E1001 opens
# 店铺管理 → 菜品管理 → 编辑菜品 → 姜母鸭, ticks 大 and 小 under 规格 (its
# combinations with 分量 follow) and taps 保存
# while the simulator drops the connection on arrival (`loseReply` "drop":
# nothing done). The editor must look the dish up by its id, say 未查到 (read
# from the screen with tesseract), never 更新菜品成功, and stay with the tick;
# the server must still hold 姜母鸭 without 大. The next 保存 checks again
# and sends once: 更新菜品成功, and the server holds 大 offered. Prints PASS
# when all of this held. With an argument, screenshots (PNG) go into that
# folder.
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool, curl,
# jq, tesseract (chi_sim); xwd (x11-apps) and python3 for the screenshots.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667
export HOME="$work/home"
mkdir -p "$HOME"
start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
start_app merchant
sleep 1
sign_in_boss
sleep 1.5

# 规格 大 of 姜母鸭 as the server holds it: "false" is offered.
large_offered() {
  sim_state | jq -r '[.menuStores["E1001"].dishes[] | select(.dishId == "M002") | .propsList[]
    | select(.name == "规格") | .list[] | select(.optionName == "大") | .isAvailable | tostring] | first // "none"'
}

clear_requests
click 352 42           # 店铺管理
wait_answered /web/catering/getStoreBaseInfo.action || fail "the store management did not load"
sleep 1.5
click 187 237 1.5      # 菜品管理
click 281 109 2        # 编辑菜品
click 281 143 2.5      # 姜母鸭: its editor
shot 1-editor
# The rows below the 386-high header: 单位, 所属分类, then the attribute
# groups (规格 first).
click 187 580 1.5      # 规格
shot 2-attributes
click 60 89 0.8        # 大
click 60 139 1         # 小 (one option alone is refused)
shot 3-ticked
click 15 42 2          # back to the editor
shot 4-editor-ticked

before=$(large_offered)
clear_requests
sim_override '{"path": "/order/updateDish.action", "loseReply": "drop", "times": 1}'
click 350 42 0.2       # 保存
sleep 1.2
shot 5-not-found
dump not-found
text=$(ocr_hud not-found)
echo "read: $text"
[ "$(requests_to /order/updateDish.action)" = 1 ] || fail "保存 did not send the update once"
[ "$(requests_to /order/queryDishInfoById.action)" -ge 1 ] || fail "the dish was not looked up by its id"
case "$text" in *未查到*) ;; *) fail "the editor did not say 未查到 (read: $text)" ;; esac
case "$text" in *成功*) fail "a success was shown for a save the server never received" ;; esac
[ "$(large_offered)" = "$before" ] || fail "the server changed 规格 大 although it received nothing"

sleep 3
clear_requests
click 350 42 2.5       # 保存 again: checked, then sent
shot 6-saved
[ "$(requests_to /order/updateDish.action)" = 1 ] || fail "the retry did not send the update once"
[ "$(large_offered)" = false ] || fail "the server does not hold 大 offered after the retry (holds: $(large_offered))"
alive || fail "the program ended"
echo PASS
