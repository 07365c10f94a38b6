#pragma once
// The employee's "我的店铺" tab, the initial screen of the storyboard
// "EmployeeSetting": the store's name and micro-site QR code (magnified and
// saved to the photo album from here), this phone's name and the rights the
// boss gave it as badges, and the rows those rights and the store's
// functions allow: today's summary, the return-coupon activity, the
// new-order popup switch and the printers. The footer carries the hotline,
// sign-out and about.
//
// The name, the code and the footer are set once; the badges and rows are
// rebuilt from the account record on every appearance and whenever the
// application becomes active, so rights the boss changed show at once.
//
// Employees get no balance row, and the balance is not asked for. The
// printer row tells whether a printer is connected, as on the boss's screen.

#include "Classes/setting/MCQRCodeMagnifyView.h"
#include "Classes/setting/MCStoreSettingVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIWebView.h"

#include <array>
#include <memory>
#include <string>

inline constexpr const char* kMCEmployeeSettingStoryboard = "EmployeeSetting";

class MCEmployeeSettingVC : public MCStoreSettingVC, public MCQRCodeMagnifyViewDeleate {
public:
    // Registers the screen as the initial screen of "EmployeeSetting".
    static void registerStoryboard();

    std::weak_ptr<UILabel> merchantNameLabel;
    std::weak_ptr<UILabel> deviceName;
    std::weak_ptr<UIButton> qrImageBtn;
    // Verify coupons, return coupons, orders.
    std::array<std::shared_ptr<UILabel>, 3> rightFlags;
    std::weak_ptr<UILabel> qrLabel;
    std::weak_ptr<UIButton> serverCallBtn;
    std::weak_ptr<UIButton> signOutBtn;
    std::weak_ptr<UIButton> aboutAppBtn;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void setupContent();
    void setupData();
    void notificationHandler(const NSNotification& notification) override;

    void showQRCodeImage();
    void callServer() { callHotline(); }
    void signout();
    void toAboutApp();
    void viewError(MCQRCodeMagnifyView& view, const std::shared_ptr<NSError>& error) override;

    // The store's micro-site address: the mobile-site base and the store id.
    static std::string microSiteAddress();

    // The magnified code last shown, while it lives.
    std::shared_ptr<MCQRCodeMagnifyView> magnifyView() const { return magnifyView_.lock(); }

    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 45.0; }

    std::string className() const override { return "MCEmployeeSettingVC"; }

    static constexpr double kQRSide = 90;
    static constexpr double kSaveMessageSeconds = 0.65;

private:
    void buildHeader();
    void buildFooter();

    std::weak_ptr<KTSettingLabelItem> printSettingItem_;
    std::weak_ptr<MCQRCodeMagnifyView> magnifyView_;
};
