#!/usr/bin/env bash
# The printer settings (店铺管理 → 打印机设置) of the demo store, which has the
# cloud terminal R7-前台, walked on a virtual screen with real clicks on the
# cloud terminal switch: on (the printer rows go, 小票打印联数 and
# 厨房单字体大小 move up under the switch, no empty band), off again (the
# printer rows come back above them); then the screen opened again with the
# terminal chosen and switched off (the two rows below the printer rows, not
# under them). Each layout is read from the screen's pixels: the settings
# rows white where they belong, the grey band of their section above them,
# the green 打印测试 button below. Passes when every layout is right and the
# program still runs. With an argument, screenshots (PNG) go into that
# folder; look at them.
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool, curl, jq,
# xwd (x11-apps) and python3.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS=""

# The colour of a pixel of the screen dumped as NAME, as "r g b".
pixel() { # name x y
  python3 - "$work/$1.xwd" "$2" "$3" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
f = struct.unpack('>25I', d[:100])
hs, order, bpp, bpl, ncol = f[0], f[7], f[11], f[12], f[19]
x, y = int(sys.argv[2]), int(sys.argv[3])
step = bpp // 8
p = d[hs + ncol * 12 + y * bpl + x * step:][:step]
r, g, b = (p[2], p[1], p[0]) if order == 0 else tuple(p[-3:])
print(r, g, b)
PY
}
is_white() { [ "$(pixel "$1" "$2" "$3")" = "255 255 255" ]; }
is_green() { set -- $(pixel "$1" "$2" "$3"); [ "$2" -gt 150 ] && [ "$1" -lt 100 ] && [ "$3" -lt 140 ]; }
is_grey() { set -- $(pixel "$1" "$2" "$3"); [ "$1" -lt 250 ] && [ "$1" -gt 200 ] && [ "$1" = "$2" ]; }

# The layout under the navigation bar (64 points): the switch row (44), with
# the printer rows (2 x 64) unless the terminal is chosen, the section's
# 10-point band, the two settings rows (44 each), then 打印测试 30 points on.
check_layout() { # name on|off
  local name=$1 header=44
  [ "$2" = off ] && header=172
  local band=$((64 + header + 5)) row1=$((64 + header + 10 + 22)) row2=$((64 + header + 10 + 66))
  local test=$((64 + header + 10 + 88 + 30 + 22))
  dump "$name"
  topng "$name"
  is_grey "$name" 300 "$band" || fail "$name: no section band at y $band ($(pixel "$name" 300 "$band"))"
  is_white "$name" 250 "$row1" || fail "$name: 小票打印联数 is not at y $row1 ($(pixel "$name" 250 "$row1"))"
  is_white "$name" 250 "$row2" || fail "$name: 厨房单字体大小 is not at y $row2 ($(pixel "$name" 250 "$row2"))"
  is_green "$name" 100 "$test" || fail "$name: 打印测试 is not at y $test ($(pixel "$name" 100 "$test"))"
  if [ "$2" = off ]; then
    is_white "$name" 250 140 || fail "$name: no receipt printer row ($(pixel "$name" 250 140))"
  fi
}
switch() { click 334 86 1.5; }   # the cloud terminal switch (its animation done)

start_sim
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
start_app merchant
sleep 1
sign_in_boss
sleep 2
click 352 42           # 店铺管理
wait_answered /web/catering/getStoreBaseInfo.action || fail "the store management screen did not load"
sleep 1.5
click 187 371 2.5      # 打印机设置
check_layout 1-opened-off off
switch
check_layout 2-switched-on on
switch
check_layout 3-switched-off off
switch
check_layout 4-switched-on-again on

click 15 42 1.5        # back to 店铺管理
click 187 371 2.5      # 打印机设置, opened with the terminal chosen
check_layout 5-opened-on on
switch
check_layout 6-switched-off off
click 250 268 1.2      # 小票打印联数 where it now lies: its picker opens
shot 7-copies-picker
set -- $(pixel 6-switched-off 5 20)
dump 7-copies-picker
set -- "$1" $(pixel 7-copies-picker 5 20)
[ "$2" -lt "$1" ] || fail "a click on 小票打印联数 opened no picker"
alive || fail "the program ended"
echo "PASS: the printer settings rows follow the cloud terminal switch, on and off, opened either way"
