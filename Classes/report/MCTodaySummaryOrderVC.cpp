/*
 * Lists today's orders and totals their fees. loadData requests list 5, and showDetailList turns
 * the reply into rows and a title, adding up in fen and changing to yuan just once at the end.
 */
#include "Classes/report/MCTodaySummaryOrderVC.h"

#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/report/MCTodayOrderCell.h"

void MCTodaySummaryOrderVC::viewDidLoad() {
    MCTodaySummaryListVC::viewDidLoad();
    setTitle(std::string("订单"));
}

double MCTodaySummaryOrderVC::prototypeRowHeight() const { return MCTodayOrderCell::kRowHeight; }

void MCTodaySummaryOrderVC::loadData() { requestList(5); }

void MCTodaySummaryOrderVC::showDetailList(const MCTodaySummaryDetailList& list) {
    NSDecimalNumber fen;
    std::string day;
    NSInteger count = 0;
    for (const auto& r : list.orderRecords.value_or(std::vector<std::shared_ptr<MCSummaryDetailOrderRecordInfo>>{})) {
        if (!r) continue;
        // count is still 0 for the first order that is not null, so that order gives the day; the
        // increment must stay below this test. A missing or unconvertible time leaves the day
        // empty.
        if (count == 0)
            day = MCDateUtil::sharedInstance()
                      ->converDateStr(r->orderTime.value_or(""), "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd E", "zh_Hans_CN")
                      .value_or("");
        dataSource.emplace_back(r);
        ++count;
        if (r->consumeAmountByFen()) fen = fen.adding(r->consumeAmountByFen()->decimalValue());
    }
    groupTitle = "今天 " + day + "   订单：" + std::to_string(count) + "   餐费：" +
                    kq_toCurrencyString(NSNumber(fen.multiplyingByPowerOf10(-2)));
}

std::shared_ptr<UITableViewCell> MCTodaySummaryOrderVC::cellForRowAtIndexPath(UITableView& table,
                                                                              const NSIndexPath& indexPath) {
    return recordCell<MCTodayOrderCell, MCSummaryDetailOrderRecordInfo>(table, indexPath);
}
