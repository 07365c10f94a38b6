/*
 * Shows a paged history list for one of three history types. loadData picks the request by type
 * and turns either kind of reply into one list of KTObject; handlePage judges the code, reports
 * failures or passes the records on to become row texts, and then ends the footer's loading state.
 * The table reads only dataSource_, which grows page by page, while pageIndex_ holds the index of
 * the next record to ask for. The history type must be set before the view loads, as viewDidLoad
 * sends the first request at once.
 */
#include "Classes/report/MCReportHistoryVC.h"

#include "Classes/kits/MCFigure.h"

#include "Classes/core/UITableView+MCPlainList.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Classes/report/MCBossReportInfo.h"
#include "Classes/report/MCOrderReportHistory.h"
#include "Classes/report/MCReportManager.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {

constexpr const char* kNoMoreData = "暂无更多数据";
constexpr const char* kNetworkFailure = "亲，您的网络不太顺畅哦~";

// A missing day, or one that cannot be converted, gives an empty text; "20150301" becomes
// "2015-03-01".
std::string dayText(const std::optional<std::string>& yyyyMMdd) {
    if (!yyyyMMdd) return "";
    return MCDateUtil::sharedInstance()->converDateStr(*yyyyMMdd, "yyyyMMdd", "yyyy-MM-dd").value_or("");
}

// Brings both record types to one list type so that handlePage can serve both requests. A nil list
// and an empty one come out alike, and null entries are dropped.
template <class R>
std::vector<std::shared_ptr<KTObject>> asObjects(const std::optional<std::vector<std::shared_ptr<R>>>& list) {
    std::vector<std::shared_ptr<KTObject>> out;
    if (list)
        for (const auto& r : *list)
            if (r) out.push_back(r);
    return out;
}

} // namespace

void MCReportHistoryVC::registerStoryboard() {
    MCRegisterScreen<MCReportHistoryVC>(kStoryboardName, kStoryboardIdentifier);
}

void MCReportHistoryVC::loadView() { setView(mc_plainListRoot(tableView_)); }

void MCReportHistoryVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // Record indexes start at 1, not 0.
    pageIndex_ = 1;
    setTitle(std::string("查看历史"));
    setupTableView();
    loadData(true);
}

void MCReportHistoryVC::setupTableView() {
    // The view hierarchy owns the table; the weak pointer is empty until loadView has run.
    auto table = tableView_.lock();
    if (!table) return;
    mc_setupPlainList(*table, this, this);
    mc_addLoadMoreFooter(*table,
                         KQWhileAlive(this, [](const auto& self) { self->loadData(false); }));
}

void MCReportHistoryVC::loadData(bool needHud) {
    // Stays null on a footer load, which is how handlePage knows which kind of message to show.
    std::shared_ptr<ProgressHud> hud;
    if (needHud) hud = showHud("正在获取数据，请稍候...", view());
    // The block holds the HUD until the reply comes, and gets the screen as `self` from
    // KQWhileAlive instead of capturing `this`.
    auto done = KQWhileAlive(this, [hud](const auto& self, const std::string& code, const std::vector<std::shared_ptr<KTObject>>& list) {
            self->handlePage(code, list, hud);
        });
    // Types 1 and 2 share one request, since the history type doubles as its couponType; orders
    // have their own.
    switch (historyType_) {
    case 1:
    case 2:
        MCReportManager::sharedInstance()->loadCouponStatistics(
            historyType_, pageIndex_, kPageSize, 1,
            [done](const std::string& code, const std::shared_ptr<MCBossReportInfo>& info) {
                // After a transport failure info is null; an empty list still goes on so that the
                // code gets reported.
                done(code, info ? asObjects(info->data) : std::vector<std::shared_ptr<KTObject>>{});
            });
        break;
    case 3:
        MCReportManager::sharedInstance()->loadOrderHistory(
            pageIndex_, kPageSize, [done](const std::string& code, const MCRecordList<MCOrderReportHistory>& list) {
                done(code, asObjects(list));
            });
        break;
    default:
        // No request is sent for an unknown type, so handlePage will not run and the HUD has to be
        // hidden here.
        if (hud) hud->hide(false);
        break;
    }
}

