#!/usr/bin/env bash
# The rolling text ad (店铺管理 → 菜品管理 → 滚动广告) once its text has the
# focus, walked on a virtual screen with real input: a click into the text
# (the page stays where it is: the desktop has no on-screen keyboard), typing,
# then each way out of the editing: Escape, Tab, a drag of the page, 保存 and
# the back arrow. A key typed after Escape, Tab or the drag reaches no text,
# and 保存 clicked while the text is edited sends it. Passes when the
# simulator kept exactly the typed ad, the back arrow left the screen (滚动广告
# opens it again) and the program still runs. With an argument, screenshots
# (PNG) go into that folder; look at them (the page never lifts, the cursor
# goes after each way out).
#
# Needs: a build in build/ (store-sim, merchant), xvfb-run, xdotool, curl, jq,
# xwd (x11-apps) and python3.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667
export MERCHANT_BLUETOOTH=simulated MERCHANT_SIMULATED_PRINTERS=""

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
clear_requests
click 281 376          # 滚动广告
wait_answered /helpdesk/order/queryRollingAds.action || fail "the rolling ad did not load"
sleep 1.5
shot 1-ad-loaded

saved() { # the ad text of the last update the simulator took
  sim_requests | jq -r '[.[] | select(.path == "/helpdesk/order/updateRollingAds.action")] | last | .params.adsContent // empty'
}
updates() { sim_requests | jq '[.[] | select(.path == "/helpdesk/order/updateRollingAds.action")] | length'; }
focus_text() { # a click into the ad text, the cursor to its end
  click 187 420 0.6
  xdotool key --delay 60 ctrl+End
  sleep 0.3
}

# 保存 while the text is edited sends it.
focus_text
shot 2-text-focused
xdotool type --delay 80 "今日"
sleep 0.3
shot 3-typed
click 350 42 3         # 保存 (its message gone before the next click)
shot 4-saved-while-editing
[ "$(updates)" = 1 ] || fail "保存 clicked while the text was edited sent $(updates) updates"
want=$(saved)
case "$want" in *今日) ;; *) fail "保存 sent the ad \"$want\"" ;; esac

# Escape, Tab and a drag each end the editing: what is typed next goes nowhere.
n=1
for way in Escape Tab drag; do
  focus_text
  xdotool type --delay 80 "特"
  sleep 0.3
  want="${want}特"
  if [ "$way" = drag ]; then
    xdotool mousemove --window "$WID" 100 130 mousedown 1
    for y in $(seq 140 10 230); do xdotool mousemove --window "$WID" 100 "$y"; sleep 0.02; done
    xdotool mouseup 1
  else
    xdotool key "$way"
  fi
  sleep 0.8
  n=$((n + 1))
  shot "$((n + 3))-after-$way"
  xdotool type --delay 80 "X"
  sleep 0.3
  click 350 42 3       # 保存 (its message gone before the next click)
  [ "$(saved)" = "$want" ] || fail "after $way the ad was sent as \"$(saved)\", not \"$want\""
done

# The back arrow leaves the screen while the text is edited.
focus_text
click 15 42 1.5        # the back arrow
shot 8-back-to-dish-main
clear_requests
click 281 376          # 滚动广告, again
wait_answered /helpdesk/order/queryRollingAds.action || fail "the back arrow did not leave the rolling ad"
sleep 1.5
shot 9-ad-again
alive || fail "the program ended"
echo "PASS: with the ad text focused, 保存, Escape, Tab, a drag of the page and the back arrow all worked; the simulator kept \"$want\""
