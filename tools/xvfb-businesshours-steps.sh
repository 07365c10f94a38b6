# Sourced by tools/xvfb-signin-check.sh --hours, with the boss home open.
# The picker opens on the hours the row shows; only the closing time turned
# sends the opening time as shown; then 22:00-02:00 overnight.
open_store_management
click 187 417          # 营业时间
sleep 1.2
shot 7-business-hours-picker
# The wheels (the panel's top is at 406 in the window): the hour column of
# "从" at x 60, of "至" at x 247; rows 32.5 high. A slow finger drag turns a
# wheel by whole rows (the finger rests before it lifts: no fling).
turn() { # x rows (positive: later hours come up)
  local x=$1 rows=$2 step i
  while [ "$rows" -ne 0 ]; do
    step=$(( rows > 3 ? 3 : (rows < -3 ? -3 : rows) ))
    xdotool mousemove --window "$WID" "$x" 535 mousedown 1
    for i in 1 2 3 4 5 6 7 8 9 10; do
      xdotool mousemove --window "$WID" "$x" $(( 535 - step * 325 * i / 100 )); sleep 0.03
    done
    sleep 0.4
    xdotool mouseup 1
    sleep 0.8
    rows=$(( rows - step ))
  done
}
# The row shows the store's hours (E1001: 09:00-22:00) and the wheels open on
# them: turning only the closing wheel must send the opening time the row showed.
row=$(sim_state | jq -r '.stores["E1001"].settings.businessTime | "\(.openTime)-\(.closeTime)"')
[ "$row" = "09:00-22:00" ] || { echo "FAIL: the store simulator starts with the business hours $row, not 09:00-22:00"; exit 1; }
turn 247 -1     # 22 -> 21
sleep 1
shot 8-business-hours-closing-turned
click 187 645          # 确定
wait_answered /order/setBusinessTime.action '.params.openTime == "09:00" and .params.closeTime == "21:00"' || {
  echo "FAIL: turning only the closing wheel did not send 09:00-21:00"
  sim_requests | jq -c '.[] | select(.path == "/order/setBusinessTime.action") | [.params, .returnCode]'
  exit 1
}
sleep 1.5
shot 9-business-hours-closing-saved
# Opened again, the wheels stand on 09:00 and 21:00; now overnight.
click 187 417          # 营业时间
sleep 1.2
shot 10-business-hours-picker-again
turn 60 13      # 09 -> 22
turn 247 -19    # 21 -> 02
sleep 1
shot 11-business-hours-turned
click 187 645          # 确定
ok=""
wait_answered /order/setBusinessTime.action '.params.openTime == "22:00" and .params.closeTime == "02:00"' && ok=1
sleep 1.5
shot 12-business-hours-saved
if [ -z "$ok" ] || ! alive; then
  echo "FAIL: the business hours 22:00-02:00 were not saved from the wheels"
  sim_requests | jq -c '.[] | select(.path == "/order/setBusinessTime.action") | [.params, .returnCode]'
  exit 1
fi
# Back to the boss home and in again: the screen reads the hours back from the server.
click 15 42
sleep 1.2
clear_requests
click 352 42
wait_answered /web/catering/getStoreBaseInfo.action || { echo "FAIL: the store management screen did not load again"; exit 1; }
sleep 1.5
shot 13-store-management-again
hours=$(sim_state | jq -r '.stores["E1001"].settings.businessTime | "\(.openTime)-\(.closeTime)"')
if [ "$hours" != "22:00-02:00" ]; then
  echo "FAIL: the store simulator keeps the business hours $hours"
  exit 1
fi
echo "PASS: the demo boss set the business hours to 22:00-02:00 with the wheels of the store management screen, and they read back"
