#include "Classes/report/MCTodaySummaryCouponSendVC.h"

#include "Classes/report/MCTodayCouponSendCell.h"

void MCTodaySummaryCouponSendVC::viewDidLoad() {
    MCTodaySummaryListVC::viewDidLoad();
    setTitle(std::string("发券"));
}

double MCTodaySummaryCouponSendVC::prototypeRowHeight() const { return MCTodayCouponSendCell::kRowHeight; }

void MCTodaySummaryCouponSendVC::loadData() {
    requestList(3, [](MCTodaySummaryListVC& vc, const MCTodaySummaryDetailList& list) {
        NSInteger coupons = 0;
        std::string date;
        bool first = true;
        for (const auto& r : list.sendRecords.value_or(std::vector<std::shared_ptr<MCSendCouponRecordInfoSumaryDetail>>{})) {
            if (!r) continue;
            vc.dataSource.emplace_back(r);
            if (first) date = r->fSendDate().value_or("");
            first = false;
            coupons += r->couponCount;
        }
        vc.groupTitle = "今天 " + date + "   发券:" + std::to_string(coupons);
    });
}

std::shared_ptr<UITableViewCell> MCTodaySummaryCouponSendVC::cellForRowAtIndexPath(UITableView& table,
                                                                                 const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MCTodayCouponSendCell>(
        table.dequeueReusableCellWithIdentifier(MCTodayCouponSendCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCTodayCouponSendCell>(UITableViewCellStyle::Default, MCTodayCouponSendCell::kReuseIdentifier);
    cell->setData(row<MCSendCouponRecordInfoSumaryDetail>(indexPath));
    return cell;
}
