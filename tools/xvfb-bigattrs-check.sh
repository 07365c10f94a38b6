#!/usr/bin/env bash
# A dish with five attribute groups of ten options each (100,000 combinations
# of prices) edited on a virtual screen, as a user does it: build/dish-editor
# signs the demo boss of E1001 in against a store simulator whose menu has
# such a dish (十全火锅, alone in the group 火锅). Its row opens the edit dish
# screen; the first group's row opens its options, and five options are
# unticked and one ticked again with quick clicks. Each click must show its
# tick changed within a fifth of a second (the screen dumped then and
# compared), and back, 保存 must send the dish once with the options as left
# and a price for each of the 60,000 combinations they make (the one set
# kept, the others at the price in the dish's price field, 66.00 there: the
# lowest stored combination price). Prints PASS when
# all of this held. With an argument, screenshots (PNG) go into that folder.
#
# Needs: a build in build/ (store-sim, dish-editor), xvfb-run, xdotool, curl,
# jq, python3; xwd (x11-apps).
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim dish-editor
export HOME="$work/home"
mkdir -p "$HOME"

# The fixtures with the big dish added.
cp -r tools/store-sim/fixtures "$work/fixtures"
python3 - "$work/fixtures/menu/E1001.json" <<'PY'
import json, sys
path = sys.argv[1]
menu = json.load(open(path, encoding='utf-8'))
groups = [("锅底", "清汤 番茄 麻辣 菌汤 骨汤 酸菜 咖喱 椰子 猪肚 鸳鸯"),
          ("辣度", "不辣 微辣 小辣 中辣 大辣 特辣 变态辣 麻辣 香辣 酸辣"),
          ("份量", "一人 二人 三人 四人 五人 六人 七人 八人 九人 十人"),
          ("蘸料", "麻酱 油碟 干碟 海鲜 沙茶 蒜泥 葱油 香菜 小米辣 海椒"),
          ("主食", "米饭 面条 粉丝 年糕 饺子 馒头 玉米 红薯 土豆 粉条")]
menu["dishes"].append({
    "dishId": "M099", "dishNo": "099", "dishName": "十全火锅", "dishPrice": 8800, "dishUnit": "份",
    "isSale": "1", "isSoldOut": "0", "dishType": 0, "dishPic": "", "intro": "", "dishInfo": "",
    "propsList": [{"name": n, "list": [{"optionName": o, "isAvailable": True} for o in opts.split()]}
                  for n, opts in groups],
    "priceProps": [{"id": "P0991", "options": "清汤|不辣|一人|麻酱|米饭", "price": 6600}]})
menu["groups"].append({"id": "G99", "dishGroupName": "火锅", "groupType": 0, "intro": "", "dishIds": ["M099"]})
json.dump(menu, open(path, "w", encoding="utf-8"), ensure_ascii=False)
PY
start_sim --fixtures "$work/fixtures"
export MERCHANT_PUSH_SERVICE="127.0.0.1:1" MERCHANT_PICTURE_ROOT="$base/pictures/"
start_app dish-editor
wait_for '^signed in$' || fail "the boss was not signed in"
sleep 1
shot 1-home

# The last row, 火锅: the big dish opens for editing.
click 187 636 2
shot 2-editor

# None of the 50 options is offered yet. Each group's row (the table
# scrolled to its end) opens its options, and all ten are ticked; then
# 不同属性单独定价 lists the 100,000 combinations, the first of them the one
# priced before (清汤 - 不辣 - 一人 - 麻酱, 米饭).
to_end() { for _ in $(seq 1 15); do xdotool mousemove --window "$WID" 187 400 click 5; sleep 0.03; done; sleep 0.5; }
g=0
for row in 300 345 389 433 477; do
  g=$((g + 1))
  to_end
  click 187 "$row" 1.5
  for y in 89 139 189 239 289 339 389 439 489 539; do click 25 "$y" 0.15; done
  sleep 0.5
  [ "$g" = 1 ] && shot 3-first-group-ticked
  click 14 42 1.5
