#pragma once
// "验券" records (scene "MCCheckRecordVC" of the storyboard "checkcoupon"):
// the store's verifications as the store server keeps them, 20 a page:
// newest day first, one section per day with "验券:N" (the day's count as
// the first record of that day to arrive carries it), one row per
// verification. Pull-down reloads the first page, pull-up appends the next
// (a short page shows the footer's no-more-data notice for 3 s; a failed one
// steps back, so the next pull-up asks for the same page). "00" without
// records on the first page or a pull-down shows the empty state and hides
// the table; any other answer shows "查询记录失败" and keeps the rows. A
// tapped row opens its detail ("MCVerifyCouponDetailVC").

#include "Classes/coupon/GetVertifyCouponRecordParam.h"
#include "Classes/coupon/MCCheckRecordCell.h"
#include "Classes/coupon/MCCheckRecordFrame.h"
#include "Classes/coupon/MCCouponRecordLayout.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UITableView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCCheckRecordVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "checkcoupon";
    static constexpr const char* kStoryboardIdentifier = "MCCheckRecordVC";
    static constexpr double kNoMoreNoticeSeconds = 3.0;

    static void registerStoryboard();

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCCheckRecordVC"; }

    void loadData();
    void reloadData();
    void loadMore();

    NSInteger numberOfSectionsInTableView(UITableView& tableView) override;
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::optional<double> heightForFooterInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // ---- state, for tests ----
    UITableView* tableView() const { return tableView_.get(); }
    GetVertifyCouponRecordParam& param();
    const std::map<std::string, std::string>& headDateSource() const { return headDateSource_; }
    const std::map<std::string, std::vector<std::shared_ptr<MCCheckRecordFrame>>>& dataSource() const {
        return dataSource_;
    }
    // The day keys in section order (newest first).
    std::vector<std::string> days() const;
    const std::string& currentYear() const { return currentYear_; }
    UIImageView* emptyView() const { return emptyView_.get(); }
    UILabel* emptyLabel() const { return emptyLabel_.get(); }

private:
    void setTableVIew();
    void setupRefreshView();
    void group(const std::shared_ptr<MCVertifyCouponInfo>& record);
    // A first page or a pull-down answered.
    // The first page again, under the screen's HUD or the pulled refresh header.
    void requestFirstPage(bool pulled);
    void firstPageArrived(const std::optional<std::vector<std::shared_ptr<MCVertifyCouponInfo>>>& records,
                          const std::string& code, bool pulled);
    void showEmptyState(bool pulled);
    void setFooterHidden(bool hidden);
    const std::vector<std::shared_ptr<MCCheckRecordFrame>>* rowsOf(NSInteger section) const;

    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<GetVertifyCouponRecordParam> param_;
    std::map<std::string, std::string> headDateSource_;
    std::map<std::string, std::vector<std::shared_ptr<MCCheckRecordFrame>>> dataSource_;
    std::string currentYear_;
    std::shared_ptr<ProgressHud> hud_;
    std::shared_ptr<UIImageView> emptyView_;
    std::shared_ptr<UILabel> emptyLabel_;
};
