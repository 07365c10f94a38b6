#!/usr/bin/env bash
# The promotion page's theme chooser on a virtual screen, as a user picks a
# template: build/template-chooser signs in to the store simulator as the demo
# boss and opens the chooser in its change mode ("更换主题"); the large picture
# shows the store's template (T1 春意); a click on the second thumbnail
# (夜宴) and one on "确定" send it. Passes when the simulator answered the
# change with "00", keeps T2 as the store's template and the chooser told the
# screen below it ("changed has_extent"). Then the first set-up ("选择主题"):
# a click on the first thumbnail and "下一步" open the page editor with T1.
# With an argument, screenshots (PNG) go into that folder.
#
# Needs: a build in build/ (store-sim, template-chooser), xvfb-run, xdotool,
# curl, jq; xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim template-chooser

start_sim
export MERCHANT_MOBILE_SITE_HOST="$base/m/"

start_chooser() { # [--first]
  start_app template-chooser "$@"
  wait_for '^templates ' || true
  grep -q '^templates 2$' "$work/out.log" || { echo "FAIL: the chooser got no templates"; cat "$work/out.log" "$work/app.log"; exit 1; }
  sleep 1.5 # the pictures and the HUD's fade
}
# Window points: the bar is 64 high; the view below is 603 high, the large
# picture in its upper 55 % (331), the grid below, its first row 20 lower,
# items 116 x 94 from x 5, 3 apart.
THUMB_Y=$((64 + 331 + 20 + 40))
DONE_X=345 DONE_Y=42

# ---- change mode: pick 夜宴, confirm
start_chooser
shot 1-change-mode
click $((5 + 116 + 3 + 58)) "$THUMB_Y" 0.8
shot 2-picked
clear_requests
click "$DONE_X" "$DONE_Y" 0.8
wait_for '^changed ' 50 || true
sleep 0.5
shot 3-changed
sent=$(sim_requests | jq -c '[.[] | select(.path == "/web/catering/updateActivityTemplate.action") | {params, returnCode}]')
[ "$sent" = '[{"params":{"templateId":"T2"},"returnCode":"00"}]' ] || { echo "FAIL: the change sent $sent"; exit 1; }
kept=$(sim_state | jq -r '.activityStores["E1001"].templates.templateId')
[ "$kept" = T2 ] || { echo "FAIL: the store's template is $kept (want T2)"; exit 1; }
grep -qx 'changed has_extent' "$work/out.log" || { echo "FAIL: the screen below was not told"; cat "$work/out.log"; exit 1; }
stop "$APP"; APP=""

# ---- first set-up: T2 is now the store's template; pick 春意, next step
start_chooser --first
shot 4-first-setup
click $((5 + 58)) "$THUMB_Y" 0.8
click "$DONE_X" "$DONE_Y" 0.8
wait_for '^editor ' 50 || true
shot 5-editor
grep -qx 'editor T1' "$work/out.log" || { echo "FAIL: the editor was opened with $(grep '^editor ' "$work/out.log" || echo nothing)"; exit 1; }
alive || { echo "FAIL: the program ended"; cat "$work/app.log"; exit 1; }
echo PASS
