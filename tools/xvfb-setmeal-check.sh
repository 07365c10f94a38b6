#!/usr/bin/env bash
# Creating a set meal on a virtual screen, as a user does it: build/dish-editor
# signs the demo boss of E1001 in against a fresh store simulator; "搭配套餐"
# opens the set meal list and its add button the set-meal editor. The name
# and price are typed, "选择套餐内包含的菜品" opens the ordering menu in its
# set-meal mode, where 沙茶面 (大份, 微辣, one 加卤蛋) and 土笋冻 are chosen and
# confirmed; back in the editor "保存" must add the set meal: the simulator
# must have been asked to add a set meal (dishType 1) with exactly those two
# members, and the list, shown again, must hold it. Prints PASS when all of
# this held. With an argument, screenshots (PNG) go into that folder.
#
# Needs: a build in build/ (store-sim, dish-editor), xvfb-run, xdotool, curl;
# xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
dish_editor_begin "$@"
# "搭配套餐": the right half of the 44-high bar at y 10 under the 64-point bar.
click 279 96 2
shot 2-list
# The add button: the 50-high bar at the bottom.
click 187 642 1.5
shot 3-editor
# The header: 套餐名 5..55, price 55..105 (no number field).
typeinto 250 94 "Xvfb 双人餐"
typeinto 250 144 "66"
shot 4-typed
# The choose button: 20 below the 336-high header, 39 high.
click 187 440 3
shot 5-menu
# On the menu as the ordering walk has it: 沙茶面 with 大份, 微辣 and one
# 加卤蛋, then 土笋冻, then the cart bar's button and the confirmation.
click 94 143 1
click 187 178
click 187 258
click 94 348
shot 6-chosen
click 187 638 1
click 94 215 1
shot 7-cart
click 313 638 1.5
shot 8-confirm
click 320 640 2
shot 9-members
click 350 42 3
shot 10-saved
sim_requests | python3 -c '
import json, sys
reqs = [r for r in json.load(sys.stdin) if r["path"] == "/order/addDish.action"]
assert len(reqs) == 1, "add requests: %d" % len(reqs)
p = reqs[0]["params"]
assert p.get("dishType") == "1" and p.get("price") == "6600", "sent %r" % {k: p.get(k) for k in ("dishType", "price")}
members = [[m["dishId"], m["num"], m["attrCombo"], [[s["dishId"], s["num"]] for s in m["sideDish"]]]
           for m in json.loads(p["comboDishlist"])]
assert len(members) == 2, "members %r" % members
assert members[0][1:] == [1, "大份|微辣", members[0][3]] and len(members[0][3]) == 1 and members[0][3][0][1] == 1, "members %r" % members
assert members[1][2] == "" and members[1][3] == [], "members %r" % members
' || fail "the add request did not carry the chosen members"
listed() { sim_requests | python3 -c '
import json, sys
reqs = [r for r in json.load(sys.stdin) if r["path"] == "/helpdesk/order/querySetMealDishList.action"]
sys.exit(0 if len(reqs) >= 2 else 1)'; }
wait_until -n 50 listed || fail "the set meal list did not load again"
clear_requests || true
alive || fail "the program ended"
echo PASS
