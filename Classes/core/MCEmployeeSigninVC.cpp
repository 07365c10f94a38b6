/*
 * Signs a staff device in by QR code, driven by notifications. The views are made in two steps,
 * the fixed ones in loadView and the code with its notice in setupContent, and layoutContent then
 * places both from the distances chosen for the screen height. From then on one handler reacts to
 * three notifications: a loaded URL replaces the spinner with a code, a failed load lays the
 * offline cover over the screen, and a granted authorisation starts the sign-in chain. Asking for
 * push registration is what sets off a new round, on appearing and on retry.
 */
#include "Classes/core/MCEmployeeSigninVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCBossSigninVC.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"

namespace {


constexpr double kBossButtonWidth = 200;
constexpr double kBossButtonHeight = 40;
constexpr double kWrapperTop = 20;

} // namespace

MCEmployeeSigninVC::QRLayout MCEmployeeSigninVC::layoutForScreenHeight(double height) {
    // The limits are inclusive and tested from the smallest up, so a height of 568 takes the
    // second row and 569 already takes the third. Values follow the field order of QRLayout: side,
    // top, notice gap, then the three bottom changes.
    if (height <= 480) return {215, 10, 0, -15, -10, -10};
    if (height <= 568) return {215, 30, 15, 0, 0, 0};
    if (height <= 667) return {250, 35, 20, 10, 10, 20};
    return {275, 46, 35, 10, 10, 20};
}

MCEmployeeSigninVC::~MCEmployeeSigninVC() {
    // The flag is set once viewDidLoad has registered the observers; a screen destroyed without
    // ever loading its view has nothing to remove.
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The layout: the QR wrapper at the top; near the bottom a line with its
// caption, the boss button and the service caption.
void MCEmployeeSigninVC::loadView() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    const double width = screen.size.width;
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);

    // The height of 300 is provisional: layoutContent replaces it with the sum of the parts the
    // wrapper holds.
    qrCodeImageWrapper_ = std::make_shared<UIView>(CGRectMake(0, kWrapperTop, width, 300));
    qrCodeImageWrapper_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    qrCodeImageWrapper_->setAccessibilityIdentifier("employeeSignin.qrWrapper");
    root->addSubview(qrCodeImageWrapper_);

    // The y of 0 here, and in the three views below, holds just until layoutContent, which
    // measures them from the bottom edge.
    line_ = std::make_shared<UIView>(CGRectMake(15, 0, width - 30, 0.5));
    line_->setBackgroundColor(rgb(214, 214, 214));
    root->addSubview(line_);
    lineCaption_ = std::make_shared<UILabel>(CGRectMake((width - 140) / 2, 0, 140, 20));
    lineCaption_->setText(std::string("老板请用手机号登录"));
    lineCaption_->setFont(UIFont::systemFontOfSize(13));
    lineCaption_->setTextColor(UIColor::colorWithWhite(0, 0.56));
    lineCaption_->setTextAlignment(NSTextAlignment::Center);
    // The white background interrupts the line: the caption is added after it and lies centred on
    // it, so the line seems to stop on both sides of the text.
    lineCaption_->setBackgroundColor(UIColor::whiteColor());
    root->addSubview(lineCaption_);

    bossButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    bossButton_->setTitle(std::string("老板登录"), UIControlStateNormal);
    bossButton_->setTitleColor(rgb(22, 94, 181), UIControlStateNormal);
    bossButton_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    bossButton_->layer()->setBorderColor(rgb(22, 94, 181));
    bossButton_->layer()->setBorderWidth(1);
    bossButton_->layer()->setCornerRadius(4);
    bossButton_->setAccessibilityIdentifier("employeeSignin.boss");
    // The button belongs to the screen, so its action must not own the screen in turn, or neither
    // would be released.
    bossButton_->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->toBossSignin(); }),
        UIControlEventTouchUpInside);
    root->addSubview(bossButton_);

    wechatCaption_ = std::make_shared<UILabel>(CGRectMake(0, 0, width, 16));
    wechatCaption_->setText(std::string("鹭禾商户 · 让门店经营更简单"));
    wechatCaption_->setFont(UIFont::systemFontOfSize(12));
    wechatCaption_->setTextColor(UIColor::colorWithWhite(0, 0.4));
    wechatCaption_->setTextAlignment(NSTextAlignment::Center);
    root->addSubview(wechatCaption_);
}

void MCEmployeeSigninVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // Comes before the observers are registered, because the handler works on the image view and
    // notice label made here.
    setupContent();
    // The staff main screen starts the silent printer reconnection when it loads; back at the
    // sign-in there is no store to print for, so it is stopped.
    MCPrintManager::sharedInstance()->stopSilentAutoLinkBLE();
    auto& center = NSNotificationCenter::defaultCenter();
    auto handler = KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->notificatioHandler(n); });
    center.addObserver(this, kMCEmployeeAuthedNotification, nullptr, handler);
    center.addObserver(this, kMCLoadQRUrlNotification, nullptr, handler);
    center.addObserver(this, kMCLoadQRUrlFailNotification, nullptr, handler);
    // Set last, after the three registrations, as the destructor relies on it.
    observing_ = true;
}

void MCEmployeeSigninVC::setupContent() {
    setTitle(std::string("员工登录"));
    qrLayout_ = layoutForScreenHeight(UIScreen::mainScreen().bounds().size.height);
    // The changes are added to the base distances. At a height of 480 they give 118 - 15 = 103, 64
    // - 10 = 54 and 24 - 10 = 14; at 667 they give 128, 74 and 44.
    lineBottom = kLineBottom + qrLayout_.lineBottomChange;
    luheMerchantBottom = kLuheMerchantBottom + qrLayout_.luheMerchantBottomChange;
    wechatMerchantBottom = kWechatMerchantBottom + qrLayout_.wechatMerchantBottomChange;

    qrImageView_ = std::make_shared<UIImageView>(CGRectZero);
    // Center shows the picture unscaled, which suits a code that is drawn at exactly the side of
    // this view.
    qrImageView_->setContentMode(UIViewContentMode::Center);
    qrImageView_->setAccessibilityIdentifier("employeeSignin.qr");
    qrCodeImageWrapper_->addSubview(qrImageView_);

    noticeLabel_ = std::make_shared<UILabel>(CGRectZero);
    noticeLabel_->setText(std::string("(请老板扫描授权登录)"));
    noticeLabel_->setTextColor(rgb(207, 17, 45));
    noticeLabel_->setFont(UIFont::systemFontOfSize(15));
    noticeLabel_->setTextAlignment(NSTextAlignment::Center);
    // The request to scan makes sense once there is a code, so setupImageWithQRCodeUrl reveals it.
    noticeLabel_->setHidden(true);
    qrCodeImageWrapper_->addSubview(noticeLabel_);
    layoutContent();

    // A URL the account manager already holds is drawn at once. Otherwise the spinner runs until a
    // notification or a layout pass brings one; frame images that can't be found are left out.
    if (const auto& url = MCAccountManager::sharedInstance()->employeeAuthUrl(); url && !url->empty()) {
        setupImageWithQRCodeUrl(*url);
    } else {
        std::vector<UIImagePtr> frames;
        for (int i = 1; i <= 8; ++i)
            if (auto image = UIImage::imageNamed("progress_" + std::to_string(i))) frames.push_back(image);
        qrImageView_->setAnimationImages(frames);
        qrImageView_->setAnimationDuration(1.0);
        // A repeat count of 0 means the animation runs until it is stopped.
        qrImageView_->setAnimationRepeatCount(0);
        qrImageView_->startAnimating();
    }
}

