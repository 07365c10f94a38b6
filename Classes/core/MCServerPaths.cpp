#include "Classes/core/MCServerPaths.h"

#include <deque>

namespace MCServerPaths {

const std::vector<MCServerPath>& all() {
    static const std::vector<MCServerPath> paths = {
        // The app store's version lookup (the about screen's update check).
        {"lookup", MCPathKind::Read},
        {"dishManage/changeDishGroup.action", MCPathKind::Update, false},
        {"dishManage/deleteDishUnit.action", MCPathKind::Update, false},
        {"dishManage/dishOffSell.action", MCPathKind::Update, false},
        {"dishManage/dishOnSell.action", MCPathKind::Update, false},
        {"dishManage/dishSort.action", MCPathKind::Update, false},
        {"dishManage/initDishesSoldOut.action", MCPathKind::Update, false},
        {"dishManage/neverRecommand.action", MCPathKind::Update, false},
        {"dishManage/queryAutoSetStatus.action", MCPathKind::Read},
        {"dishManage/queryDishUnit.action", MCPathKind::Read},
        {"dishManage/queryOffSellDishes.action", MCPathKind::Read},
        {"dishManage/querySoldOutDishes.action", MCPathKind::Read},
        {"dishManage/querySpecialDishes.action", MCPathKind::Read},
        {"dishManage/recoverSoldOutDishes.action", MCPathKind::Update, false},
        {"dishManage/updateAutoSet.action", MCPathKind::Update, false},
        {"groupManage/addDishGroup.action", MCPathKind::Creation, false},
        {"groupManage/deleteDishGroup.action", MCPathKind::Update, false},
        {"groupManage/queryDishGroup.action", MCPathKind::Read},
        {"groupManage/renameDishGroup.action", MCPathKind::Update, false},
        {"groupManage/sortDishGroup.action", MCPathKind::Update, false},
        {"groupManage/transferDishGroup.action", MCPathKind::Update, false},
        {"lhmc/authConfirm.action", MCPathKind::Update, true},
        {"lhmc/authDeviceInfo.action", MCPathKind::Read},
        {"lhmc/authDeviceList.action", MCPathKind::Read},
        {"lhmc/cancelAuth.action", MCPathKind::Update, true},
        {"lhmc/login.action", MCPathKind::RepeatHarmless, true},
        {"lhmc/staffLoginOut.action", MCPathKind::RepeatHarmless, true},
        {"lhmc/updateAuth.action", MCPathKind::Update, true},
        {"order/addDish.action", MCPathKind::Creation, false},
        {"order/addDishToOrderByEnt.action", MCPathKind::Creation, false},
        {"order/addOrModifyOrderNotes.action", MCPathKind::Update, false},
        {"order/addUnitofDish.action", MCPathKind::Creation, false},
        {"order/deleteDish.action", MCPathKind::Update, false},
        {"order/entCancleOrder.action", MCPathKind::Update, false},
        {"order/entReduceDishes.action", MCPathKind::Creation, false},
        {"order/entRockOver.action", MCPathKind::Update, false},
        {"order/getDeskInfoById.action", MCPathKind::Read},
        {"order/getEntMemberPrivilege.action", MCPathKind::Read},
        {"order/getQueueNumber.action", MCPathKind::Update, false},
        {"order/getRefundByReduceDish.action", MCPathKind::Read},
        {"order/orderPrint.action", MCPathKind::Creation, true},
        {"order/qrCode.action", MCPathKind::RepeatHarmless, false},
        {"order/queryAccountJournal.action", MCPathKind::Read},
        {"order/queryAccountJournalNew.action", MCPathKind::Read},
        {"order/queryDishInfoById.action", MCPathKind::Read},
        {"order/queryEntDishMenus.action", MCPathKind::Read},
        {"order/queryEntIsOpenServing.action", MCPathKind::Read},
        {"order/queryHistoryOrderList.action", MCPathKind::Read},
        {"order/queryOrderInfoToEnt.action", MCPathKind::Read},
        {"order/queryOrderListByGroupStatus.action", MCPathKind::Read},
        {"order/queryOrderListByUserPhone.action", MCPathKind::Read},
        {"order/queryPrintFont.action", MCPathKind::Read},
        {"order/queryRollingAds.action", MCPathKind::Read},
        {"order/querySetMealDishList.action", MCPathKind::Read},
        {"order/querySettleHistoryForEnt.action", MCPathKind::Read},
        {"order/saveSeatInfo.action", MCPathKind::Update, false},
        {"order/setBusinessTime.action", MCPathKind::Update, true},
        {"order/setDeskSwitchStatus.action", MCPathKind::Update, true},
        {"order/setPrint.action", MCPathKind::Update, false},
        {"order/submitOrderByEnt.action", MCPathKind::Creation, false},
        {"order/updateDish.action", MCPathKind::Update, false},
        {"order/updateGrantStatus.action", MCPathKind::Update, false},
        {"order/updatePrintFont.action", MCPathKind::Update, true},
        {"order/updateRollingAds.action", MCPathKind::Update, false},
        {"order/updateSendMsgSwitch.action", MCPathKind::Update, true},
        {"sdm/vcode/generateCode.action", MCPathKind::RepeatHarmless, true},
        {"sdm/vcode/verifyCode.action", MCPathKind::RepeatHarmless, true},
        {"web/catering/addFeedBack.action", MCPathKind::Creation, true},
        {"web/catering/checkCoupons.action", MCPathKind::Read},
        {"web/catering/couponEffectStatistics.action", MCPathKind::Read},
        {"web/catering/couponStatistics.action", MCPathKind::Read},
        {"web/catering/downloadCouponRuleRecord.action", MCPathKind::Read},
        {"web/catering/getBossStatistics.action", MCPathKind::Read},
        {"web/catering/getNotUsedReturnCouponList.action", MCPathKind::Read},
        {"web/catering/getOrderHistory.action", MCPathKind::Read},
        {"web/catering/getOrderStatistics.action", MCPathKind::Read},
        {"web/catering/getPreviewUrl.action", MCPathKind::Read},
        {"web/catering/getRecommendWords.action", MCPathKind::Read},
        {"web/catering/getReturnCouponActivity.action", MCPathKind::Read},
        {"web/catering/getReturnCouponActivityInfo.action", MCPathKind::Read},
        {"web/catering/getReturnCouponTemplate.action", MCPathKind::Read},
        {"web/catering/getStoreBaseInfo.action", MCPathKind::Read},
        {"web/catering/getTodayCouponStatistics.action", MCPathKind::Read},
        {"web/catering/getTodaySum.action", MCPathKind::Read},
        {"web/catering/getTodaySummaryDetail.action", MCPathKind::Read},
        {"web/catering/queryVerifyCouponRecord.action", MCPathKind::Read},
        {"web/catering/remindReturnCouponEnd.action", MCPathKind::Creation, false},
        {"web/catering/returnCouponDefaultInfo.action", MCPathKind::Read},
        {"web/catering/returnCouponEffectStatistics.action", MCPathKind::Read},
        {"web/catering/savePreview.action", MCPathKind::RepeatHarmless, true},
        {"web/catering/saveReturnCouponWebTemplate.action", MCPathKind::Update, true},
        {"web/catering/updateActivityTemplate.action", MCPathKind::Update, true},
        {"web/catering/updateReturnCouponActivity.action", MCPathKind::Update, true},
        {"web/catering/updateReturnCouponActivityStatus.action", MCPathKind::Update, true},
        {"web/catering/uploadCouponRuleRecord.action", MCPathKind::Creation, true},
        {"web/catering/uploadFile.action", MCPathKind::RepeatHarmless, false},
        {"web/catering/useMarketingCouponsNewForReturnCoupon.action", MCPathKind::Creation, true},
        {"web/companyInfo/query.action", MCPathKind::Read},
        {"web/companyInfo/update.action", MCPathKind::Update, true},
        {"web/wx/authUrl.action", MCPathKind::RepeatHarmless, true},
        {"wpnq/registerLHMC.action", MCPathKind::RepeatHarmless, true},
        {"wpnq/unRegisterClient.action", MCPathKind::RepeatHarmless, true},
        {"wxLogin/deviceLogin.action", MCPathKind::RepeatHarmless, true},
    };
    return paths;
}

namespace {
struct Listed {
    std::string path;
    MCServerPath entry;
};
std::deque<Listed>& listedForTesting() {
    static std::deque<Listed> paths;
    return paths;
}

bool matches(std::string_view path, std::string_view listed) {
    if (path.size() < listed.size() || path.substr(path.size() - listed.size()) != listed) return false;
    return path.size() == listed.size() || path[path.size() - listed.size() - 1] == '/';
}
} // namespace

const MCServerPath* of(const std::string& url) {
    std::string_view path(url);
    path = path.substr(0, path.find_first_of(";?#"));
    for (const auto& listed : all())
        if (matches(path, listed.path)) return &listed;
    for (const auto& listed : listedForTesting())
        if (matches(path, listed.entry.path)) return &listed.entry;
    return nullptr;
}

void listForTesting(const std::string& path, MCPathKind kind) {
    auto& listed = listedForTesting().emplace_back(Listed{path, {}});
    listed.entry = {listed.path, kind, false};
}

void resetForTesting() { listedForTesting().clear(); }

bool isChange(const MCServerPath& path) { return path.kind != MCPathKind::Read; }

} // namespace MCServerPaths
