/*
 * Looks up which known server path a URL leads to, and so which kind of request it is. A URL is
 * cut down to its bare path and compared by its end with a fixed table, then with a second list
 * that tests can fill; the caller gets a pointer into whichever holds the match, or null. The
 * fixed table is built once and stays constant, while the test list grows and is emptied at run
 * time. Neither list is guarded by a lock here, so the test list must not be changed while another
 * thread is looking up.
 */
#include "Classes/core/MCServerPaths.h"

#include <deque>

namespace MCServerPaths {

// The table is a function-local static, so it is built on the first call and can be used even
// while other statics are being initialised. Since the vector is const it never reallocates, and
// pointers into it stay good for the rest of the program.
const std::vector<MCServerPath>& all() {
    // Each row gives path, kind, permit and alsoKind in that order; values left out fall back to
    // permit false and no second kind. The path is a view, so a row must be written with a string
    // literal or other text that outlives the table. Rows are tried from the top, so if two could
    // match the same URL the upper one decides.
    static const std::vector<MCServerPath> paths = {
        // The app store's version lookup (the about screen's update check).
        {"lookup", MCPathKind::Read},
        {"dishManage/changeDishGroup.action", MCPathKind::Update, true},
        {"dishManage/deleteDishUnit.action", MCPathKind::Update, true},
        {"dishManage/dishOffSell.action", MCPathKind::Update, true},
        {"dishManage/dishOnSell.action", MCPathKind::Update, true},
        {"dishManage/dishSort.action", MCPathKind::RepeatHarmless, true},
        {"dishManage/initDishesSoldOut.action", MCPathKind::Update, true},
        {"dishManage/neverRecommand.action", MCPathKind::Update, true},
        {"dishManage/queryAutoSetStatus.action", MCPathKind::Read},
        {"dishManage/queryDishUnit.action", MCPathKind::Read},
        {"dishManage/queryOffSellDishes.action", MCPathKind::Read},
        {"dishManage/querySoldOutDishes.action", MCPathKind::Read},
        {"dishManage/querySpecialDishes.action", MCPathKind::Read},
        {"dishManage/recoverSoldOutDishes.action", MCPathKind::Update, true},
        {"dishManage/updateAutoSet.action", MCPathKind::Update, true},
        {"groupManage/addDishGroup.action", MCPathKind::Creation, true},
        {"groupManage/deleteDishGroup.action", MCPathKind::Update, true},
        {"groupManage/queryDishGroup.action", MCPathKind::Read},
        {"groupManage/renameDishGroup.action", MCPathKind::Update, true},
        {"groupManage/sortDishGroup.action", MCPathKind::RepeatHarmless, true},
        {"groupManage/transferDishGroup.action", MCPathKind::Update, true},
        {"lhmc/authConfirm.action", MCPathKind::Update, true},
        {"lhmc/authDeviceInfo.action", MCPathKind::Read},
        {"lhmc/authDeviceList.action", MCPathKind::Read},
        {"lhmc/cancelAuth.action", MCPathKind::Update, true},
        {"lhmc/login.action", MCPathKind::RepeatHarmless, true},
        {"lhmc/staffLoginOut.action", MCPathKind::RepeatHarmless, true},
        {"lhmc/updateAuth.action", MCPathKind::Update, true},
        {"order/addDish.action", MCPathKind::Creation, true},
        {"order/addDishToOrderByEnt.action", MCPathKind::Creation, true},
        {"order/addOrModifyOrderNotes.action", MCPathKind::Update, true},
        {"order/addUnitofDish.action", MCPathKind::Creation, true},
        {"order/deleteDish.action", MCPathKind::Update, true},
        {"order/entCancleOrder.action", MCPathKind::Update, true},
        {"order/entReduceDishes.action", MCPathKind::Creation, true},
        {"order/entRockOver.action", MCPathKind::Update, true},
        {"order/getDeskInfoById.action", MCPathKind::Read},
        {"order/getEntMemberPrivilege.action", MCPathKind::Read},
        {"order/getQueueNumber.action", MCPathKind::Update, true},
        {"order/getRefundByReduceDish.action", MCPathKind::Read},
        {"order/orderPrint.action", MCPathKind::Creation, true},
        {"order/qrCode.action", MCPathKind::RepeatHarmless, true},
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
        {"order/saveSeatInfo.action", MCPathKind::Update, true},
        {"order/setBusinessTime.action", MCPathKind::Update, true},
        {"order/setDeskSwitchStatus.action", MCPathKind::Update, true},
        {"order/setPrint.action", MCPathKind::Update, true},
        {"order/submitOrderByEnt.action", MCPathKind::Creation, true},
        {"order/updateDish.action", MCPathKind::Update, true},
        {"order/updateGrantStatus.action", MCPathKind::Update, true},
        {"order/updatePrintFont.action", MCPathKind::Update, true},
        {"order/updateRollingAds.action", MCPathKind::Update, true},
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
        {"web/catering/updateReturnCouponActivity.action", MCPathKind::Update, true, MCPathKind::Creation},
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
// Keeps the text of a test path together with the entry whose view points into it. Copying or
// moving a filled Listed would leave the new entry's view on the old object's string, so it is
// filled only once it sits in its final place.
struct Listed {
    std::string path;
    MCServerPath entry;
};
// A deque leaves existing elements where they are when one is added at the end. A vector could
// move them as it grows, which would break both the views inside the entries and the pointers
// already returned by of().
std::deque<Listed>& listedForTesting() {
    static std::deque<Listed> paths;
    return paths;
}

bool matches(std::string_view path, std::string_view listed) {
    // The length test must come first: the sizes are unsigned, so subtracting a longer one would
    // wrap round and substr would throw.
    if (path.size() < listed.size() || path.substr(path.size() - listed.size()) != listed) return false;
    // Equal lengths are settled first, because there is then no character before the tail to look
    // at.
    return path.size() == listed.size() || path[path.size() - listed.size() - 1] == '/';
}
} // namespace

// The result is borrowed. A pointer into the fixed table lasts as long as the program, one into
// the test list only until resetForTesting. The comparison is exact, including upper and lower
// case.
const MCServerPath* of(const std::string& url) {
    std::string_view path(url);
    // Cuts at whichever of the three marks comes first, so
    // "/s1/order/qrCode.action;jsessionid=A?x=1" becomes "/s1/order/qrCode.action". Without this
    // the comparison by the end would fail. When no mark is found the position is npos and the
    // whole URL is kept.
    path = path.substr(0, path.find_first_of(";?#"));
    for (const auto& listed : all())
        if (matches(path, listed.path)) return &listed;
    // Tried last, so a test cannot change the kind of a path that the fixed table already matches.
    for (const auto& listed : listedForTesting())
        if (matches(path, listed.entry.path)) return &listed.entry;
    return nullptr;
}

// Adds to the end without looking for duplicates; if a path is listed twice, the earlier kind
// keeps winning until the reset.
void listForTesting(const std::string& path, MCPathKind kind) {
    auto& listed = listedForTesting().emplace_back(Listed{path, {}});
    // The view is taken from the stored string, not from the parameter, which may be a temporary
    // that is gone after the call. Permit is false and there is no second kind.
    listed.entry = {listed.path, kind, false, std::nullopt};
}

// Destroys the test entries, so a pointer that of() returned for one of them must not be used
// afterwards.
void resetForTesting() { listedForTesting().clear(); }

// RepeatHarmless counts as a change too, and so would any kind added to the enum later. The second
// kind is not consulted.
bool isChange(const MCServerPath& path) { return path.kind != MCPathKind::Read; }

} // namespace MCServerPaths
