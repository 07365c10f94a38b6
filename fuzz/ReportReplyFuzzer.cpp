// The report replies from bytes to what the report screens show. The same
// bytes are taken as each reply: the boss statistics of coupons and of orders
// shown on their pages (panel figures, both charts with their axes, series and
// legends, laid out); the history pages of the three kinds as rows and cells;
// the return-coupon effect with its chart, and the coupon effect lists as
// cells; today's summary figures and its five lists with their section titles
// and cells; the settlement history as cells.

#include "fuzz/FuzzSupport.h"

#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/report/MCBossReportOrderVC.h"
#include "Classes/report/MCBossReportReturnCouponVC.h"
#include "Classes/report/MCCheckCouponStatisicsCell.h"
#include "Classes/report/MCCouponEffectStatisticsVC.h"
#include "Classes/report/MCEmployeeReportIndexVC.h"
#include "Classes/report/MCReportHistoryCell.h"
#include "Classes/report/MCReportHistoryVC.h"
#include "Classes/report/MCReportManager.h"
#include "Classes/report/MCSettleHistoryCell.h"
#include "Classes/report/MCSettleHistoryInfo.h"
#include "Classes/report/MCTodaySummaryCouponCheckVC.h"
#include "Classes/report/MCTodaySummaryCouponSendVC.h"
#include "Classes/report/MCTodaySummaryOrderVC.h"
#include "Classes/report/MCTodaySummaryReturnCheckVC.h"
#include "Classes/report/MCTodaySummaryReturnSendVC.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/LineChartView.h"
#include "Platform/UIKit/UITableView.h"

#include <cmath>

