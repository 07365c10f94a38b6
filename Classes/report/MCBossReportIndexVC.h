#pragma once
// The boss's statistics ("统计"; initial screen of the storyboard
// "BossReport"): a tab bar of three pages, "返券", "优惠券" and "订单", shown
// one at a time in the container below it. Showing a page (also coming back
// to it) reloads its figures 0.25 s after the switch, unless its request
// still runs. The pages' link rows lead to the history ("toReportHistory",
// with the history type 1 coupons, 2 return coupons, 3 orders) and to the
// effect statistics ("toCouponEffect", "toCheckCouponEffect").

#include "Classes/kits/KQSegmentedView.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/report/MCBossReportVC.h"

#include <memory>
#include <string>
#include <vector>

// What the history screen adopts to be told its history type by the segue.
class MCReportHistoryTypeReceiver {
public:
    virtual ~MCReportHistoryTypeReceiver() = default;
    virtual void setHistoryType(NSInteger historyType) = 0;
};

class MCBossReportIndexVC : public MCBaseVC, public KQSegmentedViewDelegate, public MCSubTableVCDelegate {
public:
    static constexpr const char* kStoryboardName = "BossReport";
    static constexpr const char* kStoryboardIdentifier = "MCBossReportIndexVC";
    static constexpr double kSegmentedHeight = 44;

    MCBossReportIndexVC() = default;
    ~MCBossReportIndexVC() override { *alive_ = false; }

    // Registers the screen as the initial one of "BossReport", with its segues (once).
    static void registerStoryboard();

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCBossReportIndexVC"; }

    void segmentedViewDidSelected(KQSegmentedView& view, NSInteger from, NSInteger to) override;
    void subTableVC(MCBossReportVC& vc, UITableView& tableView, const NSIndexPath& indexPath,
                    const std::shared_ptr<KTSettingItem>& cellItem) override;
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;

    KQSegmentedView* segmentedView() const { return segmentedView_.lock().get(); }
    UIView* containerView() const { return containerView_.lock().get(); }
    // The pages in tab order.
    const std::vector<std::shared_ptr<MCBossReportVC>>& pages() const { return pages_; }

private:
    std::weak_ptr<KQSegmentedView> segmentedView_;
    std::weak_ptr<UIView> containerView_;
    std::vector<std::shared_ptr<MCBossReportVC>> pages_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
