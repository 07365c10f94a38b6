#pragma once
// "验券": today's returned coupons verified (list 2), one row per
// verification laid out by MCTodayReturnCheckCellFrame. Title: "今天", the
// day and "验券：" the coupons used. A row opens its verification's detail
// (segue "toCheckDetail").

#include "Classes/report/MCTodaySummaryListVC.h"

class MCTodaySummaryReturnCheckVC : public MCTodaySummaryListVC {
public:
    void viewDidLoad() override;
    void loadData() override;
    void showDetailList(const MCTodaySummaryDetailList& list) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;
    std::string className() const override { return "MCTodaySummaryReturnCheckVC"; }

protected:
    // The list asked for: 2 returned coupons, 4 the store's coupons.
    virtual NSInteger listType() const { return 2; }
};
