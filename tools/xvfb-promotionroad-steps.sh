# Sourced by tools/xvfb-signin-check.sh --promotion, with the boss home open.
open_store_management
clear_requests
click 187 ${ACTIVITY_ROW_Y:-147}   # 返券活动
wait_answered /web/catering/getReturnCouponActivityInfo.action || { echo "FAIL: the activity settings did not load the activity"; exit 1; }
sleep 1.5
shot 7-activity-settings
clear_requests
click 187 318          # 推广到微官网 (已推广)
wait_answered /web/catering/getPreviewUrl.action || { echo "FAIL: the preview asked for no page address"; show_requests; exit 1; }
wait_answered /web/catering/getReturnCouponActivityInfo.action || { echo "FAIL: the preview asked for no activity"; exit 1; }
sleep 4
shot 8-preview
# The page as the simulator keeps it, before any change.
page_before=$(sim_state | jq -c '.activityStores["E1001"].page')
# Qt makes the window anew when the browser engine draws into it, so from
# here the window is looked up before each click (the program's window is
# the one of the phone's size).
main_window() {
  local w
  for w in $(xdotool search --pid "$APP" --onlyvisible 2>/dev/null); do
    [ "$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: //p')" = "375x667" ] && { echo "$w"; return 0; }
  done
  return 1
}
click() { # x y [seconds to wait after, default 0.6]
  local try
  for try in 1 2 3 4 5; do
    WID=$(main_window) && xdotool mousemove --window "$WID" "$1" "$2" click 1 2>/dev/null && break
    [ "$try" = 5 ] && { echo "FAIL: the program's window is gone"; exit 1; }
    sleep 0.5
  done
  sleep "${3:-0.6}"
}
update_path=/web/catering/updateReturnCouponActivity.action
click 340 89           # the promotion switch: off
wait_answered $update_path '.params == {"showMicroweb": "0"}' || { echo "FAIL: the switch sent no showMicroweb 0"; show_requests; exit 1; }
sleep 1.5
shot 9-switch-off
click 340 89           # on again
wait_answered $update_path '.params == {"showMicroweb": "1"}' || { echo "FAIL: the switch sent no showMicroweb 1"; show_requests; exit 1; }
sleep 3
shot 10-switch-on
[ "$(sim_state | jq -r '.activityStores["E1001"].activity.showMicroweb')" = "1" ] || { echo "FAIL: the store is not promoted after the switch"; exit 1; }
clear_requests
click 97 639           # 编辑广告页
wait_answered /web/catering/getReturnCouponTemplate.action || { echo "FAIL: the editor did not load the templates"; show_requests; exit 1; }
sleep 2.5
shot 11-editor
# The template's header picture and rule icon come from this simulator's
# mobile site (the program's defaults name port 8090).
asked() { sim_requests | jq -e --arg p "$1" 'any(.[]; .path == $p)' >/dev/null 2>&1; }
for picture in T1-head.png T1-rule.png; do
  wait_until -n 50 asked "/m/pictures/templates/$picture" \
    || { echo "FAIL: the editor did not ask this simulator's mobile site for $picture"; show_requests 10; exit 1; }
done
# The page's end, where "添加图片或文字" is: the footer (155 high) ends at the
# window's bottom once scrolled down, its button 49 points into it.
to_the_end() {
  WID=$(main_window)
  xdotool mousemove --window "$WID" 187 400
  for _ in $(seq 15); do xdotool click 5; sleep 0.05; done
  sleep 1
}
to_the_end
shot 12-editor-end
click 187 561          # 添加图片或文字
sleep 1
shot 13-add-choice
click 94 562           # 添加文字
sleep 1.5
shot 14-text-editor
text_block="周末新品 Weekend specials"
click 187 200          # the text
xdotool type --delay 60 "$text_block"
sleep 0.5
shot 15-text-typed
click 350 42           # 完成
sleep 1.5
to_the_end
shot 16-text-block-added

# A picture block: the file chooser takes the picture's path.
mkdir -p "$work/pictures"
"$BUILD/qr-image" "鹭禾小馆 周末新品" "$work/pictures/new-dish.png" >/dev/null
click 187 561          # 添加图片或文字
sleep 1
click 281 562 0        # 添加图片
DIALOG=""
other_window() { DIALOG=$(xdotool search --pid "$APP" --onlyvisible 2>/dev/null | grep -vx "$(main_window)" | head -1 || true); [ -n "$DIALOG" ]; }
wait_until -n 50 other_window || true
[ -n "$DIALOG" ] || { echo "FAIL: 添加图片 opened no file chooser"; exit 1; }
sleep 1
shot 17-file-chooser
xdotool windowactivate --sync "$DIALOG" 2>/dev/null || true
xdotool type --delay 30 "$work/pictures/new-dish.png"
sleep 0.3
xdotool key Return
sleep 2
to_the_end
shot 18-picture-block-added

# 保存 publishes the page through the audit notice (a 280 x 210 box in the
# middle of the window, "确定" along its bottom).
clear_requests
click 350 42           # 保存
sleep 1.5
shot 19-audit-notice
click 187 414          # 确定
wait_answered /web/catering/saveReturnCouponWebTemplate.action || { echo "FAIL: the page was not published"; show_requests 8; exit 1; }
wait_answered /web/catering/getPreviewUrl.action || { echo "FAIL: the preview did not load again"; show_requests 8; exit 1; }
sleep 4
shot 20-preview-under-review
page_after=$(sim_state | jq -c '.activityStores["E1001"].page')
uploads=$(sim_requests | jq -c '[.[] | select(.path == "/web/catering/uploadFile.action") | .returnCode]')
[ "$uploads" = '["00"]' ] || { echo "FAIL: the picture uploads were answered $uploads"; exit 1; }
jq -n -e --argjson b "$page_before" --argjson a "$page_after" --arg t "$text_block" '
  ($a.templateId == $b.templateId) and ($a.imageUrl == $b.imageUrl) and ($a.activityRule == $b.activityRule)
  and ($a.news | length) == ($b.news | length) + 2
  and $a.news[0:($b.news | length)] == $b.news
  and $a.news[-2] == {"type": "1", "content": $t}
  and $a.news[-1].type == "0" and ($a.news[-1].content | test("^[A-Za-z0-9_./-]+$"))' >/dev/null \
  || { echo "FAIL: the stored page is not the one before with the two blocks after it"; echo "before: $(echo "$page_before" | jq -c .news)"; echo "after:  $(echo "$page_after" | jq -c .news)"; exit 1; }
[ "$(sim_state | jq -r '.activityStores["E1001"].activity.showMicrowebAuditStatus')" = "100" ] \
  || { echo "FAIL: the published page is not under review"; exit 1; }
# The page diners are shown has the new text.
curl -s "$base/m/promotion.html?entId=E1001" | grep -q "Weekend specials" \
  || { echo "FAIL: the simulator's page does not show the new text block"; exit 1; }
alive || { echo "FAIL: the program ended"; exit 1; }
echo "PASS: from 返券活动 the promotion row opened the published page with its switch (turned off and on); the editor, with its pictures from the simulator on port $port, added a text block and a picture block and published them through the audit notice; the simulator keeps the page before with the two blocks after it, under review"
