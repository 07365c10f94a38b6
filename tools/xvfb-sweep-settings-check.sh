#!/usr/bin/env bash
# The double-click sweep of the store settings and staff devices: every
# control below is double-clicked (two presses 60 ms apart, as a hurried user
# does) and must cause its request once. Prints the table with the counts
# and PASS, or FAIL when any count is not the one expected. With an
# argument, screenshots go there (one after each control: sweep-ID.png).
#
# The controls (id | screen | control | the request one tap must cause; then,
# for the slow mode (SWEEP_SLOW=again|leave, see tools/xvfb-lib.sh): the text
# shown once the reply came | how the screen is left at once | the request
# that must follow). 授权管理's 修改成功 and 删除成功 show only while the HUD
# fades, under the list's reload HUD, too briefly to be read: those rows read
# the screen they end on):
SWEEP_ROWS='
boss_login     | 老板登录              | 登录                      | /sdm/vcode/verifyCode.action       | 今日订单 | back | /lhmc/login.action
boss_session   | 老板登录              | 登录 (the store sign-in it leads to) | /lhmc/login.action
authorise      | 扫码授权 (a staff device) | 授权登录             | /lhmc/authConfirm.action          | 授权成功 | back | -
store_info     | 企业资料              | 保存                      | /web/companyInfo/update.action     | 保存企业信息成功 | back | -
hours_ok       | 营业时间              | 确定                      | /order/setBusinessTime.action      | 营业时间 | back | -
new_order_switch | 店铺管理            | 有新订单时弹窗提示我      | /order/updateSendMsgSwitch.action  | - | back | -
print_font     | 打印机设置 → 厨房单字体大小 | 确定                | /order/updatePrintFont.action      | 标准 | back | -
staff_rights   | 授权管理 → 修改       | 确定                      | /lhmc/updateAuth.action            | 授权管理 | back | -
device_remove  | 授权管理 → 踢出       | 踢出                      | /lhmc/cancelAuth.action            | 授权管理 | back | -
feedback       | 关于 → 意见反馈       | 提交                      | /web/catering/addFeedBack.action   | 感谢您的建议，我们会努力做的更好 | back | -
sign_out       | 店铺管理              | 退出登录                  | /lhmc/staffLoginOut.action         | 老板登录 | back | -
store_choice   | 选择企业 (a boss of two stores) | 鹭禾面馆 二店   | /lhmc/login.action                 | 今日订单 | back | /web/catering/getTodayCouponStatistics.action
'
# The lost mode's corrected retry (see sweep_retry in tools/xvfb-lib.sh): the
# phone saved as 5205555 lands late after 未查到; corrected to 5208888, 保存
# says the earlier save went through and saves the corrected phone.
SWEEP_RETRY_ROWS='
store_info_retry | 企业资料 (不再等待, 未查到; the earlier phone saved late) | 保存 (企业电话 corrected) | /web/companyInfo/update.action | 上次提交已保存 then 保存企业信息成功 | - | -
'
# The away mode (SWEEP_SLOW=away, see sweep_away in tools/xvfb-lib.sh) walks
# these rows alone: each save held far past the way out, 不再等待 pressed
# (未查到: the server still holds it), the screen left and opened afresh
# (企业资料 from 店铺管理 with the same phone typed; 营业时间 from the boss
# home, whose wheels offer the hours not yet confirmed), the save made late
# while the person is there, and the same save tapped again: it must find
# the earlier one made (its success, nothing sent again). (Made late while
# the person is still away, the screen opened afresh finds it as it shows:
# the unit tests walk that road.) The hours' success shows no message: the
# row showing the hours saved is its outcome. The last row changes another
# field on the screen opened afresh: its save finds the late one, takes its
# name into the untouched name field and sends that with the new phone.
SWEEP_AWAY_ROWS='
store_info_away | 企业资料              | 保存 (企业电话 5207777; 不再等待; back to 店铺管理, 企业资料 again, 5207777 typed; saved late) → 保存 | /web/companyInfo/update.action | 保存企业信息成功 | 企业资料 opened afresh | -
hours_away      | 营业时间              | 确定 (09:00-21:00; 不再等待; back to the boss home, 店铺管理 → 营业时间 again; saved late) → 确定 (as the wheels open) | /order/setBusinessTime.action | 09:00-21:00 | 营业时间 opened afresh | -
store_info_fresh | 企业资料             | 保存 (企业名称 with 2 added; 不再等待; back to 店铺管理, 企业资料 afresh on the old name, only 企业电话 5206666 typed; saved late) → 保存 (上次提交已保存: the late name kept, the phone sent) | /web/companyInfo/update.action 2 | 保存企业信息成功 | 企业资料 opened afresh | -
rights_away     | 授权管理 → 修改 of 前台收银 | 确定 (订单 off; 不再等待; the dialog closed by a tap beside it; changed late) → 修改 again on the same list, 验券 off → 确定 (上次提交已保存: 订单 stays off, 验券 sent) | /lhmc/updateAuth.action 2 | 上次提交已保存 | the dialog closed, reopened on the same screen | -
feedback_away   | 关于 → 意见反馈       | 提交 (不再等待: 无法确认; back to 关于, 意见反馈 afresh, the same advice, 提交 asks: 取消; the first lands late) → 提交 (asks) → 继续 | /web/catering/addFeedBack.action 2 | 感谢您的建议，我们会努力做的更好 | 意见反馈 opened afresh, 提交 while held, 取消 | -
'
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant qr-image
SHOT_SIZE=375x667
# The lost-answer mode: queries, sign-ins, sign-outs and reorders keep their
# answers (a repeat changes nothing); nothing tells whether the rows named next went through.
SWEEP_LOST_KEEP="boss_login boss_session sign_out store_choice"
SWEEP_LOST_CANNOT_TELL="new_order_switch feedback"
[ "${SWEEP_SLOW:-}" != lost ] || SWEEP_ROWS+=$SWEEP_RETRY_ROWS
[ "${SWEEP_SLOW:-}" != away ] || SWEEP_ROWS=$SWEEP_AWAY_ROWS
sweep_table "$SWEEP_ROWS"
SWEEP_AWAY_STATE[store_info_away]='.stores["E1001"].companyInfo.tel == "5207777"'
# (保存企业信息失败 reads too near the success for the screen's read to
# tell them apart: its last two characters stand for it.)
SWEEP_AWAY_FAILURE[store_info_away]=失败
SWEEP_AWAY_STATE[hours_away]='.stores["E1001"].settings.businessTime | .openTime == "09:00" and .closeTime == "21:00"'
SWEEP_AWAY_FAILURE[hours_away]=保存信息失败
SWEEP_AWAY_STATE[store_info_fresh]='.stores["E1001"].companyInfo | .short_name == "鹭禾小馆2" and .tel == "5206666"'
SWEEP_AWAY_FAILURE[store_info_fresh]=失败
# 前台收银 (every right granted in the fixtures): 订单 taken off late, then
# 验券 off from the dialog opened on the list as read before.
front_desk='.devices[] | select(.deviceName == "前台收银")'
SWEEP_AWAY_STATE[rights_away]="$front_desk | .orderRight == \"0\" and .verifyCouponRight == \"0\" and (.returnCouponRight // \"1\") == \"1\""
SWEEP_AWAY_FAILURE[rights_away]=修改失败
# An advice has no way to be checked: 不再等待 says it cannot tell, and every
# later 提交 asks until the person answers 继续.
SWEEP_AWAY_STOP[feedback_away]=无法确认意见是否已提交
SWEEP_AWAY_ASK[feedback_away]=上次的意见是否已提交无法确认，再次提交可能重复，是否继续？
SWEEP_AWAY_STATE[feedback_away]='(.feedback | length) == 2'
SWEEP_AWAY_FAILURE[feedback_away]=提交失败
SWEEP_RETRY_STATE[store_info_retry]='.stores["E1001"].companyInfo.tel == "5208888"'
start_sim --state "$MERCHANT_DATA_DIR/store-sim-state.json"
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
# A staff device waits for authorisation: its QR code is the camera's picture.
qr_url=$(curl -fsS -X POST --data "deviceId=0123456789ABCDEF0123456789ABCDEF&regId=abcdef0123&deviceModel=iPhone" \
  "$base/sdm/web/wx/authUrl.action" | jq -r '.qrUrl // empty')
