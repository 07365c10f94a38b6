#pragma once
// "未使用的返券" (scene "MCReturnCouponUnusedVC" of the storyboard
// "returncoupon"): the returned coupons still unused, 10 a page from the
// store server, in sections by the server's expiry periods. Each page's
// summary gives the periods and their full counts; the loaded coupons, in
// order, fill the periods one after another, so a period only partly loaded
// shows what arrived under its full count.
//
// Once some loaded coupon expires within 7 days, the navigation bar gets
// "短信提醒" for the rest of the screen's life; it opens the reminder
// ("toUnusedCouponseNoticeSetting") with the bits of what is loaded: 1 some
// coupon expires within 3 days, 2 some in 4 to 7 days.
//
// The first page loads under the busy HUD, the next ones on a pull of the
// footer. A failure ("获取未使用返券数据失败！") or an empty page ("没有更多数
// 据...") changes nothing, and the same page is asked again on the next pull.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCReportUnusedCouponCell.h"
#include "Classes/returncoupon/MCReportUnusedCouponGroup.h"
#include "Classes/returncoupon/MCUnusedReturnCoupon.h"
#include "Classes/report/MCNotUsedReturnCouponStatisticsByCycle.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <string>
#include <vector>

class MCReturnCouponUnusedVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "returncoupon";
    static constexpr const char* kStoryboardIdentifier = "MCReturnCouponUnusedVC";
    static constexpr const char* kNoticeSegue = "toUnusedCouponseNoticeSetting";
    static constexpr NSInteger kPageSize = 10;

    // Registers this screen and the reminder with the segue between them.
    static void registerStoryboard();

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCReturnCouponUnusedVC"; }

    void setupTableView();
    void loadDataNeedHud(bool needHud);
    // The action of "短信提醒".
    void toSendNoticeSetting();
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;

    // The sections from the summary over the coupons, in order (see above).
    static std::vector<std::shared_ptr<MCReportUnusedCouponGroup>> groupsFrom(
        const std::vector<std::shared_ptr<MCNotUsedReturnCouponStatisticsByCycle>>& summary,
        const std::vector<std::shared_ptr<MCUnusedReturnCoupon>>& coupons);
    // The reminder bits of the coupons (0: nothing to remind).
    static NSInteger noticeTypeOf(const std::vector<std::shared_ptr<MCUnusedReturnCoupon>>& coupons);

    // ---- the table ----
    NSInteger numberOfSectionsInTableView(UITableView& tableView) override;
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;

    // ---- state, for tests ----
    UITableView* tableView() const { return tableView_.lock().get(); }
    const std::vector<std::shared_ptr<MCReportUnusedCouponGroup>>& dataSource() const { return dataSource_; }
    const std::vector<std::shared_ptr<MCUnusedReturnCoupon>>& ungroupedCoupons() const { return ungroupedCoupons_; }
    NSInteger startRecordIndex() const { return startRecordIndex_; }
    std::shared_ptr<MCUnusedReturnCoupon> couponAt(const NSIndexPath& indexPath) const;

private:
    std::weak_ptr<UITableView> tableView_;
    std::vector<std::shared_ptr<MCReportUnusedCouponGroup>> dataSource_;
    std::vector<std::shared_ptr<MCUnusedReturnCoupon>> ungroupedCoupons_;
    NSInteger startRecordIndex_ = 1;
};
