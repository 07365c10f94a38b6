/*
 * Fills the shared list screen with the returned coupons handed out. loadData asks for list 1, and
 * showDetailList makes the rows and the title from the reply.
 */
#include "Classes/report/MCTodaySummaryReturnSendVC.h"

#include "Classes/kits/MCFigure.h"
#include "Classes/report/MCTodayReturnSendCell.h"

void MCTodaySummaryReturnSendVC::viewDidLoad() {
    MCTodaySummaryListVC::viewDidLoad();
    setTitle(std::string("返券"));
}

double MCTodaySummaryReturnSendVC::prototypeRowHeight() const { return MCTodayReturnSendCell::kRowHeight; }

void MCTodaySummaryReturnSendVC::loadData() { requestList(1); }

void MCTodaySummaryReturnSendVC::showDetailList(const MCTodaySummaryDetailList& list) {
    // Appends the rows and returns the totals in one pass. The two sums are independent, so a
    // consumption that cannot be held still leaves the coupon count usable.
    const auto totals = addSendRecords(list);
    groupTitle =
        totals.date + " 返券:" + figureText(totals.coupons) + "    消费：￥" + figureText(totals.consumed);
}

std::shared_ptr<UITableViewCell> MCTodaySummaryReturnSendVC::cellForRowAtIndexPath(UITableView& table,
                                                                                   const NSIndexPath& indexPath) {
    return recordCell<MCTodayReturnSendCell, MCSendCouponRecordInfoSumaryDetail>(table, indexPath);
}