void MCEmployeeSigninVC::layoutContent() {
    // A layout pass can come before setupContent has made the code's views; there is nothing to
    // place then.
    if (!qrImageView_) return;
    const CGRect bounds = view()->bounds();
    const double width = bounds.size.width;
    CGRect wrapper = qrCodeImageWrapper_->frame();
    // Adds up the offset, the code, the gap, the notice and 10 points of margin. For the 568 row
    // this is 30 + 215 + 15 + 20 + 10 = 290.
    wrapper.size.height = qrLayout_.top + qrLayout_.side + qrLayout_.noticeGap + kNoticeHeight + 10;
    qrCodeImageWrapper_->setFrame(wrapper);
    qrImageView_->setFrame(CGRectMake((wrapper.size.width - qrLayout_.side) / 2, qrLayout_.top, qrLayout_.side,
                                      qrLayout_.side));
    noticeLabel_->setFrame(CGRectMake(0, qrLayout_.top + qrLayout_.side + qrLayout_.noticeGap, wrapper.size.width,
                                      kNoticeHeight));

    // The lower views hang from the bottom edge. In a view 568 high with unchanged distances the
    // line lies at 450, its caption spans 440 to 460, the boss button 464 to 504 and the service
    // caption 528 to 544.
    const double bottom = bounds.size.height;
    line_->setFrame(CGRectMake(15, bottom - lineBottom, width - 30, 0.5));
    lineCaption_->setFrame(CGRectMake((width - 140) / 2, bottom - lineBottom - 10, 140, 20));
    bossButton_->setFrame(CGRectMake((width - kBossButtonWidth) / 2, bottom - luheMerchantBottom - kBossButtonHeight,
                                     kBossButtonWidth, kBossButtonHeight));
    wechatCaption_->setFrame(CGRectMake(0, bottom - wechatMerchantBottom - 16, width, 16));
    // Resized even while it is off the screen, so the cover fits when it is shown again.
    if (noticeWrapperView_) noticeWrapperView_->setFrame(bounds);
}

void MCEmployeeSigninVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    refershView();
}

void MCEmployeeSigninVC::viewDidLayoutSubviews() {
    MCBaseVC::viewDidLayoutSubviews();
    // The QR picture is remade on each pass from the URL held by the account manager, so a code
    // shows up even if its notification never reached this screen.
    layoutContent();
    if (const auto& url = MCAccountManager::sharedInstance()->employeeAuthUrl(); url && !url->empty())
        setupImageWithQRCodeUrl(*url);
}

void MCEmployeeSigninVC::refershView() {
    // Takes the cover away before the result is known; a new failure notification puts it back.
    // The page itself is kept for reuse.
    if (noticeWrapperView_) noticeWrapperView_->removeFromSuperview();
    MCRemotePushNotificationManager::sharedInstance()->registerAPNS();
}

void MCEmployeeSigninVC::setupImageWithQRCodeUrl(const std::string& url) {
    // Must come first: the side is read from the image view's bounds, and that view is created
    // with a zero frame.
    layoutContent();
    const double side = qrImageView_->bounds().size.height;
    // The spinner has to end and its frames go, since animation images take precedence over the
    // still image in an image view.
    qrImageView_->stopAnimating();
    qrImageView_->setAnimationImages({});
    qrImageView_->setImage(imageWithQRCode(url, UIColor::lightGrayColor(), side));
    noticeLabel_->setHidden(false);
}

void MCEmployeeSigninVC::toBossSignin() {
    if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<MCBossSigninVC>(), true);
}

bool MCEmployeeSigninVC::isOfflinePageShown() const {
    // The page outlives its removal from the screen, so having one isn't enough; its superview
    // tells whether it is showing.
    return noticeWrapperView_ && noticeWrapperView_->superview() != nullptr;
}

// The offline page: a white cover holding the no-network placeholder, whose
// refresh button asks for the code again.
std::shared_ptr<UIView> MCEmployeeSigninVC::makeOfflinePage() {
    const CGRect bounds = view()->bounds();
    auto page = std::make_shared<UIView>(bounds);
    page->setBackgroundColor(UIColor::whiteColor());
    page->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    page->setAccessibilityIdentifier("employeeSignin.offline");

    const double width = UIScreen::mainScreen().bounds().size.width;
    // The placeholder is 200 points high and centred; its flexible top and bottom margins keep it
    // centred when the page changes height.
    auto hud = std::make_shared<KQLoadingHud>(CGRectMake(0, (bounds.size.height - 200) / 2, width, 200));
    hud->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    hud->setTextTile(std::string("您的手机网络好像出问题了！"), std::string("刷新一下"), nullptr, nullptr,
                     KQHudImage(UIImage::imageNamed("not_net")), 5);
    hud->setSubTitleStr(std::string("请检查您的网络设置"));
    hud->addTarget(this, KQWhileAlive(this, [](const auto& self) { self->refershView(); }));
    hud->setStatus(KQHudStatus::NoNetwork);
    page->addSubview(hud);
    return page;
}

