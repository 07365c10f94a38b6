# Sourced by tools/xvfb-signin-check.sh --texts, with the boss home open.
# The coupons of the demo diner 13900000001 on the query result's three tabs,
# the verification of the two net coupons chosen in advance (the lottery
# coupon among them) with its lines unfolded, the receipt, then 授权管理.
click 187 ${COUPON_TILE_Y:-510}   # 验券
sleep 1
for d in 1 3 9 0 0 0 0 0 0 0 1; do key "$d"; done
key next
wait_answered /web/catering/checkCoupons.action || { echo "FAIL: the typed number was not queried"; exit 1; }
sleep 1.5
shot 6-usable-coupons
click 187 86           # 已用
sleep 0.8
shot 7-used-coupons
click 312 86           # 不可用
sleep 0.8
shot 8-unusable-coupons
click 62 86            # 可用
sleep 0.8
click 187 640          # 确定(共2张)
wait_answered /web/catering/getRecommendWords.action || { echo "FAIL: the desk verification did not open"; exit 1; }
sleep 1.5
click 187 ${DESK_HEADER_Y:-86}   # 共2张优惠券: the chosen lines unfold
sleep 0.8
shot 9-verification-lines
click 187 ${DESK_HEADER_Y:-86}   # fold them again
sleep 0.8
click 65 257           # the first common desk
sleep 0.5
click 187 354          # 确认验券
ok=""
wait_answered /web/catering/useMarketingCouponsNewForReturnCoupon.action && ok=1
sleep 1.5
shot 10-receipt
[ -n "$ok" ] || { echo "FAIL: the verification was not accepted by the store simulator"; show_requests; exit 1; }
click 187 ${CONTINUE_Y:-416}     # 继续验券
sleep 1.5
shot 11-entry-again
click 15 42            # back to the boss home
sleep 1.5
shot 12-boss-home
clear_requests
open_store_management
click 187 ${AUTH_ROW_Y:-191}     # 授权管理
wait_answered /lhmc/authDeviceList.action || { echo "FAIL: 授权管理 did not load the devices"; shot 13b-no-devices; exit 1; }
sleep 1.5
shot 13-authorised-devices
still_alive
echo "PASS: the coupons of 13900000001 were shown on the three tabs and two of them verified; 授权管理 listed the devices"
exit 0
