#!/usr/bin/env bash
# The double-click sweep of coupons, returned coupons and the promotion page:
# every control below is double-clicked (two presses 60 ms apart, as a
# hurried user does) and must cause its request once. Prints the table with
# the counts and PASS, or FAIL when any count is not the one expected. With
# an argument, screenshots go there (one after each control: sweep-ID.png).
#
# The controls (id | screen | control | the request one tap must cause; then,
# for the slow mode (SWEEP_SLOW=again|leave, see tools/xvfb-lib.sh): the text
# shown once the reply came | how the screen is left at once | the request
# that must follow). A query may be left while it runs: no leave.
SWEEP_ROWS="
coupon_query   | 验券                  | the keypad's 确定 key   | /web/catering/checkCoupons.action | 选择优惠券 | - | -
coupon_verify  | 验券 → the desk       | 确认验券                  | /web/catering/useMarketingCouponsNewForReturnCoupon.action | 验券成功 | back | -
return_send    | 返券 → the number     | the keypad's 确定 key   | /web/catering/uploadCouponRuleRecord.action | 返券成功 | back | -
rule_delete    | 返券规则              | 删除 (the first rule), then ← (which sends the rules) | /web/catering/updateReturnCouponActivity.action | 返券活动 | - | -
validity_ok    | 返券活动 → 有效期     | 确定                      | /web/catering/updateReturnCouponActivity.action | 收到券后30天内有效 | back | -
activity_stop  | 返券活动              | 关闭返券活动              | /web/catering/updateReturnCouponActivityStatus.action | 开启返券活动 | back | -
activity_start | 返券活动              | 开启返券活动              | /web/catering/updateReturnCouponActivityStatus.action | 关闭返券活动 | back | -
start_only     | 返券活动              | 开启返券活动 (not the row that takes its place) | /web/catering/getPreviewUrl.action 0
promo_publish  | 广告页 → 保存 → notice | 确定                     | /web/catering/saveReturnCouponWebTemplate.action | 保存成功 | back | -
remind_send    | 短信提醒              | 发送                      | /web/catering/remindReturnCouponEnd.action | 发送成功 | back | -
"
# The lost mode's corrected retry (see sweep_retry in tools/xvfb-lib.sh): the
# coupons for 13900005555 are sent late after 未查到; with 13900008888 typed,
# the keypad's 确定 names the phone they went to and sends nothing; a further
# 确定 sends to 13900008888.
SWEEP_RETRY_ROWS='
return_retry   | 返券 → the number (不再等待, 未查到; 13900005555 sent late) | the keypad 确定 key (13900008888 typed) | /web/catering/uploadCouponRuleRecord.action 0 | 上次提交的"13900005555"已保存 | - | /web/catering/uploadCouponRuleRecord.action
'
# The away mode (SWEEP_SLOW=away, see sweep_away in tools/xvfb-lib.sh) walks
# this row alone: 返券 to 13900003333 held, 不再等待 (未查到: the server still
# holds it), back to the entry and 480 typed again, and on the send screen
# opened afresh the same number's 发券 while the first is held must ask first
# (取消 keeps the form, nothing is sent), the coupons are sent late, and
# 发券 once more finds them: the receipt, one record, nothing sent again.
# The second row does the same for 13900004444, but the person first taps
# the dimmed area beside the question (above and below the card): the
# question must still be read after those taps (its dumps are taken after
# them), and its 取消 must still free the window, or nothing that follows
# can act.
SWEEP_AWAY_ROWS='
return_away    | 返券 → the number     | the keypad 发券 key (不再等待; back, 480 again, 发券 with the same number while held: 取消; the first lands late), then 发券 again | /web/catering/uploadCouponRuleRecord.action | 返券成功 | back to the entry, the same 返券 again while held, 取消 | -
return_beside  | 返券 → the number     | the keypad 发券 key (不再等待; back, 480 again, 发券 with the same number while held: taps beside the question, then 取消; the first lands late), then 发券 again | /web/catering/uploadCouponRuleRecord.action | 返券成功 | back to the entry, the same 返券 again while held, beside the question, 取消 | -
'
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim merchant
SHOT_SIZE=375x667
# The lost-answer mode: queries, sign-ins, sign-outs and reorders keep their
# answers (a repeat changes nothing); nothing tells whether the rows named next went through.
SWEEP_LOST_KEEP="coupon_query"
SWEEP_LOST_CANNOT_TELL="remind_send"
[ "${SWEEP_SLOW:-}" != lost ] || SWEEP_ROWS+=$SWEEP_RETRY_ROWS
[ "${SWEEP_SLOW:-}" != away ] || SWEEP_ROWS=$SWEEP_AWAY_ROWS
sweep_table "$SWEEP_ROWS"
SWEEP_AWAY_STATE[return_away]='[.couponStores["E1001"].records[].linkmanTel | select(. == "13900003333")] | length == 1'
SWEEP_AWAY_ASK[return_away]=上次请求可能仍会到达，再次提交可能重复，是否继续？
SWEEP_AWAY_FAILURE[return_away]=发送返券失败
SWEEP_AWAY_STATE[return_beside]='[.couponStores["E1001"].records[].linkmanTel | select(. == "13900004444")] | length == 1'
SWEEP_AWAY_ASK[return_beside]=${SWEEP_AWAY_ASK[return_away]}
SWEEP_AWAY_FAILURE[return_beside]=发送返券失败
SWEEP_RETRY_STATE[return_retry]='[.couponStores["E1001"].records[].linkmanTel]
  | (map(select(. == "13900005555")) | length) == 1 and (map(select(. == "13900008888")) | length) == 1'
