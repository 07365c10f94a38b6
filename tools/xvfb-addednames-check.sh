#!/usr/bin/env bash
# Long dish names in the added-dishes confirmation, walked on a virtual
# screen: the store simulator's menu for this walk (its fixtures, copied)
# holds a dish with a long name and a choice of preparation, a short one, and
# a dish whose side dish has a long name. The demo boss signs in with the
# camera seeing the sticker of desk 3, touches 点菜, chooses the long dish
# with its combination "整条加辣" on the attribute sheet, the short dish, and
# the dish with its long side dish on the side-dish chooser, and opens 已选菜品
# from 选好了. Passes when the rows' dividing lines in the picture show the
# long names' rows taller than 56 points and the short one 56 points high,
# and 提交订单 sends the three lines. With an argument, screenshots (PNG) go
# into that folder; look at them: each name must show whole.
#
# Needs: a build in build/ (store-sim, merchant, qr-image), xvfb-run, xdotool,
# curl, jq, xwd (x11-apps) and python3.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant qr-image
SHOT_SIZE=375x667
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS=""
"$BUILD/qr-image" "http://m.example.com/d?entId=E1001&deskNum=D203" "$work/desk-sticker.png"
export MERCHANT_CAMERA_IMAGE="$work/desk-sticker.png"

# The simulator's own menu of E1001 (in a copy of its fixtures) gets the
# three dishes, in a group of their own shown first; an order of them is
# then one the simulator knows.
cp -r tools/store-sim/fixtures "$work/fixtures"
python3 - "$work/fixtures/menu/E1001.json" <<'PY'
import json, sys
path = sys.argv[1]
menu = json.load(open(path, encoding='utf-8'))
def dish(dish_id, name, price, **more):
    d = {"dishId": dish_id, "dishNo": dish_id[1:], "dishName": name, "dishPrice": price, "dishUnit": "份",
         "isSale": "1", "isSoldOut": "0", "dishType": 0, "dishPic": "", "intro": "", "dishInfo": ""}
    d.update(more)
    return d
menu["dishes"] += [
    dish("D001", "古法秘制红烧东山野生大黄鱼", 16800,
         propsList=[{"name": "做法", "list": [{"optionName": "半条", "isAvailable": False},
                                              {"optionName": "整条加辣", "isAvailable": False}]}],
         priceProps=[{"id": "P1", "options": "半条", "price": 8800}, {"id": "P2", "options": "整条加辣", "price": 16800}]),
    dish("D007", "海蛎煎", 2800),
    dish("D008", "面线糊", 1800,
         auxiliary=[{"dishId": "A04", "dishName": "加一份手工现炸老油条配卤大肠", "dishPrice": 600}])]
menu["groups"].insert(0, {"id": "G00", "dishGroupName": "招牌菜", "groupType": 0, "intro": "",
                          "dishIds": ["D001", "D007", "D008"]})
json.dump(menu, open(path, "w", encoding="utf-8"), ensure_ascii=False)
PY
start_sim --fixtures "$work/fixtures"
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"

# The rows of the confirmation's list: the y of each dividing line (light
# grey, about 214/214/214 as drawn) in the column x = 200, below the
# navigation bar.
dividers() { # name
  dump "$1"
  python3 - "$work/$1.xwd" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
f = struct.unpack('>25I', d[:100])
hs, bpp, bpl, ncol = f[0], f[11], f[12], f[19]
step, off = bpp // 8, hs + ncol * 12
ys = []
for y in range(64, 600):
    p = d[off + y * bpl + 200 * step: off + y * bpl + 200 * step + 3]
    if all(205 <= c <= 230 for c in p) and (not ys or y - ys[-1] > 2):
        ys.append(y)
print(" ".join(map(str, ys)))
PY
}

start_app merchant
sleep 1
sign_in_boss
sleep 1.5
click 62 510 4         # 点菜: the sticker of desk 3 opens its menu
asked() { sim_requests | jq -e --arg p "$1" 'any(.[]; .path == $p)' >/dev/null 2>&1; }
wait_until asked /order/queryEntDishMenus.action || { shot 1-no-menu; show_requests; fail "the menu was not asked for"; }
sleep 1.5
shot 1-menu
click 94 143 1.5       # the long-named dish: its attribute sheet
shot 2-attribute-sheet
click 187 611 1.5      # 整条加辣
click 281 143 1        # 海蛎煎
click 94 215 1.5       # 面线糊: the side-dish chooser
shot 3-side-dishes
click 94 188 1         # the long side dish
shot 3a-side-dish-chosen
click 187 638 1.5      # 确定
click 313 638 2        # 选好了
shot 4-confirmation
lines=$(dividers 4-confirmation)
echo "dividing lines at: $lines"
python3 - $lines <<'PY' || fail "the rows are not sized to their names (dividing lines at: $lines)"
import sys
ys = [int(v) for v in sys.argv[1:]]
# The navigation bar ends at 64; the rows follow, each closed by its line:
# the long dish, the short one, the dish with a side dish, its long side dish.
rows = [b - a for a, b in zip([64] + ys, ys)]
print("row heights:", rows)
assert len(rows) >= 4, rows
assert rows[0] > 60, rows            # the long name with its combination: two lines
assert 54 <= rows[1] <= 58, rows     # the short names keep their 56 points
assert 54 <= rows[2] <= 58, rows
assert rows[3] > 60, rows            # the long side dish: two lines
PY
click 313 642 2        # 提交订单
wait_answered /order/submitOrderByEnt.action || fail "提交订单 sent nothing"
shot 5-submitted
sent=$(sim_requests | jq -c 'map(select(.path == "/order/submitOrderByEnt.action"))[-1].params.dishList | fromjson | map([.dishId, .attrCombo, (.subDishList | map(.dishId))])')
[ "$sent" = '[["D001","整条加辣",[]],["D007","",[]],["D008","",["A04"]]]' ] || fail "the order sent is not the one chosen: $sent"
alive || fail "the program ended"
echo "PASS: the rows of 已选菜品 grew with their long names, the short ones kept their 56 points, and the order went out as chosen"