[ -n "$qr_url" ] || { echo "FAIL: the simulator gave no authorisation URL"; exit 1; }
"$BUILD/qr-image" "$qr_url" "$work/staff-qr.png"
export MERCHANT_CAMERA_IMAGE="$work/staff-qr.png"
start_app merchant
sleep 1

open_store_management() {
  clear_requests
  click 352 42
  wait_answered /web/catering/getStoreBaseInfo.action || sweep_fail "the store management did not load"
  sleep 1.5
}

# ---- the away mode: 企业资料 left for 店铺管理, 营业时间 left for the boss home
if [ "${SWEEP_SLOW:-}" = away ]; then
  back_arrow() { click 15 42 1.5; }
  # The wheels of 营业时间 (the panel's top at 406): the hour column of 至 at x
  # 247, rows 32.5 high; a slow drag turns it by whole rows (up: later).
  turn_closing() { # rows (at most 3)
    local i
    xdotool mousemove --window "$WID" 247 535 mousedown 1
    for i in 1 2 3 4 5 6 7 8 9 10; do
      xdotool mousemove --window "$WID" 247 $(( 535 - $1 * 325 * i / 100 )); sleep 0.03
    done
    sleep 0.4
    xdotool mouseup 1
    sleep 0.8
  }
  stay() { :; }
  info_again() {         # back to 店铺管理, 企业资料 afresh, the same phone typed
    back_arrow
    click 187 89 2.5
    typeinto 250 176 5207777
  }
  hours_again() {        # back to the boss home, 店铺管理 → 营业时间 afresh
    back_arrow
    click 352 42 3
    click 187 417 1.2
  }
  sign_in_boss
  sleep 1.5
  open_store_management
  click 187 89 2.5       # 企业资料
  typeinto 250 176 5207777
  sweep_away store_info_away 352 42 info_again stay 352 42
  home_again
  open_store_management
  click 187 417 1.2      # 营业时间: the wheels on 09:00-22:00
  turn_closing -1        # 22 -> 21
  sweep_away hours_away 187 645 hours_again stay 187 645
  # 企业资料 corrected after a late landing: 2 added to the name, held;
  # opened afresh (the old name), only the phone changed, then saved.
  info_fresh() {
    back_arrow
    click 187 89 2.5
    typeinto 250 176 5206666
  }
  home_again
  open_store_management
  click 187 89 2.5       # 企业资料
  click 250 86 0.4       # the name, 2 added at its end
  xdotool key End
  xdotool type --delay 40 2
  sleep 0.3
  sweep_away store_info_fresh 352 42 info_fresh stay 352 42
  # 授权管理: 订单 of 前台收银 taken off and held; the dialog, left open by
  # 未查到, closed by a tap beside it; after the late landing the dialog
  # opened again on the same list (as it was read) takes 验券 off.
  beside_dialog() { click 30 150 1.5; }
  rights_again() {
    click 268 272 1.5    # 修改 of 前台收银
    click 100 352 0.5    # 验券: off
  }
  home_again
  open_store_management
  clear_requests
  click 187 192          # 授权管理
  wait_answered /lhmc/authDeviceList.action || sweep_fail "授权管理 did not load the devices"
  sleep 1.5
  click 268 272 1.5      # 修改 of 前台收银
  click 250 352 0.5      # 订单: off
  sweep_away rights_away 187 402 beside_dialog rights_again 187 402
  # 意见反馈 from 关于 (dragged up into view from 店铺管理).
  about_from_store() {
    xdotool mousemove --window "$WID" 187 600 mousedown 1
    for y in $(seq 600 -25 150); do xdotool mousemove --window "$WID" 187 "$y"; sleep 0.03; done
    sleep 0.5
    xdotool mouseup 1
    sleep 1.5
    click 187 649 2      # 关于鹭禾商家
  }
  advice() {             # 意见反馈 from 关于, the advice typed
    click 187 251 2
    click 187 150 0.5
    xdotool type --delay 40 "printer"
  }
  advice_again() {       # back to 关于, 意见反馈 afresh, 提交: the question, read, 取消
    local i
    back_arrow
    advice
    click 347 42 0
    for i in 1 2 3 4; do sleep 0.6; dump "away-feedback_away-ask$i"; done
    click 120 383 1      # 取消
    SWEEP_AWAY_ASKS[feedback_away]=$(requests_to /web/catering/addFeedBack.action)
  }
  asked_again() { click 347 42 1.5; }   # 提交: asked again, answered by 继续 below
  home_again
  open_store_management
  about_from_store
  advice
  sweep_away feedback_away 347 42 advice_again asked_again 253 383
  sweep_report || { echo "FAIL: a save left after 不再等待 was made again, or its finding did not show where the person went"; exit 1; }
  echo "PASS: every settings save left after 不再等待 and done again was made once and found where the person went"
  exit 0
