/*
 * Fills the shared list screen with the store's coupons handed out. loadData asks for list 3, and
 * the reply comes back through showDetailList, which sets the rows and the title before the base
 * reloads the table.
 */
#include "Classes/report/MCTodaySummaryCouponSendVC.h"

#include "Classes/kits/MCFigure.h"
#include "Classes/report/MCTodayCouponSendCell.h"

void MCTodaySummaryCouponSendVC::viewDidLoad() {
    MCTodaySummaryListVC::viewDidLoad();
    setTitle(std::string("发券"));
}

double MCTodaySummaryCouponSendVC::prototypeRowHeight() const { return MCTodayCouponSendCell::kRowHeight; }

void MCTodaySummaryCouponSendVC::loadData() { requestList(3); }

void MCTodaySummaryCouponSendVC::showDetailList(const MCTodaySummaryDetailList& list) {
    // One call does both jobs: it appends the records to dataSource and returns the day and the
    // coupon total for the title.
    const auto totals = addSendRecords(list);
    groupTitle = "今天 " + totals.date + "   发券:" + figureText(totals.coupons);
}

std::shared_ptr<UITableViewCell> MCTodaySummaryCouponSendVC::cellForRowAtIndexPath(UITableView& table,
                                                                                   const NSIndexPath& indexPath) {
    return recordCell<MCTodayCouponSendCell, MCSendCouponRecordInfoSumaryDetail>(table, indexPath);
}
