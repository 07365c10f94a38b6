#!/usr/bin/env bash
# The counts of the added-dishes confirmation after + and −, walked on a
# virtual screen: the demo boss signs in with the camera seeing the sticker of
# desk 3, touches 点菜, chooses 土笋冻 and 凉拌海蜇 (one each) and opens 已选菜品
# from 选好了. Then + on the second row: the first row's count must still show
# what it showed (1) and the second's must change (2); then − on the first row
# (its last portion): the row goes and the row left in its place must show the
# second row's count as it was (2). Counts are compared as pictures of the
# count column. Then 姜母鸭 is ordered twice as 半只 and its line chosen again
# twice through the sheet of its edit button (see below), and the order
# submitted. Passes when all of it held. With an argument, screenshots
# (PNG) go into that folder; look at them.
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

# The count column of a row (0 or 1) of the confirmation's list, as a
# picture file (raw pixels) in the work folder.
count_picture() { # row name
  dump "$2"
  python3 - "$work/$2.xwd" "$1" "$work/$2.row$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
row = int(sys.argv[2])
f = struct.unpack('>25I', d[:100])
hs, bpp, bpl, ncol = f[0], f[11], f[12], f[19]
step, off = bpp // 8, hs + ncol * 12
top = 66 + 56 * row      # rows of 56 points below the navigation bar
out = b''.join(d[off + y * bpl + 296 * step: off + y * bpl + 336 * step] for y in range(top, top + 52))
open(sys.argv[3], 'wb').write(out)
PY
}
same() { cmp -s "$work/$1" "$work/$2"; }

start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
start_app merchant
sleep 1
sign_in_boss
sleep 1.5
click 62 510 4         # 点菜: the sticker of desk 3 opens its menu
shot 1-menu
click 94 215 1         # 土笋冻
click 281 215 1.5      # 凉拌海蜇
click 313 638 2        # 选好了
shot 2-confirmation
count_picture 0 a
count_picture 1 a
same a.row0 a.row1 || fail "the two rows do not start with the same count"

click 353 148 1        # + on the second row (凉拌海蜇)
shot 3-plus-on-second-row
count_picture 0 b
count_picture 1 b
same a.row0 b.row0 || fail "+ on the second row changed the first row's count"
same a.row1 b.row1 && fail "+ on the second row left its count as it was"

click 279 92 1         # − on the first row (土笋冻, its last portion)
shot 4-minus-empties-first-row
count_picture 0 c
same b.row1 c.row0 || fail "the row left after − does not show its count"
alive || fail "the program ended"

# Choosing a line's combination again: back on the menu, 姜母鸭 twice as
# 半只, then on 已选菜品 the line's edit button and 整只 in its sheet (the
# line goes down to 1 and 整只 is added below it), and once more on the
# same line (its last portion joins the 整只 line). Submitted, the order
# must hold 凉拌海蜇 x2 and 姜母鸭 整只 x2 alone.
click 14 42 1.5        # back to the menu
for i in 1 2; do
  click 281 143 1.5    # 姜母鸭: its sheet
  [ "$i" = 1 ] && shot 5-menu-sheet
  click 67 612 1.5     # 半只
done
click 313 638 2        # 选好了
shot 6-two-halves
click 235 148 1.5      # the edit button of 姜母鸭（半只）
shot 7-line-sheet
click 187 612 1.5      # 整只
shot 8-half-and-whole
click 235 148 1.5      # the edit button of 姜母鸭（半只）, now 1
click 187 612 1.5      # 整只 again
shot 9-two-wholes
clear_requests
click 320 642 3        # 提交订单
shot 10-placed
wait_until answered /order/submitOrderByEnt.action || fail "the order was not submitted"
lines=$(sim_requests | jq -r '[.[] | select(.path | endswith("/order/submitOrderByEnt.action"))][0].params.dishList
        | fromjson | map("\(.dishId) \(.attrCombo) \(.num)") | join(", ")')
[ "$lines" = "M013  2, M002 整只 2" ] || fail "the order was submitted with: $lines"
alive || fail "the program ended"
echo "PASS: after + and − each row of 已选菜品 showed its own count; a line chosen again through its sheet became $lines"
