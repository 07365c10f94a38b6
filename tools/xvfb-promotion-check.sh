#!/usr/bin/env bash
# The promotion page's set-up on a virtual screen, as the boss walks it:
# build/promotion-page signs in to the store simulator as the demo boss and
# opens the template chooser of a first set-up; "下一步" opens the page editor
# (the template's header picture, the rule text, the footer), its "下一步"
# stores the draft and opens the draft's preview, which shows the
# simulator's page in the browser engine; "发布" and the audit notice's
# "确定" publish it, and the flow goes back to the first screen. Passes when
# the simulator took the draft and the page (under review), and the program
# came back. Then the review is passed (/__sim/review-page) and the preview of
# the published page ("推广到微官网") loads it again in the engine.
# With an argument, screenshots (PNG) go into that folder.
#
# Needs: a build in build/ (store-sim, promotion-page, merchant-webengine),
# xvfb-run, xdotool, curl, jq; xwd (x11-apps) and python3 only for the
# screenshots.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim promotion-page
[ -f "$BUILD/merchant-webengine.so" ] || echo "note: no browser engine plugin; pages are drawn without it"

start_sim
export MERCHANT_MOBILE_SITE_HOST="$base/m/"

# A line of the program's report (a regular expression) within seconds.
reported() { # pattern [seconds]
  wait_for "$1" $(( ${2:-10} * 10 )) && return 0
  echo "FAIL: the program did not report $1"; cat "$work/out.log" "$work/app.log"; exit 1
}
# Window points: the bar is 64 high, its right button at (345, 42); the
# audit notice is a 280 x 210 box in the middle of the 375 x 667 window, its
# box "不再提醒" at (62, 359) and "确定" along its bottom (y 414).
# Qt makes the window anew when the browser engine first draws into it, so
# the window is looked up again before each click.
click_again() { # x y
  WID=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | tail -1 || true)
  [ -n "$WID" ] || { echo "FAIL: no window"; exit 1; }
  click "$1" "$2" 0.8
}
RIGHT_X=345 RIGHT_Y=42

# ---- first set-up: chooser, editor, draft preview, publish
start_app promotion-page --first
reported '^templates 2$'
sleep 1.5
shot 1-chooser
click_again "$RIGHT_X" "$RIGHT_Y"
reported '^editor$'
sleep 1.5
shot 2-editor
click_again "$RIGHT_X" "$RIGHT_Y"
reported '^page .*draft=' 15
sleep 4 # the engine draws the page
shot 3-draft-preview
grep -q "page $base/m/promotion.html?entId=E1001&draft=" "$work/out.log" || { echo "FAIL: the preview loaded $(grep '^page' "$work/out.log")"; exit 1; }
draft=$(sim_requests | jq -c '[.[] | select(.path == "/web/catering/savePreview.action") | .returnCode]')
[ "$draft" = '["00"]' ] || { echo "FAIL: the draft was answered $draft"; exit 1; }
click_again "$RIGHT_X" "$RIGHT_Y"
sleep 0.5
shot 4-audit-notice
click_again 62 359
click_again 187 414
reported '^published$'
sleep 1
shot 5-published
sent=$(sim_requests | jq -c '[.[] | select(.path == "/web/catering/saveReturnCouponWebTemplate.action") | {t: .params.templateId, c: .returnCode}]')
[ "$sent" = '[{"t":"T1","c":"00"}]' ] || { echo "FAIL: the page was sent as $sent"; exit 1; }
audit=$(sim_state | jq -r '.activityStores["E1001"].activity.showMicrowebAuditStatus')
[ "$audit" = 100 ] || { echo "FAIL: the page is not under review ($audit)"; exit 1; }
stop "$APP"; APP=""

# ---- the review passes; the published page in its preview
curl -s -X POST "$base/__sim/review-page" -d '{"entId": "E1001", "pass": true}' >/dev/null
start_app promotion-page
reported "^page $base/m/promotion.html\\?entId=E1001\$" 15
sleep 4
shot 6-published-preview
alive || { echo "FAIL: the program ended"; cat "$work/app.log"; exit 1; }
echo PASS
