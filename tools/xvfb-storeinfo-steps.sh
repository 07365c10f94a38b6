# Sourced by tools/xvfb-signin-check.sh --storeinfo, with the boss home open.
click 352 42           # the store button at the right of the boss home's bar: 店铺管理
wait_answered /web/catering/getStoreBaseInfo.action || { echo "FAIL: the store management screen did not open"; exit 1; }
sleep 1
click 187 89           # the store's name at the top: 企业资料
wait_answered /web/companyInfo/query.action || { echo "FAIL: the store information was not fetched"; exit 1; }
sleep 1.2
shot 6-store-information
# The name's field (row 0, 45 high, under the 64-point bar): a "2" after the name
# (the simulated keyboard types Chinese unreliably).
click 250 86
xdotool key --window "$WID" End
xdotool type --delay 80 "2"
sleep 0.5
shot 7-typed
click 352 42           # 保存
wait_answered /web/companyInfo/update.action '.params["info.short_name"] == "鹭禾小馆2" and .params.areaID == "0592"' || {
  echo "FAIL: the simulator took no new store name"
  sim_requests | jq -c '.[] | select(.path == "/web/companyInfo/update.action") | .params'
  exit 1
}
sleep 2
shot 8-back-on-store-management
alive || { echo "FAIL: the program ended"; exit 1; }
[ "$(sim_state | jq -r '.stores["E1001"].companyInfo.short_name')" = "鹭禾小馆2" ] ||
  { echo "FAIL: the store's profile keeps its old name"; exit 1; }
echo "PASS: the store information saved the new name 鹭禾小馆2"
