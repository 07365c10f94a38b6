/*
 * Lists coupon verifications and opens the detail of a tapped one. showDetailList wraps each
 * record in a cell frame, which then supplies the row's height, its content and the record to
 * open. The list number comes from the virtual listType, so a subclass can show another list with
 * the same code.
 */
#include "Classes/report/MCTodaySummaryReturnCheckVC.h"

#include "Classes/kits/MCFigure.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/report/MCTodayReturnCheckCell.h"
#include "Classes/report/MCTodaySummaryCheckDetailVC.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

void MCTodaySummaryReturnCheckVC::viewDidLoad() {
    MCTodaySummaryListVC::viewDidLoad();
    setTitle(std::string("验券"));
}

void MCTodaySummaryReturnCheckVC::loadData() { requestList(listType()); }

void MCTodaySummaryReturnCheckVC::showDetailList(const MCTodaySummaryDetailList& list) {
    std::optional<NSInteger> coupons = 0;
    std::string date;
    bool first = true;
    const double width = UIScreen::mainScreen().bounds().size.width;
    for (const auto& r :
         list.verifyRecords.value_or(std::vector<std::shared_ptr<MCVerifyCouponRecordInfoSummaryDetail>>{})) {
        if (!r) continue;
        // Frames are laid out for the full screen width and kept in dataSource, so scrolling
        // reuses them instead of building them again.
        auto frame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCTodayReturnCheckCellFrame>(width);
        // The record goes in before the coupon count is read from the frame below.
        frame->setData(r);
        dataSource.emplace_back(frame);
        if (first) date = r->fUseDate().value_or("");
        first = false;
        coupons = checkedAdd(coupons, frame->fVerifyCouponCount());
    }
    groupTitle = "今天 " + date + "   验券：" + figureText(coupons);
}

std::shared_ptr<UITableViewCell> MCTodaySummaryReturnCheckVC::cellForRowAtIndexPath(UITableView& table,
                                                                                  const NSIndexPath& indexPath) {
    auto cell = MCTodayReturnCheckCell::cellWithTableView(table);
    cell->setDataFrame(row<MCTodayReturnCheckCellFrame>(indexPath));
    return cell;
}

// Heights vary by record here, so each row asks its own frame; a row without one gets 0.
std::optional<double> MCTodaySummaryReturnCheckVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    auto frame = row<MCTodayReturnCheckCellFrame>(indexPath);
    return frame ? frame->height() : 0.0;
}

void MCTodaySummaryReturnCheckVC::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    auto frame = row<MCTodayReturnCheckCellFrame>(indexPath);
    if (!frame || !frame->data()) return;
    // The record travels as the sender, and prepareForSegue casts it back. Both sides must name
    // the same shared_ptr type, or the cast gives null and the detail gets no data.
    performSegueWithIdentifier("toCheckDetail", std::any(frame->data()));
}

void MCTodaySummaryReturnCheckVC::prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) {
    if (segue.identifier() != "toCheckDetail") return;
    auto detail = MCScreenAs<MCTodaySummaryCheckDetailVC>(segue.destinationViewController());
    const auto* record = std::any_cast<std::shared_ptr<MCVerifyCouponRecordInfoSummaryDetail>>(&sender);
    // Set here, ahead of the detail's viewDidLoad, which reads data once to build its rows.
    if (detail && record) detail->data = *record;
}
