#!/usr/bin/env bash
# Writes the seed corpora of the reply fuzz targets (fuzz/corpus/<target>/)
# from the store simulator's own replies: it starts build/store-sim on a free
# port, signs the boss of E1001 in and saves each reply the targets read.
#   tools/fuzz-seeds-from-sim.sh          (after tools/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
sim=build/store-sim
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
"$sim" --port 0 --port-file "$work/port" >"$work/log" 2>&1 &
pid=$!
for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.1; done
base="http://127.0.0.1:$(cat "$work/port")"
phone=13800000001
curl -s "$base/sdm/vcode/generateCode.action" -d "phone=$phone" >/dev/null
token=$(curl -s "$base/sdm/vcode/verifyCode.action" -d "phone=$phone&code=123456" |
        python3 -c 'import json,sys; print(json.load(sys.stdin)["data"]["tokenId"])')
session=$(curl -s -D - -o /dev/null "$base/lhmc/login.action" -d "phone=$phone&entId=E1001&tokenId=$token" |
          sed -n 's/^Set-Cookie: JSESSIONID=\([^;]*\).*/\1/ip' | head -n1)
node="$base/s1"
# seed <target> <name> <path> [form]
seed() {
  mkdir -p "fuzz/corpus/$1"
  curl -s "$node$3;jsessionid=$session" -d "${4:-entId=E1001}" | python3 -m json.tool --no-ensure-ascii --indent 1 >"fuzz/corpus/$1/$2.json"
}
seed MenuReplyFuzzer groups /groupManage/queryDishGroup.action
seed MenuReplyFuzzer units /dishManage/queryDishUnit.action
seed MenuReplyFuzzer set-meals /helpdesk/order/querySetMealDishList.action
seed MenuReplyFuzzer sold-out /helpdesk/dishManage/querySoldOutDishes.action
seed MenuReplyFuzzer init-sold-out /helpdesk/dishManage/initDishesSoldOut.action
seed MenuReplyFuzzer recommended-dishes /helpdesk/dishManage/querySpecialDishes.action
seed MenuReplyFuzzer off-sale /dishManage/queryOffSellDishes.action
seed OrderingMenuFuzzer menu /order/queryEntDishMenus.action
seed OrderingMenuFuzzer set-meals /helpdesk/order/querySetMealDishList.action
seed ReportReplyFuzzer boss-return /web/catering/getBossStatistics.action couponType=2
seed ReportReplyFuzzer boss-coupon /web/catering/getBossStatistics.action couponType=1
seed ReportReplyFuzzer boss-orders /web/catering/getOrderStatistics.action
seed ReportReplyFuzzer history-coupons /web/catering/couponStatistics.action "couponType=2&startIndex=1&pageSize=20&cycle=1"
seed ReportReplyFuzzer history-orders /web/catering/getOrderHistory.action "startIndex=1&pageSize=20"
seed ReportReplyFuzzer return-effect /web/catering/returnCouponEffectStatistics.action
seed ReportReplyFuzzer coupon-effect /web/catering/couponEffectStatistics.action
seed ReportReplyFuzzer today /web/catering/getTodaySum.action
for t in 1 2 3 4 5; do seed ReportReplyFuzzer "today-$t" /web/catering/getTodaySummaryDetail.action "type=$t"; done
seed ReportReplyFuzzer settlements /order/querySettleHistoryForEnt.action "entId=E1001&page=1"
seed ReturnCouponFuzzer activity /web/catering/getReturnCouponActivityInfo.action
seed ReturnCouponFuzzer default /web/catering/returnCouponDefaultInfo.action
seed ReturnCouponFuzzer templates /web/catering/getReturnCouponTemplate.action
seed ReturnCouponFuzzer page /web/catering/getReturnCouponActivity.action
seed StoreSettingsFuzzer base /web/catering/getStoreBaseInfo.action
seed StoreSettingsFuzzer company /web/companyInfo/query.action
seed StoreSettingsFuzzer devices /lhmc/authDeviceList.action
seed StoreSettingsFuzzer ads /helpdesk/order/queryRollingAds.action
seed StoreSettingsFuzzer print-font /order/queryPrintFont.action
mkdir -p fuzz/corpus/StoreSettingsFuzzer
python3 -m json.tool --no-ensure-ascii --indent 1 tools/store-sim/fixtures/replies/appstore-lookup.json >fuzz/corpus/StoreSettingsFuzzer/version.json
# Order details of the store's first orders.
ids=$(python3 -c 'import json,sys
d = json.load(open("tools/store-sim/fixtures/orders/E1001.json"))
print(" ".join(str(o.get("orderId")) for o in d["orders"][:6]))')
n=0
for id in $ids; do
  seed OrderTicketFuzzer "order-$n" /order/queryOrderInfoToEnt.action "entId=E1001&orderId=$id"
  n=$((n + 1))
done
