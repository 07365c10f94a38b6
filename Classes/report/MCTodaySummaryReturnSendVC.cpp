#include "Classes/report/MCTodaySummaryReturnSendVC.h"

#include "Classes/report/MCTodayReturnSendCell.h"

void MCTodaySummaryReturnSendVC::viewDidLoad() {
    MCTodaySummaryListVC::viewDidLoad();
    setTitle(std::string("返券"));
}

double MCTodaySummaryReturnSendVC::prototypeRowHeight() const { return MCTodayReturnSendCell::kRowHeight; }

void MCTodaySummaryReturnSendVC::loadData() {
    requestList(1, [](MCTodaySummaryListVC& vc, const MCTodaySummaryDetailList& list) {
        NSInteger coupons = 0;
        std::int64_t consumed = 0;
        std::string date;
        bool first = true;
        for (const auto& r : list.sendRecords.value_or(std::vector<std::shared_ptr<MCSendCouponRecordInfoSumaryDetail>>{})) {
            if (!r) continue;
            vc.dataSource.emplace_back(r);
            // The day of the list's first record; an empty list has none.
            if (first) date = r->fSendDate().value_or("");
            first = false;
            coupons += r->couponCount;
            if (r->consumeAmount) consumed += r->consumeAmount->intValue();
        }
        vc.groupTitle = date + " 返券:" + std::to_string(coupons) + "    消费：￥" + std::to_string(consumed);
    });
}

std::shared_ptr<UITableViewCell> MCTodaySummaryReturnSendVC::cellForRowAtIndexPath(UITableView& table,
                                                                                 const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MCTodayReturnSendCell>(
        table.dequeueReusableCellWithIdentifier(MCTodayReturnSendCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCTodayReturnSendCell>(UITableViewCellStyle::Default, MCTodayReturnSendCell::kReuseIdentifier);
    cell->setData(row<MCSendCouponRecordInfoSumaryDetail>(indexPath));
    return cell;
}
