#include "Classes/report/MCTodaySummaryReturnSendVC.h"

#include "Classes/report/MCTodayReturnSendCell.h"

void MCTodaySummaryReturnSendVC::viewDidLoad() {
    MCTodaySummaryListVC::viewDidLoad();
    setTitle(std::string("返券"));
}

double MCTodaySummaryReturnSendVC::prototypeRowHeight() const { return MCTodayReturnSendCell::kRowHeight; }

void MCTodaySummaryReturnSendVC::loadData() {
    requestList(1, [](MCTodaySummaryListVC& vc, const MCTodaySummaryDetailList& list) {
        const auto totals = vc.addSendRecords(list);
        vc.groupTitle =
            totals.date + " 返券:" + std::to_string(totals.coupons) + "    消费：￥" + std::to_string(totals.consumed);
    });
}

std::shared_ptr<UITableViewCell> MCTodaySummaryReturnSendVC::cellForRowAtIndexPath(UITableView& table,
                                                                                   const NSIndexPath& indexPath) {
    return recordCell<MCTodayReturnSendCell, MCSendCouponRecordInfoSumaryDetail>(table, indexPath);
}
