#pragma once
// The returned-coupon records ("返券"; scene "MCReturnRecordVC" of the
// storyboard "returncoupon"): the coupons the store returned to diners, read
// from the local database that the returned-coupon download fills. Newest day
// first, one section per day whose header shows the day, the coupons
// returned that day ("返券:3") and what was spent ("消费:￥155", whole
// numbers); one row per record. It reads the records again whenever the
// download has saved more ("MCReturnCouponHasUpdated").
//
// Without records it shows the empty state, until records come; a later read
// without records leaves the rows as they were.

#include "Classes/coupon/MCCouponRecordLayout.h"
#include "Classes/coupon/MCReturnRecordCell.h"
#include "Classes/coupon/MCReturnRecordFrame.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UITableView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class MCReturnRecordVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "returncoupon";
    static constexpr const char* kStoryboardIdentifier = "MCReturnRecordVC";

    MCReturnRecordVC() = default;
    ~MCReturnRecordVC() override;

    // Registers "MCReturnRecordVC" in the storyboard "returncoupon" (once).
    static void registerStoryboard();

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCReturnRecordVC"; }

    // Reads every record from the database and rebuilds the days.
    void initData();
    void notificationHandler(const NSNotification& notification);

    NSInteger numberOfSectionsInTableView(UITableView& tableView) override;
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::optional<double> heightForFooterInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;

    // ---- state, for tests ----
    UITableView* tableView() const { return tableView_.lock().get(); }
    const std::string& currentYear() const { return currentYear_; }
    const std::map<std::string, NSInteger>& dateAndCount() const { return dateAndCount_; }
    const std::map<std::string, NSInteger>& dateAndCost() const { return dateAndCost_; }
    const std::map<std::string, std::vector<std::shared_ptr<MCReturnRecordFrame>>>& dicts() const { return dicts_; }
    // The day keys in section order (newest first).
    const std::vector<std::string>& days() const { return days_; }
    UIImageView* emptyView() const { return emptyView_.lock().get(); }
    UILabel* emptyLabel() const { return emptyLabel_.lock().get(); }
    // Reads asked of the database whose records have not arrived yet.
    int pendingReads() const { return pendingReads_; }

private:
    void recordsArrived(const std::vector<std::shared_ptr<MCSendCouponInfo>>& records);
    const std::vector<std::shared_ptr<MCReturnRecordFrame>>* rowsOf(NSInteger section) const;

    std::weak_ptr<UITableView> tableView_;
    std::string currentYear_;
    std::map<std::string, NSInteger> dateAndCount_;
    std::map<std::string, NSInteger> dateAndCost_;
    std::map<std::string, std::vector<std::shared_ptr<MCReturnRecordFrame>>> dicts_;
    std::vector<std::string> days_;
    std::weak_ptr<UIImageView> emptyView_;
    std::weak_ptr<UILabel> emptyLabel_;
    bool hadRecords_ = false;
    int pendingReads_ = 0;
    NSNotificationCenter::Token updateToken_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
