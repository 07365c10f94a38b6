#!/usr/bin/env bash
# Today's summary walked on a virtual screen, as a staff member does it:
# after the boss has verified a diner's coupon today, build/employee-report signs this machine's staff device (the simulator's
# demo device, authorised for E1001) in and opens "今日汇总"; a click on a
# figure of verified coupons (returned coupons, else the store's coupons)
# opens its list, a click on the first row opens "验券详情". Passes when the
# simulator answered the device login, today's figures, the list and the
# program shows the detail (still running). With an argument, screenshots
# (PNG) go into that folder; look at them.
#
# Needs: a build in build/ (store-sim, employee-report), xvfb-run, xdotool,
# curl, jq; xwd (x11-apps) and python3 only for the screenshots.
set -euo pipefail
. "$(dirname "$0")/xvfb-lib.sh"
xvfb_begin 400x700 "$@"
need store-sim employee-report
SHOT_SIZE=375x667

chmod 700 "$MERCHANT_DATA_DIR"
# The simulator's demo staff device (tools/store-sim/README.md).
echo "5A1F0C7E-2B9D-4E6F-8A3C-1D2E4F5A6B7C" > "$MERCHANT_DATA_DIR/device_identifier"
start_sim
# Today's coupons are counted from the store's records: a diner's coupon is
# verified first, as the boss's phone does it, so today has a verification.
token=$(curl -fsS --data "phone=13800000001&code=123456" "$base/sdm/vcode/verifyCode.action" | jq -r .data.tokenId)
curl -fsS --data "phone=13800000001&entId=E1001&tokenId=$token" "$base/s1/lhmc/login.action" >/dev/null
boss=$(curl -fsS "$base/__sim/sessions" | jq -r '[.[] | select(.entId == "E1001" and .kind == "boss")][-1].id')
curl -fsS --data-urlencode "data={\"actkeys\":[{\"actkeyId\":\"C101\",\"verifyType\":\"1\",\"couponsType\":\"2\",\"rockoverTime\":\"$(date '+%Y-%m-%d %H:%M:%S')\"}]}" \
  "$base/s1/web/catering/useMarketingCouponsNewForReturnCoupon.action;jsessionid=$boss" | jq -e '.returnCode == "00"' >/dev/null \
  || { echo "FAIL: the simulator did not verify the demo diner's coupon"; exit 1; }
export MERCHANT_PUSH_SERVICE="127.0.0.1:1"
start_app employee-report

wait_answered /wxLogin/deviceLogin.action || { echo "FAIL: the staff device did not sign in"; cat "$work/out.log"; exit 1; }
wait_answered /web/catering/getTodaySum.action || { echo "FAIL: today's summary did not load"; exit 1; }
sleep 1.5
shot 1-today-summary
# Today's figures as the program got them: its request sent again with its session.
sum=$(sim_requests | jq -c 'map(select(.path == "/web/catering/getTodaySum.action"))[-1]')
figures=$(curl -s -X POST "$base$(echo "$sum" | jq -r .target)")
# The figures of verified coupons: returned coupons at the right of the first
# row (tag 1), the store's coupons at the right of the second (tag 3).
if [ "$(echo "$figures" | jq '.returnCouponDetail.verifyNum')" -gt 0 ]; then
  type=2; click 281 297
elif [ "$(echo "$figures" | jq '.couponDetail.verifyNum')" -gt 0 ]; then
  type=4; click 281 427
else
  echo "FAIL: the demo day has no verified coupons today: $figures"
  exit 1
fi
wait_answered /web/catering/getTodaySummaryDetail.action ".params.type == \"$type\"" \
  || { echo "FAIL: the list of verified coupons did not load"; exit 1; }
sleep 1.5
shot 2-verified-list
click 187 120          # the first row, under the section title
sleep 1.5
shot 3-check-detail
if ! alive; then
  echo "FAIL: the program ended on the way"
  tail -n 5 "$work/app.log"
  exit 1
fi
echo "PASS: the staff device opened today's summary, the verified coupons (list $type) and the detail of the first verification"
