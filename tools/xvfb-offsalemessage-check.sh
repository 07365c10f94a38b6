#!/usr/bin/env bash
# A failed 下架 shows its message over the question, walked on a virtual
# screen with real clicks: the demo boss opens 店铺管理 → 菜品管理 → 菜品分类 →
# 凉菜, touches 编辑 and a dish's 下架; the store simulator is told to refuse
# the next off-sale (answering it after 1.5 s); 确定下架 is clicked. The busy HUD and then "下架失败!"
# must show over the open question (the dark message panel in the middle of
# the screen, where the question's white card is), and after the message the
# question takes 确定下架 again, which now takes the dish off sale. The same
# through the batch selection (已下架菜品 → 添加, a dish ticked, 选好了, 确定),
# whose question must take 确定下架 again too (the simulator refuses the
# ordering menu's dish ids there with "02", so that one fails again).
# Passes when both showed each time, the simulator took two off-sale requests
# each time and the program still runs. With an argument, screenshots (PNG) go into that folder; look at
# them (the message lies over the question).
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool, curl, jq,
# xwd (x11-apps) and python3.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS=""

# How many pixels of a rectangle of the screen are dark (the HUD's panel).
dark_pixels() { # dump-name x y w h: of a screen dumped with dump
  python3 - "$work/$1.xwd" "${@:2}" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
x0, y0, w, h = map(int, sys.argv[2:6])
f = struct.unpack('>25I', d[:100])
hs, order, bpp, bpl, ncol = f[0], f[7], f[11], f[12], f[19]
step, off = bpp // 8, hs + ncol * 12
n = 0
for y in range(y0, y0 + h):
    for x in range(x0, x0 + w):
        p = d[off + y * bpl + x * step: off + y * bpl + x * step + step]
        r, g, b = (p[2], p[1], p[0]) if order == 0 else tuple(p[-3:])
        if (r * 30 + g * 59 + b * 11) / 100 < 70: n += 1
print(n)
PY
}
offsales() { sim_requests | jq '[.[] | select(.path == "/dishManage/dishOffSell.action")] | length'; }

start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
start_app merchant
sleep 1
sign_in_boss
sleep 2
click 352 42           # 店铺管理
wait_answered /web/catering/getStoreBaseInfo.action || fail "the store management screen did not load"
sleep 1.5
click 187 241 2        # 菜品管理
click 94 198           # 菜品分类
wait_answered /groupManage/queryDishGroup.action || fail "菜品类别 did not load"
sleep 1.5
shot 1-groups
click 120 "${GROUP_Y:-240}" 2    # a group
shot 2-group-detail
click "${EDIT_X:-349}" "${EDIT_Y:-89}" 1   # 编辑
shot 3-editing
click "${SHELVE_X:-340}" "${SHELVE_Y:-174}" 1.2   # a dish's 下架
shot 4-question
curl -fsS -X POST -H 'Content-Type: application/json' \
  --data '{"path": "/dishManage/dishOffSell.action", "returnCode": "99", "times": 1, "delayMs": 1500}' "$base/__sim/override" >/dev/null
clear_requests
click "${SURE_X:-250}" "${SURE_Y:-390}" 0.5   # 确定下架: answered 1.5 s later
dump 5-busy
wait_until test "$(offsales)" -ge 1 || fail "确定下架 sent nothing"
sleep 0.4
dump 6-failed
topng 5-busy
topng 6-failed
busy_dark=$(dark_pixels 5-busy 157 303 60 60)
failed_dark=$(dark_pixels 6-failed 157 303 60 60)
echo "dark pixels in the middle of the question: $busy_dark while busy, $failed_dark with the message"
[ "$busy_dark" -gt 500 ] || fail "no busy HUD over the question"
[ "$failed_dark" -gt 500 ] || fail "no message over the question after the refused off-sale"
sleep 2.5
shot 7-question-again
click "${SURE_X:-250}" "${SURE_Y:-390}" 2   # 确定下架, again
shot 8-off-sale
[ "$(offsales)" = 2 ] || fail "the question did not take 确定下架 again ($(offsales) off-sale requests)"

# ---- the batch selection: 已下架菜品 → 添加, a dish ticked, 选好了, 确定
click 340 44 1         # 完成
click 15 42 1.5        # back to 菜品类别
click 15 42 1.5        # back to 菜品管理
click 281 287 2        # 已下架菜品
shot 9-off-sale-list
clear_requests
click 350 42 2         # 添加: the batch selection
wait_answered /order/queryEntDishMenus.action || fail "the batch selection did not load the menu"
sleep 1.5
shot 10-batch-selection
click "${TICK_X:-94}" "${TICK_Y:-134}" 1   # a dish ticked
click "${CHOSEN_X:-313}" "${CHOSEN_Y:-638}" 2   # 选好了: the review
shot 11-review
click "${REVIEW_SURE_X:-187}" "${REVIEW_SURE_Y:-638}" 1.2   # 确定: the question
shot 12-question
curl -fsS -X POST -H 'Content-Type: application/json' \
  --data '{"path": "/dishManage/dishOffSell.action", "returnCode": "99", "times": 1, "delayMs": 1500}' "$base/__sim/override" >/dev/null
clear_requests
click "${SURE_X:-250}" "${SURE_Y:-390}" 0.5   # 确定下架: answered 1.5 s later
dump 13-busy
wait_until test "$(offsales)" -ge 1 || fail "确定下架 of the batch selection sent nothing"
sleep 0.4
dump 14-failed
topng 13-busy
topng 14-failed
busy_dark=$(dark_pixels 13-busy 157 303 60 60)
failed_dark=$(dark_pixels 14-failed 157 303 60 60)
echo "batch selection: $busy_dark dark pixels while busy, $failed_dark with the message"
[ "$busy_dark" -gt 500 ] || fail "no busy HUD over the batch selection's question"
[ "$failed_dark" -gt 500 ] || fail "no message over the batch selection's question"
sleep 2.5
click "${SURE_X:-250}" "${SURE_Y:-390}" 2   # 确定下架, again
shot 15-off-sale-again
show_requests 2
[ "$(offsales)" = 2 ] || fail "the batch selection's question did not take 确定下架 again ($(offsales) off-sale requests)"

alive || fail "the program ended"
echo "PASS: a refused 下架 (group detail and batch selection) showed its message over the question, which then took 确定下架 again"
