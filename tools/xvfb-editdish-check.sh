#!/usr/bin/env bash
# Adding a dish on a virtual screen, as a user does it: build/dish-editor
# signs the demo boss of E1001 in against a fresh store simulator and shows
# the store's groups with "新菜上架". A click on it opens the edit dish
# screen; the name, number and price are typed, "所属分类" opens the group
# chooser where 热菜 is ticked and confirmed, and "保存" must add the dish:
# the program must report it saved, the simulator must have been asked to add
# it with the group and price typed, and the group 热菜, loaded again, must
# list it. Then the dish is opened again from the list, renamed and saved:
# an update without a picture keeps the group. Both saves are double clicks
# (60 ms apart), and each must send its request once. Prints PASS when all of
# this held. With an argument, screenshots (PNG) go into that folder.
#
# Needs: a build in build/ (store-sim, dish-editor), xvfb-run, xdotool, curl;
# xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
dish_editor_begin "$@"
# "新菜上架": the left half of a 44-high bar at y 10 under the 64-point bar.
click 96 96 1.2
shot 2-editor
# The header: name 5..55, number 55..105, price 105..155 (under the bar).
typeinto 250 94 "Xvfb Oyster"
typeinto 250 144 "701"
typeinto 250 194 "23.5"
shot 3-typed
# The table starts below the 386-high header: 单位 450..494, 所属分类 494..538.
click 187 516 1.5
shot 4-chooser
# The chooser's rows are 50 high: 特色菜推荐, 热菜, ...
click 187 139 0.6
shot 5-ticked
# "确定", then "保存" at the bar's right, double-clicked as a hurried user
# does: the dish must be added once.
click 350 42 1.2
shot 6-back
dclick 350 42 0.2
shot 6b-saving
sleep 1.8
wait_for '^saved Xvfb Oyster$' || fail "the dish was not reported saved"
wait_for '^group 热菜:.*Xvfb Oyster' || fail "the group 热菜 does not list the new dish"
shot 7-listed
sim_requests | python3 -c '
import json, sys
reqs = [r for r in json.load(sys.stdin) if r["path"] == "/order/addDish.action"]
assert len(reqs) == 1, "add requests: %d" % len(reqs)
p = reqs[0]["params"]
want = {"dishName": "Xvfb Oyster", "dishNo": "701", "price": "2350", "dishGroupIdList": "G02", "unit": "份", "dishPic": ""}
bad = {k: p.get(k) for k in want if p.get(k) != want[k]}
assert not bad, "add sent %r" % bad
' || fail "the add request did not carry what was typed"

# The list: 60-high group rows from y 64 of the screen (热菜 is the second).
click 187 218 1.5
shot 8-edit
typeinto 250 94 "Xvfb Oyster 2"
dclick 350 42 2
wait_for '^saved Xvfb Oyster 2$' || fail "the edited dish was not reported saved"
wait_for '^group 热菜:.*Xvfb Oyster 2' || fail "the group 热菜 does not list the edited dish"
shot 9-edited
n=$(sim_requests | python3 -c 'import json, sys; print(sum(r["path"] == "/order/updateDish.action" for r in json.load(sys.stdin)))')
[ "$n" = 1 ] || fail "a double click on 保存 sent $n updates"
alive || fail "the program ended"
echo PASS