fi

pass_welcome
fill_boss_sign_in
sweep_dclick boss_login 187 236
sweep_also boss_session
wait_answered /web/catering/getTodayCouponStatistics.action || sweep_fail "the boss was not signed in"
sleep 1.5

# ---- 扫码授权: the staff device's code
clear_requests
click 65 390           # 扫码授权
wait_answered /lhmc/authDeviceInfo.action || sweep_fail "the authorisation screen did not open"
sleep 1.5
click 187 416 0.5      # the device's name
xdotool type --delay 40 "Sweep"
sweep_dclick authorise 187 502
click 187 496 1.5      # 确定: the boss home

# ---- 店铺管理
open_store_management
shot 1-store-management
clear_requests
click 187 89           # 企业资料
wait_answered /web/companyInfo/query.action || sweep_fail "the store information was not fetched"
sleep 1.5
click 250 86 0.4
xdotool key --window "$WID" End
xdotool type --delay 80 "2"
sweep_dclick store_info 352 42
sleep 1
if [ "${SWEEP_SLOW:-}" = lost ]; then
  clear_requests
  click 187 89           # 企业资料 again
  wait_answered /web/companyInfo/query.action || sweep_fail "the store information was not fetched"
  sleep 1.5
  typeinto 250 176 5205555   # 企业电话
  sweep_retry store_info_retry 352 42 typeinto 250 176 5208888
  sleep 1
