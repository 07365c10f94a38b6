#pragma once
// "验券" after the coupon choice (scene "MCCheckCouponTableVC" of the
// storyboard "checkcoupon"): the header "共N张优惠券" folds the chosen rows
// out and in, the confirm button sends the verification without a desk, and
// "00" pushes the receipt ("MCCheckCouponSuccessVC"); any other code of the
// server's shows "验券失败" and goes back to the coupon list, which asks
// again, so the staff choose among the coupons as they are now. A failure
// without such an answer (no network, the server's error page) shows
// "验券失败" and the screen stays as it was, desk included, for another try.
// While the verification runs a busy HUD covers the whole window: nothing on
// the screen acts and it cannot be left, so its answer always shows here; a
// second confirm sends nothing. MCTableCouponVC adds the desk.
//
// An answer lost on the way (a time-out, a cut connection, or the staff gave
// up waiting) is not taken for a failure: the coupons are asked for again,
// as the coupon list asked for them, and their state tells. All used: the
// receipt. All still usable: "not found", the screen stays with its desk,
// and the next confirm asks once more before it sends. Anything else: the
// result cannot be told, with the coupons' state as the server gives it.
// The unknown outcome belongs to the coupons (MCRecordOutcome::ofAll): a
// verification of them from a screen opened later asks the same way first.
//
// The verification text names each coupon used now (couponsType "2", one
// object per coupon instance) and then every other net coupon (verifyType
// "2") that the query offered and that is not used now (couponsType "4"):
//   {"actkeys":[{"actkeyId":"..","verifyType":"..","couponsType":"2",
//                "rockoverTime":"yyyy-MM-dd HH:mm:ss"},...]}
// written by the JSON library with the keys in that order and no white
// space, so a text in an id is escaped and the whole stays valid JSON.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/coupon/MCAllCouponsFromQuery.h"
#include "Classes/coupon/MCCheckCouponDetailVC.h"
#include "Classes/coupon/MCCheckCouponTableCell.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UITableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The verification text of the coupons used now (`verifyBeans`) among those
// offered (`backupInfoList`); `now` gives each object's time.
std::string MCCouponVerifyText(const MCCouponChoice::Coupons& verifyBeans,
                               const MCCouponChoice::Coupons& backupInfoList,
                               const std::function<std::string()>& now);

// The server's own refusal of a verification (any code of its reply but
// "00"), as opposed to no answer at all: nothing sent, a lost answer, an
// error status, a session that could not be renewed.
bool MCCouponVerifyRefused(const std::string& code);
// What the coupons of a verification (`verifyBeans`) are now, by the query
// the coupon list makes: all used (Happened), all still usable (NotFound),
// otherwise CannotTell with `report` saying how many are in which state.
MCFound MCCouponVerifyFinding(const MCAllCouponsFromQuery& now, const MCCouponChoice::Coupons& verifyBeans,
                              std::string& report);

class MCCheckCouponTableVC : public MCBaseVC,
                             public MCCouponVerifyInputReceiver,
                             public UITableViewDataSource,
                             public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "checkcoupon";
    static constexpr const char* kStoryboardIdentifier = "MCCheckCouponTableVC";
    static constexpr double kHeaderHeight = 44;

    ~MCCheckCouponTableVC() override;
    // Registers both verification screens and the receipt.
    static void registerStoryboard();

    void setCouponVerifyInput(const MCCouponVerifyInput& input) override { input_ = input; }
    const MCCouponVerifyInput& input() const { return input_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override { layoutContent(); }
    std::string className() const override { return "MCCheckCouponTableVC"; }

    // ---- actions ----
    void showTableView();
    void checkCoupon();

    // ---- the table ----
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return MCCheckCouponTableCell::kRowHeight;
    }

    // ---- state, for tests ----
    bool isShow() const { return isShow_; }
    UIButton* titleText() const { return titleText_.get(); }
    UIButton* arrowBtn() const { return arrowBtn_.get(); }
    UITableView* tableView() const { return tableView_.get(); }
    UIButton* confirmBtn() const { return confirmBtn_.get(); }
    double tableViewHeight() const { return tableViewHeight_; }
    double titleLeft() const { return titleLeft_; }
    const std::shared_ptr<ProgressHud>& hud() const { return hud_; }
    // True while a verification waits for its answer.
    bool isVerifying() const;

protected:
    // Sends the verification (the desk when `deskType` is set); "00" pushes
    // the receipt showing `deskName`.
    void submit(const std::optional<std::string>& deskType, const std::optional<std::string>& deskNo);
    // The content below the chosen rows starts here.
    double contentTop() const { return kHeaderHeight + tableViewHeight_; }
    virtual void layoutContent();
    virtual void foldChanged() {}
    // The confirm button's action.
    virtual void confirmTapped() { checkCoupon(); }
    void showReceipt(const std::string& deskName);

    MCCouponVerifyInput input_;
    bool isShow_ = false;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UIButton> titleText_, arrowBtn_, confirmBtn_;
    std::shared_ptr<UITableView> tableView_;
    double tableViewHeight_ = 0;
    double titleLeft_ = 0;
    std::shared_ptr<ProgressHud> hud_; // the verification's (KQChangeRunning while it waits)
    // The coupons' outcome (MCRecordOutcome::ofAll), taken at each confirm.
    std::shared_ptr<MCChangeOutcome> outcome_;
    // What a verification carries: the coupons it uses and the desk.
    static std::string sentContent(const std::vector<std::string>& couponIds,
                                   const std::optional<std::string>& deskType,
                                   const std::optional<std::string>& deskNo);
    void refused(const std::string& code);
};
