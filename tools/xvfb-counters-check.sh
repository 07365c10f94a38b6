#!/usr/bin/env bash
# The counters and prices of the dish editors on a virtual screen, as a user
# meets them (build/dish-editor, the demo boss of E1001 against a fresh store
# simulator): the set meal 双人闽南套餐 gets the price 168 and is saved; opened
# again, its price reads "168" with the count 3/5 (not "168.00" with 6/5) and
# saving it untouched sends the same price; then the new dish screen's
# 配菜 → add opens the side-dish editor, where a name of more than nine
# characters shows its two-digit count whole. Prints PASS when both updates
# sent 16800 fen. With an argument, screenshots (PNG) go into that folder:
# look at the counters.
#
# Needs: a build in build/ (store-sim, dish-editor), xvfb-run, xdotool, curl;
# xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
SHOT_SIZE=375x667
dish_editor_begin "$@"
click 279 96 2         # 搭配套餐
shot 1-set-meals
click 187 150 2        # 双人闽南套餐, the first row
shot 2-set-meal-editor
typeinto 250 144 "168" # the price
shot 3-price-typed
click 350 42 3         # 保存
shot 4-saved
# The saved set meal keeps its place, the first row.
click 187 150 2
shot 5-set-meal-again
click 350 42 3         # 保存, the price untouched
prices() { sim_requests | jq -r '[.[] | select(.path == "/order/updateDish.action") | .params.price] | join(" ")'; }
[ "$(prices)" = "16800 16800" ] || fail "the updates sent the prices: $(prices)"
click 15 42 1.5        # back to the home
# 新菜上架, then the rows' end brought up by a slow finger drag: 配菜.
click 94 96 2
xdotool mousemove --window "$WID" 187 600 mousedown 1
for y in $(seq 600 -25 150); do xdotool mousemove --window "$WID" 187 "$y"; sleep 0.03; done
sleep 0.4
xdotool mouseup 1
sleep 1.5
click 187 630 1.5      # 配菜
click 187 640 1.5      # the add button
typeinto 250 94 "一二三四五六七八九十甲乙"
shot 6-side-dish-name
alive || fail "the program ended"
echo PASS
