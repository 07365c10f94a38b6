#pragma once
// "发券": today's store coupons handed out (list 3). Title: "今天", the day
// and "发券:" the coupons.

#include "Classes/report/MCTodaySummaryListVC.h"

class MCTodaySummaryCouponSendVC : public MCTodaySummaryListVC {
public:
    void viewDidLoad() override;
    void loadData() override;
    void showDetailList(const MCTodaySummaryDetailList& list) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::string className() const override { return "MCTodaySummaryCouponSendVC"; }

protected:
    double prototypeRowHeight() const override;
};
