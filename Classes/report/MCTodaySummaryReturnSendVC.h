#pragma once
// "返券": today's returned coupons handed out (list 1). Title: the day,
// "返券:" the coupons and "消费：￥" the consumption that earned them.

#include "Classes/report/MCTodaySummaryListVC.h"

class MCTodaySummaryReturnSendVC : public MCTodaySummaryListVC {
public:
    void viewDidLoad() override;
    void loadData() override;
    void showDetailList(const MCTodaySummaryDetailList& list) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::string className() const override { return "MCTodaySummaryReturnSendVC"; }

protected:
    double prototypeRowHeight() const override;
};
