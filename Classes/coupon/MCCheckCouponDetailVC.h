#pragma once
// "选择优惠券" (scene "MCCheckCouponDetailVC" of the storyboard
// "checkcoupon"): asks the store server for the coupons of a typed coupon
// code or a diner's mobile number and lets the staff choose which to use.
//
// A code shows its coupon in the single view. A mobile number with only
// usable coupons shows them grouped in the single view, without tabs; with
// used or unusable coupons it shows three tabs ("可用 (n)", "已用 (n)",
// "不可用 (n)", counted before grouping) that share one table. The grouping
// runs on a worker and only its result is installed, on the main thread; the
// choice survives switching tabs. Confirm hands the chosen coupons on to the
// desk verification ("MCTableCouponVC") when the store distinguishes desks,
// else to the plain one ("MCCheckCouponTableVC"). Once a verification made
// from here is answered, the list asks the server again when it is shown
// next, so it shows the coupons as they are now (a coupon just used under
// "已用", not still offered), with the choice and the confirm buttons started
// afresh. A query that got no answer about the coupons
// (a failure code, an error page, no answer at all) says "优惠券查询失败" with
// "点我重试", which asks again; only an answer naming no coupon shows
// "没有查询到优惠券".

#include "Classes/coupon/MCAllCouponsFromQuery.h"
#include "Classes/coupon/MCCouponChoice.h"
#include "Classes/coupon/MCUsableCouponCell.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UITableView.h"

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What the verification screens are given.
struct MCCouponVerifyInput {
    std::int32_t couponCount = 0;
    MCCouponChoice::Coupons verifyBeans;
    MCCouponChoice::Coupons backupInfoList;
    MCCouponChoice::Coupons showBeans;
    std::optional<std::string> deskName; // the desk screen only
    std::optional<std::string> deskType;
    // The code or mobile number the coupon list asked with: asking again
    // tells the state of the coupons chosen.
    std::optional<std::string> query;
    // Told when the verification's answer arrives, whatever it is: the coupons
    // offered may have changed state, so the coupon list asks again when it is
    // shown next.
    std::function<void()> answered;
};

// Adopted by the verification screens.
class MCCouponVerifyInputReceiver {
public:
    virtual ~MCCouponVerifyInputReceiver() = default;
    virtual void setCouponVerifyInput(const MCCouponVerifyInput& input) = 0;
};

class MCCheckCouponDetailVC : public MCBaseVC,
                              public UITableViewDataSource,
                              public UITableViewDelegate,
                              public MCUsableCouponCellDelegate {
public:
    static constexpr const char* kStoryboardName = "checkcoupon";
    static constexpr const char* kStoryboardIdentifier = "MCCheckCouponDetailVC";
    static constexpr double kButtonBarHeight = 55;
    static constexpr double kTabHeight = 44;

    MCCheckCouponDetailVC() = default;
    ~MCCheckCouponDetailVC() override;
    static void registerStoryboard();

    std::optional<std::string> param; // the code or mobile number as typed

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "MCCheckCouponDetailVC"; }

    // ---- actions ----
    void singleSure() { checkCoupon(); }
    void viewpagerSure() { checkCoupon(); }
    void usableClick() { switchTab(1); }
    void usedClick() { switchTab(2); }
    void unusableClick() { switchTab(3); }
    void checkCoupon();

    // ---- tables ----
    NSInteger numberOfSectionsInTableView(UITableView& tableView) override;
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::optional<double> heightForFooterInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // ---- the stepper of a chosen row ----
    void plus(MCUsableCouponCell& cell, UIButton& button, std::int32_t type) override;
    void reduce(MCUsableCouponCell& cell, UIButton& button, std::int32_t type) override;

    // ---- state, for tests ----
    UIView* noCouponsView() const { return noCouponsView_.get(); }
    UIView* singleView() const { return singleView_.get(); }
    UITableView* singleTableView() const { return singleTableView_.get(); }
    UIButton* singleBtn() const { return singleBtn_.get(); }
    UIView* viewpagerView() const { return viewpagerView_.get(); }
    UIButton* usableBtn() const { return usableBtn_.get(); }
    UIButton* usedBtn() const { return usedBtn_.get(); }
    UIButton* unusableBtn() const { return unusableBtn_.get(); }
    UITableView* viewpagerTableView() const { return viewpagerTableView_.get(); }
    UIView* viewpagerNodata() const { return viewpagerNodata_.get(); }
    UIButton* viewpagerBtn() const { return viewpagerBtn_.get(); }
    double singleTableViewBottom() const { return singleTableViewBottom_; }
    double tableViewBottom() const { return tableViewBottom_; }
    std::int32_t currIndex() const { return currIndex_; }
    const std::shared_ptr<MCAllCouponsFromQuery>& allCouponsFromQuery() const { return allCouponsFromQuery_; }
    MCCouponChoice& choice() { return choice_; }
    const std::shared_ptr<ProgressHud>& hud() const { return hud_; }
    // True from a grouping's start until its result is installed.
    bool isGrouping() const { return grouping_; }
    // True from a verification's answer until the list asks again.
    bool needsReload() const { return needsReload_; }
    // The notice of a failed query (nullptr when none is shown).
    KQLoadingHud* loadFailedNotice() const {
        auto notice = loadFailedNotice_.lock();
        return notice && notice->superview() && notice->status() == KQHudStatus::Failed ? notice.get() : nullptr;
    }

private:
    void initParam();
    void initData();
    // The query again from a clean screen, after a verification made from it.
    void reload();
    void paintTabs(std::int32_t index);
    void queryAnswered(const std::shared_ptr<MCAllCouponsFromQuery>& query, const std::string& code);
    void showOnly(UIView* shown);
    void showLoadFailed();
    void refreshListview();
    void groupingFinished(const MCCouponChoice::Grouped& grouped);
    void switchTab(std::int32_t index);
    void showUsableTable(bool hasCoupons);
    void setTableViewBottom(double bottom);
    void setSingleTableViewBottom(double bottom);
    void setConfirmTitle(const std::string& title);
    void hideHud();
    bool isCouponTable(const UITableView&) const { return currIndex_ == 0 || currIndex_ == 1; }

    std::shared_ptr<UIView> noCouponsView_, singleView_, viewpagerView_, viewpagerNodata_;
    std::shared_ptr<UITableView> singleTableView_, viewpagerTableView_;
    std::shared_ptr<UIButton> singleBtn_, viewpagerBtn_, usableBtn_, usedBtn_, unusableBtn_;
    double singleTableViewBottom_ = 0;
    double tableViewBottom_ = 0;

    std::shared_ptr<MCAllCouponsFromQuery> allCouponsFromQuery_;
    MCCouponChoice choice_;
    std::shared_ptr<ProgressHud> hud_;
    std::weak_ptr<KQLoadingHud> loadFailedNotice_;
    std::int32_t currIndex_ = 1;
    std::int32_t usableCount_ = 0, usedCount_ = 0, invalidCount_ = 0;
    bool grouping_ = false;
    bool needsReload_ = false;
};