start_sim --state "$MERCHANT_DATA_DIR/store-sim-state.json"
export MERCHANT_PUSH_SERVICE="127.0.0.1:$port"
. tools/sim-addresses.sh
sim_addresses "$base"
start_app merchant
sleep 1
sign_in_boss
sleep 1.5

# A key of the coupon keypads (375 x 667): keys 124.7 x 66.2 in four rows.
key() {
  case "$1" in
    1) click 62 434 ;; 2) click 187 434 ;; 3) click 312 434 ;;
    4) click 62 500 ;; 5) click 187 500 ;; 6) click 312 500 ;;
    7) click 62 567 ;; 8) click 187 567 ;; 9) click 312 567 ;;
    0) click 187 634 ;; next) click 312 634 ;;
  esac
}

# From the boss home again: 返券, 480 spent, the phone's digits typed (the
# keypad's 确定 not yet tapped).
return_coupons() { # digits...
  local d
  home_again
  clear_requests
  click 303 510          # 返券
  wait_answered /web/catering/getReturnCouponActivityInfo.action || sweep_fail "the return-coupon entry did not load"
  sleep 1.5
  for d in 4 8 0; do key "$d"; done
  key next
  sleep 1.5
  for d in "$@"; do key "$d"; done
}
# The entry line emptied one digit at a time, then the digits typed.
retype_phone() { # digits...
  local d
  for d in 1 2 3 4 5 6 7 8 9 10 11; do click 62 634 0.15; done
  for d in "$@"; do key "$d"; done
}

# ---- the away mode: 返券 to 13900003333, its wait stopped, tapped again
# while the first is held
if [ "${SWEEP_SLOW:-}" = away ]; then
  # Back to the entry, 480 again, the same number on the send screen opened
  # afresh, its 发券: the question, read (with "beside": after taps on the
  # dimmed area above and below its card), then 取消.
  ask_and_cancel_for() { # id beside|- digits...
    local id=$1 beside=$2 i d
    shift 2
    click 15 42 1.5      # back to the entry
    for d in 4 8 0; do key "$d"; done
    key next
    sleep 1.5
    for d in "$@"; do key "$d"; done
    click 312 634 0
    if [ "$beside" = beside ]; then
      sleep 1.2
      dump "away-$id-asked"
      click 30 150 0.6   # beside the card: above it
      click 187 560 0.6  # and below it
    fi
    for i in 1 2 3 4; do sleep 0.6; dump "away-$id-ask$i"; done
    click 120 383 1      # 取消
    SWEEP_AWAY_ASKS[$id]=$(requests_to /web/catering/uploadCouponRuleRecord.action)
  }
  ask_and_cancel() { ask_and_cancel_for return_away - 1 3 9 0 0 0 0 3 3 3 3; }
  ask_beside_and_cancel() { ask_and_cancel_for return_beside beside 1 3 9 0 0 0 0 4 4 4 4; }
  stay() { :; }
  return_coupons 1 3 9 0 0 0 0 3 3 3 3
  sweep_away return_away 312 634 ask_and_cancel stay 312 634
  return_coupons 1 3 9 0 0 0 0 4 4 4 4
  sweep_away return_beside 312 634 ask_beside_and_cancel stay 312 634
  [ -z "$SHOTS" ] || [ ! -f "$work/away-return_beside-asked.xwd" ] || topng away-return_beside-asked
  sweep_report || { echo "FAIL: a change left after 不再等待 was made again, or its finding did not show where the person went"; exit 1; }
  echo "PASS: 返券 left after 不再等待 asked before a second send (a tap beside the question left it asking) and was found once it landed, made once"
  exit 0
fi

# ---- 验券: the demo coupon 8801000103, verified at desk 3
click 187 510 1        # 验券
for d in 8 8 0 1 0 0 0 1 0 3; do key "$d"; done
sweep_dclick coupon_query 312 634
click 187 640          # 确定(共1张)
wait_answered /web/catering/getRecommendWords.action || sweep_fail "the desk verification did not open"
sleep 1.5
click 65 257 0.5       # desk 3
sweep_dclick coupon_verify 187 354

