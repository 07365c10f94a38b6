#pragma once
// The boss home: today's four figures on a picture panel (orders, income in
// yuan, return coupons sent, coupons verified) and six tiles that open the
// features: scan to authorise a device, statistics, orders (with a red dot
// while new-order reminders wait), table-side ordering or the device list,
// coupon checking and returning coupons. The bar carries the store's short
// name (the account's, read again whenever the screen shows, and at once
// when a change of it is found made late: kMCStoreFoundChange), the store
// settings button and, for a store with the payment function, the
// collect-payment button with its caption.
//
// The figures are fetched on every appearance and whenever the application
// becomes active. Until a fetch has succeeded once the panel shows no figure
// ("--"); a failed fetch then also leaves its reason on the panel, until a
// fetch succeeds (a failure after that keeps the figures and says why for
// 0.5 s only). Widgets are made only while their member is empty, so a
// later build (each "new_order_remind" notification) only refreshes the red
// dot. Screens of other subsystems are asked of the storyboard registry.

#include "Classes/core/MCHomeScanSupport.h"
#include "Classes/kits/KQQRScanVC.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/MCFoundChange.h"
#include "Classes/setting/MCCompanyBriefInfo.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScrollView.h"

#include <memory>
#include <optional>
#include <string>

class MCBossIndexVC : public MCBaseVC, public KQQRScanVCDelegate {
public:
    ~MCBossIndexVC() override;

    double screen_available_height = 0;
    std::shared_ptr<UIScrollView> baseScrollView;
    std::shared_ptr<UIView> upView;
    std::shared_ptr<UIImageView> upViewBgImageView;
    std::shared_ptr<UILabel> todayOrderDescriptLabel, todayOrderNumLabel;
    std::shared_ptr<UILabel> todayIncomeDescriptLabel, todayIncomeNumLabel;
    std::shared_ptr<UILabel> todayReturnVoucherDescriptLabel, todayReturnVoucherNumLabel;
    std::shared_ptr<UILabel> todayVerifyVoucherDescriptLabel, todayVerifyVoucherNumLabel;
    // Between the figures: why none has come yet (hidden once one has).
    std::shared_ptr<UILabel> figuresFailureLabel;
    // Tile 1: scan to authorise a device.
    std::shared_ptr<UIButton> scanCodeAuthorButton;
    std::shared_ptr<UILabel> scanCodeAuthorLabel;
    // Tile 2: statistics.
    std::shared_ptr<UIButton> authorManagementButton;
    std::shared_ptr<UILabel> authorManagementLabel;
    // Tile 3: orders, with its red dot.
    std::shared_ptr<UIButton> staticsButton;
    std::shared_ptr<UILabel> staticsLabel;
    std::shared_ptr<UIImageView> orderRemind;
    // Tile 4: table-side ordering (store with "order") or the device list.
    std::shared_ptr<UIButton> returnVoucherButton;
    std::shared_ptr<UILabel> returnVoucherLabel;
    // Tile 5: verify coupons.
    std::shared_ptr<UIButton> verifyVoucherButton;
    std::shared_ptr<UILabel> verifyVoucherLabel;
    // Tile 6: return coupons.
    std::shared_ptr<UIButton> orderButton;
    std::shared_ptr<UILabel> orderLabel;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void initUpViewInsideParts();
    void initScrollViewInsideParts();
    void notificationHandler(const NSNotification& notification);

    void loadCompanyBriefInfo();
    void refreshCompanyBriefInfo(const MCCompanyBriefInfo& info);
    // The income text: the digits after the first "." at half size.
    static NSAttributedStringPtr incomeText(const std::string& text);
    // Fen (a text read as a leading integer) to yuan with exactly two decimals.
    static std::string yuanText(const std::optional<std::string>& fen);

    void jumpToMyStoreVC();
    void jumpToScanCodeAuthorVC();
    void jumpToStaticsVC();
    void jumpToOrderVC();
    void jumpToDishMenuVC();
    void jumpToAuthorManagementVC();
    void jumpToVerifyVoucherVC();
    void jumpToReturnVoucherVC();
    void toGathering();
    void toChooseDeskVC();

    void scanVC(const std::shared_ptr<KQQRScanVC>& scanner, const std::optional<std::string>& code) override;

    std::string className() const override { return "MCBossIndexVC"; }

private:
    std::shared_ptr<MCBossIndexVC> self();
    void push(const UIViewController::Ptr& vc);
    void handleSticker(const std::optional<std::string>& code);
    std::shared_ptr<UILabel> initUpViewDescriptLabel(const std::string& text);
    std::shared_ptr<UILabel> initUpViewNumLabel(const std::shared_ptr<UILabel>& label, const std::string& text);
    std::shared_ptr<UILabel> initScrollViewLabel(const std::string& text);
    std::shared_ptr<UIButton> initScrollViewButton(const std::string& image, const std::string& imagePressed,
                                                   void (MCBossIndexVC::*action)());
    bool observing_ = false;
    MCFoundChangeReload foundChange_;
    // A fetch of the figures has succeeded.
    bool figuresLoaded_ = false;
};