void MCEmployeeSigninVC::showOfflinePage() {
    // Repeated failures neither stack covers nor rebuild the page. It is made at the first
    // failure, and its frame is set again because the view may have changed size since.
    if (isOfflinePageShown()) return;
    if (!noticeWrapperView_) noticeWrapperView_ = makeOfflinePage();
    noticeWrapperView_->setFrame(view()->bounds());
    view()->addSubview(noticeWrapperView_);
}

void MCEmployeeSigninVC::notificatioHandler(const NSNotification& notification) {
    // Holds the screen until the handler returns, whatever the handling sets off.
    auto keep = shared_from_this();
    if (notification.name == kMCLoadQRUrlNotification) {
        // The cover goes for any answer to the load, but the picture changes only if "qr_url" is a
        // non-empty string; otherwise the spinner or the former code stays.
        if (noticeWrapperView_) noticeWrapperView_->removeFromSuperview();
        std::string url;
        const Json& details = notification.userInfo();
        if (details.is_object()) {
            auto it = details.find("qr_url");
            if (it != details.end() && it->is_string()) url = it->get<std::string>();
        }
        if (!url.empty()) setupImageWithQRCodeUrl(url);
    } else if (notification.name == kMCLoadQRUrlFailNotification) {
        showOfflinePage();
    } else if (notification.name == kMCEmployeeAuthedNotification) {
        signin();
    }
}

// Runs in sequence under one HUD: device login, registration with the message centre, then the
// profile step. Each waits for the success of the one before, and a failure of login or
// registration discards the account, so no half-made session is left behind.
void MCEmployeeSigninVC::signin() {
    // Stopping the wait discards the half-made session as a failure does;
    // the QR code stays for a new scan.
    signinOutcome_.change(
        *this,
        {.busyText = "登录中，请稍候",
         .kind = MCChangeKind::RepeatHarmless,
         .check = MCDeclaredCheck::repeatHarmless(),
         .send = [](const MCChangeOutcome::Reply& reply) {
             return MCAccountManager::sharedInstance()->employeeSigninWithCallback(reply.permit(), [reply](const std::string& code) {
                 const auto& hud = reply.hud();
                 if (!isMCHttpSucces(code)) {
                     // Code "-501" gets the network text; any other failure asks for a new scan.
                     MCShowHudText(hud, code == "-501" ? "网络异常，请稍候再试" : "登录失败，请重新扫码", 0.5);
                     MCAccount::invalid();
                     return;
                 }
                 MCRemotePushNotificationManager::sharedInstance()->reRegisterToServer(reply.permit(), [reply, hud](bool registered) {
                     if (!registered) {
                         if (hud) hud->setLabelText("注册消息中心失败，请稍候重新扫码");
                         // Starts a new round of push registration, which leads to a freshly
                         // loaded code or to the offline page.
                         MCRemotePushNotificationManager::sharedInstance()->registerAPNS();
                         if (hud) {
                             // Text mode drops the busy indicator, leaving the message alone to be
                             // read for half a second before the HUD goes.
                             hud->setMode(ProgressHudMode::Text);
                             hud->hide(true, 0.5);
                         }
                         MCAccount::invalid();
                         return;
                     }
                     MCBossSigninVC::refreshActivity();
                     // Needs the store id that the login has just put into the account. The chain
                     // doesn't wait for its result.
                     MCAccountManager::sharedInstance()->loadPrintFontSettingFromServer(MCAccount::currentAccount()->entId);
                     // The last step; the HUD that has covered the chain since the login is hidden
                     // from its callback.
                     MCBossSigninVC::sendProfileStep(reply, [hud] {
                         if (hud) hud->hide(true);
                     });
                 });
             });
         },
         .ended = [] { MCAccount::invalid(); }});
}