# ---- 返券: 480 spent, the coupons sent to 13900001234
return_coupons 1 3 9 0 0 0 0 1 2 3 4
sweep_dclick return_send 312 634
# The corrected retry: the coupons for 13900005555, then 13900008888.
if [ "${SWEEP_SLOW:-}" = lost ]; then
  return_coupons 1 3 9 0 0 0 0 5 5 5 5
  sweep_retry return_retry 312 634 retype_phone 1 3 9 0 0 0 0 8 8 8 8
fi

# ---- 返券活动: the validity, the activity stopped and started
home_again
clear_requests
click 352 42           # 店铺管理
wait_answered /web/catering/getStoreBaseInfo.action || sweep_fail "the store management did not load"
sleep 1.5
clear_requests
click 187 147          # 返券活动
wait_answered /web/catering/getReturnCouponActivityInfo.action || sweep_fail "the activity settings did not load"
sleep 1.5
click 187 100 2        # 返券规则
# 删除 takes the rule out at once and sends nothing; ← sends the rules left.
# A second press that opened the next rule's editor would leave ← on it.
if sweep_slow; then
  # Slow: 删除 once, then ← is the control that sends (a second ← a second
  # later must not leave 返券活动 too).
  click 330 108 1
  sweep_dclick rule_delete 15 42
else
  sweep_dclick rule_delete 330 108
  click 15 42 2.5
  sweep_also rule_delete
  # Still on the rules (the second press opened a rule's editor): ← again.
  [ "${SWEEP_COUNT[rule_delete]}" != 0 ] || click 15 42 2.5
fi
shot 1-rules-sent
click 187 175 1.2      # the validity row
xdotool mousemove --window "$WID" 187 567
for _ in 1 2 3; do xdotool click 5; sleep 0.25; done
sleep 1
sweep_dclick validity_ok 337 445
sleep 1
sweep_dclick activity_stop 187 382
sleep 1
sweep_dclick activity_start 187 338
sweep_also start_only
sleep 1
shot 2-activity

# Back to 返券活动 afresh, whatever the double click did.
home_again
clear_requests
click 352 42           # 店铺管理
wait_answered /web/catering/getStoreBaseInfo.action || sweep_fail "the store management did not load"
sleep 1.5
clear_requests
click 187 147          # 返券活动
wait_answered /web/catering/getReturnCouponActivityInfo.action || sweep_fail "the activity settings did not load"
sleep 1.5

# ---- the promotion page published (the browser engine makes the window
# anew, so from here the window is looked up before each click)
main_window() {
  local w
  for w in $(xdotool search --pid "$APP" --onlyvisible 2>/dev/null); do
    [ "$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: //p')" = "375x667" ] && { echo "$w"; return 0; }
  done
  return 1
}
# Presses at x y in the program's window, found again first.
press() { # x y [xdotool click options]
  local try x=$1 y=$2
  shift 2
  for try in 1 2 3 4 5; do
    WID=$(main_window) && xdotool mousemove --window "$WID" "$x" "$y" click "$@" 1 2>/dev/null && return 0
    sleep 0.5
  done
  sweep_fail "the program's window is gone"
}
click() { press "$1" "$2"; sleep "${3:-0.6}"; }
dclick() { press "$1" "$2" --repeat 2 --delay 60; sleep "${3:-0.6}"; }
clear_requests
click 187 318          # 推广到微官网
wait_answered /web/catering/getPreviewUrl.action || sweep_fail "the preview asked for no page address"
sleep 4
clear_requests
click 97 639           # 编辑广告页
wait_answered /web/catering/getReturnCouponTemplate.action || sweep_fail "the editor did not load the templates"
sleep 2.5
click 350 42 1.5       # 保存: the audit notice
sweep_dclick promo_publish 187 414
sleep 2
shot 3-published

# ---- 短信提醒 from the coupon effect
home_again
clear_requests
click 187 395          # 统计
wait_answered /web/catering/getBossStatistics.action || sweep_fail "the statistics did not load"
sleep 1.5
WID=$(main_window)
xdotool mousemove --window "$WID" 187 400
for _ in $(seq 30); do xdotool click 5; sleep 0.03; done
sleep 1
click 187 601          # 效果统计
wait_answered /web/catering/returnCouponEffectStatistics.action || sweep_fail "the coupon effect did not open"
sleep 1.5
click 187 485          # 还有n张返券尚未使用
wait_answered /web/catering/getNotUsedReturnCouponList.action || sweep_fail "the unused coupons did not open"
sleep 1.5
click 335 42 1.5       # 短信提醒
sweep_dclick remind_send 187 271   # 发送, below the one choice offered

sweep_report || { echo "FAIL: a control above did not cause its request once"; exit 1; }
echo "PASS: every control of the marketing sweep caused its request once"
