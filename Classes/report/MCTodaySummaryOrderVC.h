#pragma once
// "订单": today's orders (list 5). Title: "今天", the day with its weekday,
// "订单：" the number of orders and "餐费：" their total in yuan.

#include "Classes/report/MCTodaySummaryListVC.h"

class MCTodaySummaryOrderVC : public MCTodaySummaryListVC {
public:
    void viewDidLoad() override;
    void loadData() override;
    void showDetailList(const MCTodaySummaryDetailList& list) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::string className() const override { return "MCTodaySummaryOrderVC"; }

protected:
    double prototypeRowHeight() const override;
};