void MCReportHistoryVC::handlePage(const std::string& code, const std::vector<std::shared_ptr<KTObject>>& list,
                                   const std::shared_ptr<ProgressHud>& hud) {
    auto tell = [&](const char* text) {
        if (hud) hideWithError(hud, text);
        else showTextHud(text, view(), 0.6);
    };
    // The code is tested before the list, because a failed request also brings an empty list and
    // would otherwise be announced as the end of the data.
    if (code != "00") {
        tell(kNetworkFailure);
    } else if (list.empty()) {
        tell(kNoMoreData);
    } else {
        if (hud) hud->hide(true);
        appendDataSourceWithHistoryData(list);
        // Advances by records, not pages: a page of 20 and then one of 7 move it from 1 to 21 to
        // 28.
        pageIndex_ += static_cast<NSInteger>(list.size());
    }
    // Runs after success, empty page and failure alike, so that the footer can be pulled again.
    if (auto table = tableView_.lock()) kt_refreshFooterFinishAction(*table);
}

std::string MCReportHistoryVC::amountText(const std::optional<std::string>& fen) {
    // Missing text counts as 0 fen.
    const std::int64_t whole = fen ? kt::leadingInteger(*fen) : 0;
    // A number past what a figure holds is read as NSInteger's end: no figure.
    if (!checkedFigure(whole)) return kMCNoFigure;
    // Shifting the decimal point in NSDecimalNumber keeps the fen exact, which a division in
    // double would not promise.
    return kq_toDecimalString(NSNumber(NSDecimalNumber(whole).multiplyingByPowerOf10(-2)));
}

void MCReportHistoryVC::appendDataSourceWithHistoryData(const std::vector<std::shared_ptr<KTObject>>& data) {
    const char* first = "";
    const char* second = "";
    switch (historyType_) {
    case 1: first = "发券："; second = "验券："; break;
    case 2: first = "返券："; second = "验券："; break;
    case 3: first = "订单："; second = "餐费："; break;
    default: break;
    }
    // With an unknown type the rows keep their day but both figures stay blank.
    const bool known = historyType_ >= 1 && historyType_ <= 3;
    auto figure = [known](const char* word, const std::string& value) {
        return known ? std::string(word) + value : std::string();
    };
    std::vector<std::shared_ptr<MCReportHistoryCellData>> rows;
    for (const auto& record : data) {
        // The record's own class decides which fields are read; the history type only chooses the
        // words in front of them.
        if (auto day = std::dynamic_pointer_cast<MCBossReportInfoItem>(record)) {
            rows.push_back(MCReportHistoryCellData::historyCellDataWithDateStr(
                dayText(day->dateTime), figure(first, figureText(day->sendNum)),
                figure(second, figureText(day->verifyNum))));
        } else if (auto order = std::dynamic_pointer_cast<MCOrderReportHistory>(record)) {
            rows.push_back(MCReportHistoryCellData::historyCellDataWithDateStr(
                dayText(order->dateTime), figure(first, figureText(order->orderCount)),
                figure(second, amountText(order->consumeAmountByFen))));
        }
    }
    // Nothing was added, so the table need not reload.
    if (rows.empty()) return;
    dataSource_.insert(dataSource_.end(), rows.begin(), rows.end());
    if (auto table = tableView_.lock()) table->reloadData();
}

NSInteger MCReportHistoryVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> MCReportHistoryVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                        const NSIndexPath& indexPath) {
    auto cell = MCReportHistoryCell::cellWithTableView(tableView);
    // at() throws for a row past the end instead of reading outside the vector.
    cell->setCellData(dataSource_.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

std::optional<double> MCReportHistoryVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return MCReportHistoryCell::kHeight;
}
