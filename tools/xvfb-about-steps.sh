# Sourced by tools/xvfb-signin-check.sh --about, with the boss home open.
open_store_management
# The about button lies under the rows: a slow finger drag brings the list's end up.
xdotool mousemove --window "$WID" 187 600 mousedown 1
for y in $(seq 600 -25 150); do xdotool mousemove --window "$WID" 187 "$y"; sleep 0.03; done
sleep 0.4
xdotool mouseup 1
sleep 1.5
shot 7-store-management-end
click 187 ${ABOUT_BUTTON_Y:-649}   # 关于鹭禾商家
sleep 1.5
shot 8-about
clear_requests
click 187 ${UPDATE_BUTTON_Y:-359}  # 检查更新
looked_up() { sim_requests | jq -e 'any(.[]; .path == "/lookup" and .method == "GET")' >/dev/null 2>&1; }
looked=""
wait_until looked_up && looked=1
sleep 1
shot 9-update-checked
if [ -z "$looked" ]; then
  echo "FAIL: the about screen did not ask the application store's lookup (is the about screen open?)"
  exit 1
fi
sleep 1.5
click 187 ${AGREEMENT_Y:-642}      # 《鹭禾商家用户协议》
sleep 1.5
shot 10-agreement
if ! alive; then
  echo "FAIL: the program ended on the way"
  tail -n 5 "$work/app.log"
  exit 1
fi
echo "PASS: the demo boss opened about from the store management screen, checked for an update (the lookup answered) and opened the user agreement"