fi
click 187 417 1.2      # 营业时间: the wheels
sweep_dclick hours_ok 187 645
sleep 1
sweep_dclick new_order_switch 335 327
click 187 372 2        # 打印机设置
click 187 312 1.5      # 厨房单字体大小
click 187 480 0.8      # 标准
sweep_dclick print_font 187 645
click 15 42 1.5
clear_requests
click 187 192          # 授权管理
wait_answered /lhmc/authDeviceList.action || sweep_fail "授权管理 did not load the devices"
sleep 1.5
click 268 272 1.5      # 修改 of 前台收银
click 250 352 0.5      # 订单: off
sweep_dclick staff_rights 187 402
sleep 1
click 336 272 1.5      # 踢出 of 前台收银: the question
sweep_dclick device_remove 253 383
sleep 1
click 15 42 1.5
# 关于鹭禾商家 below the rows: dragged up into view.
xdotool mousemove --window "$WID" 187 600 mousedown 1
for y in $(seq 600 -25 150); do xdotool mousemove --window "$WID" 187 "$y"; sleep 0.03; done
sleep 0.5
xdotool mouseup 1
sleep 1.5
click 187 649 2        # 关于鹭禾商家
click 187 251 2        # 意见反馈
click 187 150 0.5
xdotool type --delay 40 "sweep"
sweep_dclick feedback 347 42

# ---- 退出登录
home_again
open_store_management
sweep_dclick sign_out 187 567

# ---- 选择企业: the boss of two stores signs in and chooses the second
sleep 1
fill_boss_sign_in 13800000002 654321
click 187 236 3        # 登录: the store choice
sweep_dclick store_choice 187 215

sweep_report || { echo "FAIL: a control above did not cause its request once"; exit 1; }
echo "PASS: every control of the settings sweep caused its request once"