namespace {

// A null chart passes, and so does a maximum of 0. The finiteness test is needed beside the sign
// test because NaN < 0 is false. Series are tested for null only, not for their values.
void checkChart(const LineChartView* chart) {
    if (!chart) return;
    if (!std::isfinite(chart->yFixedValueMax) || chart->yFixedValueMax < 0) fuzz::fail("a chart axis of no sensible maximum");
    for (const auto& series : chart->chartData)
        if (!series) fuzz::fail("a chart series that is no record");
}

// Both pages are static, so every reply updates pages that still hold what earlier replies left in
// them, and a failure here can depend on the inputs that ran before.
void bossPages(const Json& reply) {
    static auto coupons = std::make_shared<MCBossReportReturnCouponVC>();
    static auto orders = std::make_shared<MCBossReportOrderVC>();
    (void)coupons->view();
    (void)orders->view();
    if (auto info = MCBossReportInfo::kt_instanceWithDictionary(reply)) {
        // Charts are checked only when the page reports that it took the record, and after
        // adjustContentFrames, so the check sees the chart as it stands once laid out.
        if (coupons->updateReportData(*info)) {
            coupons->adjustContentFrames();
            checkChart(coupons->lineChart1());
            checkChart(coupons->lineChart2());
        }
    }
    if (auto info = MCBossOrderReportInfo::kt_instanceWithDictionary(reply)) {
        if (orders->updateReportData(*info)) {
            orders->adjustContentFrames();
            checkChart(orders->lineChart1());
            checkChart(orders->lineChart2());
        }
    }
}

// Reads the reply twice, as boss report days and as order report days, and shows the result on a
// new page for each history type. Both lists are held as KTObject pointers so that one append call
// can take either.
void history(const Json& reply) {
    std::vector<std::shared_ptr<KTObject>> days;
    // A record that does not map, or one without data, leaves days empty; the pages below are
    // still built, with no rows from it.
    if (auto info = MCBossReportInfo::kt_instanceWithDictionary(reply); info && info->data)
        for (const auto& d : *info->data) days.push_back(d);
    std::vector<std::shared_ptr<KTObject>> orderDays;
    if (auto list = MCOrderReportHistory::kt_instanceArrayWithArray(kt_valueForKey(&reply, "data")))
        for (const auto& d : *list) orderDays.push_back(d);
    for (NSInteger type = 1; type <= 3; ++type) {
        auto vc = std::make_shared<MCReportHistoryVC>();
        vc->setHistoryType(type);
        // Types 1 and 2 show the boss report days and type 3 the order days. The record class has
        // to match the type the page was just given.
        vc->appendDataSourceWithHistoryData(type == 3 ? orderDays : days);
        for (const auto& row : vc->dataSource()) {
            auto cell = std::make_shared<MCReportHistoryCell>(UITableViewCellStyle::Default, MCReportHistoryCell::kReuseIdentifier);
            cell->setCellData(row);
        }
    }
}

// Uses one static page for all inputs, like bossPages, but new cells for each list item.
void effects(const Json& reply) {
    static auto effect = std::make_shared<MCCouponEffectStatisticsVC>();
    (void)effect->view();
    if (auto record = MCReturnCouponEffectStatistics::kt_instanceWithDictionary(reply)) {
        effect->updateContentView(*record);
        // Layout is called directly after the update, so it runs on this record before the next
        // reply replaces it.
        effect->viewDidLayoutSubviews();
    }
    // Both lists are looked up at the top level of the reply, not under "data", and the keys must
    // keep this exact spelling to be found.
    for (const char* key : {"nomalList", "expiredList"})
        if (auto list = MCCouponEffectStatisticsItem::kt_instanceArrayWithArray(kt_valueForKey(&reply, key)))
            for (const auto& item : *list) {
                auto cell = std::make_shared<MCCheckCouponStatisicsCell>(UITableViewCellStyle::Default,
                                                                         MCCheckCouponStatisicsCell::kReuseIdentifier);
                cell->setItem(item);
            }
}

// Fills a new VC with the detail list of the given type and asks it for every row's cell and
// height, as a table would. VC must offer showDetailList, dataSource, groupTitle and the two row
// methods.
template <class VC>
void todayList(NSInteger type, const Json& reply, UITableView& table) {
    auto vc = std::make_shared<VC>();
    vc->showDetailList(MCReportManager::detailListFromReply(type, reply));
    for (std::size_t i = 0; i < vc->dataSource.size(); ++i) {
        const auto path = NSIndexPath::indexPathForRow(static_cast<NSInteger>(i), 0);
        if (!vc->cellForRowAtIndexPath(table, path)) fuzz::fail("a row without a cell");
        // A page may give no height at all; one that is given must be finite and not negative.
        if (auto h = vc->heightForRowAtIndexPath(table, path); h && (!std::isfinite(*h) || *h < 0))
            fuzz::fail("a row of no sensible height");
    }
    // The largest 64-bit integer plus 1 wraps to -9223372036854775808. Leaving off the last three
    // digits lets the search also match that sum divided by 100, -92233720368547758.08.
    if (vc->groupTitle.find("-9223372036854775") != std::string::npos) fuzz::fail("a title sum that wrapped");
}

void today(const Json& reply) {
    (void)MCTodaySummaryReturnCouponDetail::kt_instanceWithDictionary(kt_valueForKey(&reply, "returnCouponDetail"));
    (void)MCTodaySumCouponDetail::kt_instanceWithDictionary(kt_valueForKey(&reply, "couponDetail"));
    if (auto orders = MCTodaySummaryOrderDetail::kt_instanceWithDictionary(kt_valueForKey(&reply, "orderDetail")))
        (void)MCEmployeeReportIndexVC::orderAmountText(orders->totalExpanseByFen);
    // One table serves all five lists; each todayList call passes it to a page of its own.
    auto tableView = std::make_shared<UITableView>(CGRectMake(0, 0, 375, 600), UITableViewStyle::Plain);
    UITableView& table = *tableView;
    // The number picks the list that detailListFromReply takes from the reply, and the class is
    // the page that shows it, so the two must be changed together.
    todayList<MCTodaySummaryReturnSendVC>(1, reply, table);
    todayList<MCTodaySummaryReturnCheckVC>(2, reply, table);
    todayList<MCTodaySummaryCouponSendVC>(3, reply, table);
    todayList<MCTodaySummaryCouponCheckVC>(4, reply, table);
    todayList<MCTodaySummaryOrderVC>(5, reply, table);
}

void settlements(const Json& reply) {
    auto info = MCSettleHistoryInfo::kt_instanceWithDictionary(kt_valueForKey(&reply, "data"));
    // Stops both when the record does not map and when it maps without a list.
    if (!info || !info->settleList) return;
    for (const auto& s : *info->settleList) {
        auto cell = std::make_shared<MCSettleHistoryCell>(UITableViewCellStyle::Default, MCSettleHistoryCell::kReuseIdentifier);
        cell->setSettleInfo(s, 375);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(true);
    // Time passes between replies as it does in the program: the fades and
    // chart animations a reply starts end before the next one.
    RunLoop::main().useManualClock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JsonParseResult parsed = parseJson(fuzz::text(data, size));
    if (!parsed.ok()) return 0;
    const Json& reply = *parsed.value;
    // Each step reads the same unchanged reply and maps what it can from it, so one that finds
    // nothing does not keep the later ones from running.
    bossPages(reply);
    history(reply);
    effects(reply);
    today(reply);
    settlements(reply);
    // Moves the manual clock on once all the screens are done. A text that does not parse returns
    // earlier without this, having started nothing.
    RunLoop::main().advance(2);
    return 0;
}
