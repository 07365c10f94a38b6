#!/usr/bin/env bash
# The dish group list on a virtual screen, as a person reorders the groups:
# build/dish-groups signs in to the store simulator as the demo boss and opens
# "菜品类别"; a click on "排序", then the mouse pressed on the first group
# (特色菜推荐), held still until the row lifts, dragged down three rows and let
# go; a click on "完成" sends the order. Passes when the simulator keeps the
# new order, and after the program and the simulator are stopped and started
# again on the same data the list shows it. With an argument, screenshots
# (PNG) go into that folder.
#
# Needs: a build in build/ (store-sim, dish-groups), xvfb-run, xdotool, curl,
# jq; xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim dish-groups

start_store() {
  start_sim --state "$work/state.json"
  export MERCHANT_MOBILE_SITE_HOST="$base/m/"
}
start_list() {
  start_app dish-groups
  wait_for '^groups ' || true
  grep -q '^groups ' "$work/out.log" || { echo "FAIL: no groups came"; cat "$work/out.log" "$work/app.log"; exit 1; }
  sleep 1.5 # the HUD's fade
}
# The last reported list, and the last reported window point of a text.
groups_now() { grep '^groups ' "$work/out.log" | tail -1; }
in_mode() { groups_now | grep -q "^groups $1 "; }
at() { grep "^at $1 " "$work/out.log" | tail -1 | awk '{print $3, $4}'; }
click_on() { local p; p=$(at "$1"); [ -n "$p" ] || { echo "FAIL: nothing to click for $1"; cat "$work/out.log"; exit 1; }
  click $p 1; }

start_store
start_list
shot 1-groups
[ "$(groups_now)" = "groups 0 特色菜推荐,热菜,凉菜,汤品饮品,精选套餐,主食,餐位,餐具" ] || { echo "FAIL: first list: $(groups_now)"; exit 1; }
click_on 排序
wait_until -n 30 in_mode 1 || { echo "FAIL: no sort mode: $(groups_now)"; exit 1; }
sleep 0.5
shot 2-sort-mode

read -r fx fy <<< "$(at row:0)"
read -r tx ty <<< "$(at row:3)"
xdotool mousemove --window "$WID" "$fx" "$fy" mousedown 1
sleep 1.2 # held still: the row lifts
shot 3-lifted
for i in $(seq 1 12); do
  xdotool mousemove --window "$WID" "$fx" $((fy + (ty - fy) * i / 12)); sleep 0.05
done
sleep 0.3
xdotool mouseup 1
sleep 1
shot 4-dropped
want="特色菜推荐 moved: 热菜,凉菜,汤品饮品,特色菜推荐,精选套餐,主食,餐位,餐具"
[ "$(groups_now)" = "groups 1 ${want#*: }" ] || { echo "FAIL: after the drag: $(groups_now)"; exit 1; }

clear_requests
click_on 完成
wait_until -n 50 in_mode 0 || true
shot 5-saved
kept=$(sim_state | jq -r '[.menuStores["E1001"].groups[].dishGroupName] | join(",")')
[ "$kept" = "${want#*: }" ] || { echo "FAIL: the simulator keeps $kept"; exit 1; }

# The program and the simulator again, on the same data.
stop "$APP"; stop "$SIM"
start_store
start_list
shot 6-after-restart
[ "$(groups_now)" = "groups 0 ${want#*: }" ] || { echo "FAIL: after the restart: $(groups_now)"; exit 1; }
alive || { echo "FAIL: the program ended"; cat "$work/app.log"; exit 1; }
echo PASS
