#!/usr/bin/env bash
# Names with emoji, as an owner types them: the boss of E2002 adds the dish
# group 面食🍜 from 菜品类别's 添加类别 bar; the simulator keeps the name as
# typed and the list draws the bowl in colour from the emoji font (see the
# screenshot 3-group-with-emoji). The saved message is the one HUD while the
# list reloads.
#
# Prints PASS when all of it held. With an argument, screenshots (PNG) go
# into that folder; look at them.
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool, curl,
# jq; xwd (x11-apps) and python3 for the screenshots and the colour check.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667
start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
start_app merchant
sleep 1
open_second_store_dishes
clear_requests
click 94 198           # 菜品分类: 菜品类别
wait_answered /groupManage/queryDishGroup.action || fail "菜品类别 did not load"
sleep 2
click 187 636 2        # 添加类别
click 200 89 0.8       # the name field
xdotool type --delay 120 "面食🍜"
sleep 0.5
shot 1-typed
click 350 42 0.8       # 保存
dump 2-saved; topng 2-saved
sleep 3
shot 3-group-with-emoji
groups=$(sim_state | jq -c '[.menuStores["E2002"].groups[].dishGroupName]')
[ "$groups" = '["面食🍜"]' ] || fail "the simulator keeps the groups $groups for E2002"
# The bowl is drawn: the list's first row (面食🍜（0）) holds coloured pixels.
dump row
python3 - "$work/row.xwd" <<'PY' || fail "the emoji of the group's row is not drawn in colour"
import struct, sys
d = open(sys.argv[1], 'rb').read()
f = struct.unpack('>25I', d[:100])
hs, W, H, order, bpp, bpl, ncol = f[0], f[4], f[5], f[7], f[11], f[12], f[19]
step, off = bpp // 8, hs + ncol * 12
coloured = 0
for y in range(64, 140):          # the first row under the bar
    line = d[off + y * bpl: off + y * bpl + 375 * step]
    for x in range(375):
        p = line[x * step: x * step + 3]
        if max(p) - min(p) > 80 and not (p[0] > 150 and p[1] < 120):  # not the bar's blue
            coloured += 1
sys.exit(0 if coloured > 40 else 1)
PY
alive || fail "the program ended"
echo "PASS: the group 面食🍜 was added to E2002 as typed and its bowl is drawn in colour"