done
to_end
shot 4-all-ticked
click 187 571 5
shot 5-pricing
click 14 42 1.5
shot 6-priced
clear_requests
click 350 42 0.5
wait_for '^saved 十全火锅$' 300 || fail "the dish (all 50 options ticked) was not reported saved"
sim_requests | jq -c '[.[] | select(.path | endswith("/order/updateDish.action"))]' > "$work/first-update.json"
[ "$(jq length "$work/first-update.json")" = 1 ] || fail "the dish was sent $(jq length "$work/first-update.json") times"
first_prices=$(jq -r '.[0].params.dishAttrOptionPrice | fromjson' "$work/first-update.json")
[ "$(jq length <<<"$first_prices")" = 100000 ] || fail "$(jq length <<<"$first_prices") combination prices were sent (want 100,000)"
kept=$(jq -r '."清汤|不辣|一人|麻酱|米饭"' <<<"$first_prices")
other_price=$(jq -r '."鸳鸯|酸辣|十人|海椒|粉条"' <<<"$first_prices")
[ "$kept" = 66 ] || fail "the combination priced before was sent at $kept (want 66)"
stored=$(sim_state | jq -r '.menuStores["E1001"].dishes[] | select(.dishId == "M099") | .priceProps[]
         | select(.options == "清汤|不辣|一人|麻酱|米饭") | "\(.id) \(.price)"')
[ "$stored" = "P0991 6600" ] || fail "the store holds the combination priced before as: $stored (want P0991 6600)"
still_alive
sleep 1
shot 7-saved

# The dish again, now with every option offered: the first of its own
# groups, 锅底, at the foot of the screen.
click 187 636 2
shot 8-editor-again
click 187 656 1.5
shot 9-options

# Whether the tick box of the row at y changed between two screen dumps.
tick_changed() { # before after y
  python3 - "$work/$1.xwd" "$work/$2.xwd" "$3" <<'PY'
import struct, sys
def box(path, cy):
    d = open(path, 'rb').read()
    f = struct.unpack('>25I', d[:100])
    hs, bpp, bpl, ncol = f[0], f[11], f[12], f[19]
    off, step = hs + ncol * 12, bpp // 8
    return [d[off + y * bpl + 15 * step: off + y * bpl + 36 * step] for y in range(cy - 10, cy + 11)]
sys.exit(0 if box(sys.argv[1], int(sys.argv[3])) != box(sys.argv[2], int(sys.argv[3])) else 1)
PY
}

# Quick clicks: 番茄, 菌汤, 骨汤, 酸菜 and 咖喱 unticked, then 菌汤 ticked again.
# Rows are 50 high under the bar; each tick must show within 0.2 s.
n=0
began=$(date +%s%N)
for y in 139 239 289 339 389 239; do
  n=$((n + 1))
  dump "before-$n"
  click 25 "$y" 0.2
  dump "after-$n"
  tick_changed "before-$n" "after-$n" "$y" || fail "click $n (the row at $y) showed no change of its tick within 0.2 s"
done
ticks_ms=$((($(date +%s%N) - began) / 1000000))
topng after-6
[ -z "$SHOTS" ] || mv "$SHOTS/after-6.png" "$SHOTS/10-ticked.png"
still_alive

# Back to the editor: the row lists the six options left.
click 14 42 1.5
shot 11-editor
clear_requests
began=$(date +%s%N)
click 350 42 0.5
wait_for '^saved 十全火锅$' 300 || fail "the dish was not reported saved"
save_ms=$((($(date +%s%N) - began) / 1000000))
shot 12-saved
sim_requests | jq -c '[.[] | select(.path | endswith("/order/updateDish.action"))]' > "$work/updates.json"
[ "$(jq length "$work/updates.json")" = 1 ] || fail "the dish was sent $(jq length "$work/updates.json") times"
# Every option is named; option_available marks with 1 those taken off.
options=$(jq -r '.[0].params.dishAttrOption | fromjson | map(select(.name == "锅底"))[0]
                 | [.option_available | to_entries[] | select(.value == 1) | .key] | sort | join(",")' "$work/updates.json")
[ "$options" = "$(printf '%s\n' 番茄 骨汤 酸菜 咖喱 | sort | paste -sd,)" ] || fail "锅底 was sent with $options taken off"
prices=$(jq -r '.[0].params.dishAttrOptionPrice | fromjson' "$work/updates.json")
count=$(jq length <<<"$prices")
[ "$count" = 60000 ] || fail "$count combination prices were sent (want 60,000)"
kept=$(jq -r '."清汤|不辣|一人|麻酱|米饭"' <<<"$prices")
other=$(jq -r '."鸳鸯|酸辣|十人|海椒|粉条"' <<<"$prices")
[ "$kept" = 66 ] && [ "$other" = "$other_price" ] || fail "prices: the set one $kept, another $other (want 66, and $other_price as saved before)"
still_alive
echo "six ticks in $ticks_ms ms; saved in $save_ms ms"
echo PASS
