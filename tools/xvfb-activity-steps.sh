# Sourced by tools/xvfb-signin-check.sh --activity, with the boss home open.
open_store_management
clear_requests
click 187 ${ACTIVITY_ROW_Y:-147}   # 返券活动
wait_answered /web/catering/getReturnCouponActivityInfo.action || { echo "FAIL: the activity settings did not load the activity"; exit 1; }
sleep 1.5
shot 7-activity-settings
click 187 175          # the validity row: 收到券后15天内有效
sleep 1.2
shot 8-validity-picker
# The wheel lies in the panel at the bottom (244 high, from y 423); rows are
# 50 high. Seven notches towards the user turn it from 15 to 50 days, one
# away back to 45.
xdotool mousemove --window "$WID" 187 567
for _ in 1 2 3 4 5 6 7; do xdotool click 5; sleep 0.25; done
xdotool click 4
sleep 1
shot 9-validity-turned
click 337 445          # 确定
ok=""
wait_answered /web/catering/updateReturnCouponActivity.action '.params == {"deadlineDay": "45"}' && ok=1
sleep 1.5
shot 10-validity-saved
if [ -z "$ok" ] || ! alive; then
  echo "FAIL: the validity of 45 days was not sent from the wheel"
  sim_requests | jq -c '.[] | select(.path == "/web/catering/updateReturnCouponActivity.action") | [.params, .returnCode]'
  exit 1
fi
# Back to the store management and in again: the screen reads 45 back.
click 15 42
sleep 1.2
clear_requests
click 187 ${ACTIVITY_ROW_Y:-147}
wait_answered /web/catering/getReturnCouponActivityInfo.action || { echo "FAIL: the activity settings did not load again"; exit 1; }
sleep 1.5
shot 11-activity-settings-again
days=$(sim_state | jq -r '.activityStores["E1001"].activity.deadlineDay')
if [ "$days" != "45" ]; then
  echo "FAIL: the store simulator keeps a validity of $days days"
  exit 1
fi
# Waits for the simulator to answer a request to the path with these params "00".
wait_sent() { wait_answered "$1" ".params == $2"; } # path params-json
status_path=/web/catering/updateReturnCouponActivityStatus.action
update_path=/web/catering/updateReturnCouponActivity.action
stored() { sim_state | jq -r --arg k "$1" '.activityStores["E1001"].activity[$k]'; }

# Stop, then start again: the start button takes the place below the rows
# (the micro website row goes with the stop).
click 187 382          # 关闭返券活动
wait_sent $status_path '{"status":"2"}' || { echo "FAIL: the activity was not stopped"; exit 1; }
sleep 1
shot 12-activity-stopped
click 187 338          # 开启返券活动
wait_sent $status_path '{"status":"1"}' || { echo "FAIL: the activity was not started again"; exit 1; }
sleep 1
shot 13-activity-restarted
[ "$(stored status)" = "1" ] || { echo "FAIL: the store simulator keeps the status $(stored status)"; exit 1; }

# The use limit: a new description, not to be combined, then cleared and combinable.
click 187 245          # 返券使用说明
sleep 1.5
shot 14-use-limit
click 187 96           # the combine button: unticked
click 187 250          # the description
xdotool key --window "$WID" ctrl+a BackSpace
xdotool type --delay 80 "Dine in only"
sleep 0.5
shot 15-use-limit-typed
click 15 42            # back, which sends
wait_sent $update_path '{"useLimit":"0","useLimitDetail":"Dine in only"}' \
  || { echo "FAIL: the use limit was not sent"; sim_requests | jq -c ".[] | select(.path == \"$update_path\") | .params"; exit 1; }
sleep 1.5
shot 16-use-limit-set
click 187 245
sleep 1.5
click 187 96           # ticked again
click 187 250
xdotool key --window "$WID" ctrl+a BackSpace
sleep 0.5
click 15 42
wait_sent $update_path '{"useLimit":"1","useLimitDetail":""}' \
  || { echo "FAIL: the cleared use limit was not sent"; sim_requests | jq -c ".[] | select(.path == \"$update_path\") | .params"; exit 1; }
sleep 1.5
shot 17-use-limit-cleared
if [ "$(stored useLimit)|$(stored useLimitDetail)" != "1|" ] || ! alive; then
  echo "FAIL: the store simulator keeps the use limit $(stored useLimit) \"$(stored useLimitDetail)\""
  exit 1
fi
echo "PASS: the demo boss turned the validity wheel with the mouse wheel to 45 days and confirmed (the store keeps 45 and the screen reads it back), stopped and restarted the activity, and set and cleared the use limit"
