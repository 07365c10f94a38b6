#pragma once
// "效果统计" of the store's marketing coupons (scene
// "MCCheckCouponStatisticsVC" of the storyboard "BossReport"): the ongoing
// activities ("正在进行: n") and the expired ones ("已过期: n"), each row an
// activity's coupons sent, verified and the verify rate. An empty list makes
// no section; a failure says "获取优惠券效果统计数据失败！" and leaves the table
// as it was.

#include "Classes/kits/KQTableGroupData.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/report/MCCheckCouponStatisicsCell.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <string>
#include <vector>

class MCCheckCouponStatisticsVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "BossReport";
    static constexpr const char* kStoryboardIdentifier = "MCCheckCouponStatisticsVC";

    static void registerStoryboard();

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCCheckCouponStatisticsVC"; }

    void setupTableView();
    void loadData();

    // ---- the table ----
    NSInteger numberOfSectionsInTableView(UITableView& tableView) override;
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;

    // ---- state, for tests ----
    UITableView* tableView() const { return tableView_.lock().get(); }
    const std::vector<std::shared_ptr<KQTableGroupData>>& dataSource() const { return dataSource_; }
    std::shared_ptr<MCCouponEffectStatisticsItem> itemAt(const NSIndexPath& indexPath) const;

private:
    std::weak_ptr<UITableView> tableView_;
    std::vector<std::shared_ptr<KQTableGroupData>> dataSource_;
};
