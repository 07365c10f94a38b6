#pragma once
// The staff device's sign-in, the first screen of the sign-in navigation: it
// shows a QR code of this device's authorisation URL for the boss to scan.
// When the boss authorises the device, the push manager stores the granted
// store and rights and posts "employee_authed"; this screen then signs the
// device in. A button leads to the boss sign-in.
//
// Each appearance asks for the push token again; its arrival loads the
// authorisation URL ("load_qr_url_notification") or fails
// ("load_qr_url_fail_notification", which shows the offline page with a
// retry button). Until a URL is held the image view shows a spinner
// animation.
//
// The QR side, its top offset, the notice gap and three bottom distances of
// the layout follow the screen height:
//   up to 480: 215, 10, 0, bottoms -15 / -10 / -10
//   up to 568: 215, 30, 15, bottoms unchanged
//   up to 667: 250, 35, 20, bottoms +10 / +10 / +20
//   above:     275, 46, 35, bottoms +10 / +10 / +20

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>
#include <string>

class MCEmployeeSigninVC : public MCBaseVC {
public:
    struct QRLayout {
        double side;
        double top;
        double noticeGap;
        double lineBottomChange;
        double luheMerchantBottomChange;
        double wechatMerchantBottomChange;
    };
    // The layout for a screen height.
    static QRLayout layoutForScreenHeight(double height);

    // The bottom distances as the layout gives them before the height's changes.
    static constexpr double kLineBottom = 118;
    static constexpr double kLuheMerchantBottom = 64;
    static constexpr double kWechatMerchantBottom = 24;
    static constexpr double kNoticeHeight = 20;

    ~MCEmployeeSigninVC() override;

    // ---- parts of the layout ----
    const std::shared_ptr<UIView>& qrCodeImageWrapper() const { return qrCodeImageWrapper_; }
    const std::shared_ptr<UIImageView>& qrImageView() const { return qrImageView_; }
    const std::shared_ptr<UILabel>& noticeLabel() const { return noticeLabel_; }
    const std::shared_ptr<UIView>& noticeWrapperView() const { return noticeWrapperView_; }
    const std::shared_ptr<UIButton>& bossButton() const { return bossButton_; }
    // The constants of the three bottom constraints (distance from the bottom).
    double lineBottom = kLineBottom;
    double luheMerchantBottom = kLuheMerchantBottom;
    double wechatMerchantBottom = kWechatMerchantBottom;
    // Whether the offline page is over the screen.
    bool isOfflinePageShown() const;

    void refershView();
    void setupImageWithQRCodeUrl(const std::string& url);
    void toBossSignin();
    void notificatioHandler(const NSNotification& notification);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCEmployeeSigninVC"; }

private:
    void setupContent();
    void layoutContent();
    void showOfflinePage();
    void signin();
    std::shared_ptr<UIView> makeOfflinePage();

    std::shared_ptr<UIView> qrCodeImageWrapper_;
    std::shared_ptr<UIImageView> qrImageView_;
    std::shared_ptr<UILabel> noticeLabel_;
    std::shared_ptr<UIView> noticeWrapperView_;
    // The sign-in, step by step under one busy HUD, each with its way out:
    // stopping the device login discards the half-made session as its
    // failure does (the QR code stays for a new scan).
    MCHarmlessOutcome signinOutcome_;
    std::shared_ptr<UIButton> bossButton_;
    std::shared_ptr<UIView> line_;
    std::shared_ptr<UILabel> lineCaption_;
    std::shared_ptr<UILabel> wechatCaption_;
    QRLayout qrLayout_{};
    bool observing_ = false;
};
