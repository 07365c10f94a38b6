/*
 * Lays out the coupon entry screen in code and routes its two exits. Once the title and record
 * button are set, setUIView places keypad, background and picture from one value, the keypad's top
 * edge, which depends on the screen height, the login type and the tab bar. The keypad hands its
 * text back through nextClick, while the record button calls toRecord, where login type and rights
 * pick the screen. Without a navigation controller neither exit pushes anything.
 */
#include "Classes/coupon/MCCheckCouponVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/coupon/MCCheckCouponDetailVC.h"
#include "Classes/coupon/MCReturnAndCheckRecordVC.h"
#include "Classes/kits/KQTabBarViewController.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIBarButtonItem+KTExtenstion.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITabBarController.h"

#include <algorithm>

void MCCheckCouponVC::registerStoryboard() {
    MCRegisterScreen<MCCheckCouponVC>(kStoryboardName, kStoryboardIdentifier);
}

void MCCheckCouponVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setNavigation();
    setUIView();
}

void MCCheckCouponVC::setNavigation() {
    setTitle(std::string("验券"));
    // The lambda captures nothing and gets the controller as an argument, so it adds no ownership
    // cycle between the button and the controller.
    navigationItem()->setRightBarButtonItem(kt_barButtonWithImageNameNormal(
        "record", "record", this,
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->toRecord(); })));
}

std::optional<CGSize> MCCheckCouponVC::screenPixels() {
    const CGSize points = UIScreen::mainScreen().bounds().size;
    // The scale is inferred from the width in points alone: 414 x 736 gives 1242 x 2208, and 320 x
    // 568 gives 640 x 1136. Any other width yields nullopt, for which pictureFor falls back to its
    // general picture.
    const double scale = points.width == 414 ? 3 : points.width == 320 || points.width == 375 ? 2 : 0;
    if (scale == 0) return std::nullopt;
    return CGSizeMake(points.width * scale, points.height * scale);
}

std::optional<MCCheckCouponVC::Picture> MCCheckCouponVC::pictureFor(const std::optional<CGSize>& pixels,
                                                                    NSInteger loginType, double keypadTop,
                                                                    double screenWidth) {
    // Natural size, centred, with the bottom edge on the keypad's top: a 200 x 150 picture on a
    // 320 wide screen with the keypad at 210 lands at x 60, y 60. An image that is not found
    // counts as size zero.
    auto standing = [&](const std::string& image) {
        const auto picture = UIImage::imageNamed(image);
        const CGSize size = picture ? picture->size() : CGSizeZero;
        return Picture{image, CGRectMake((screenWidth - size.width) / 2, keypadTop - size.height, size.width,
                                         size.height)};
    };
    const bool small = pixels && pixels->width == 640 && pixels->height == 960;
    const bool tall = pixels && pixels->width == 640 && pixels->height == 1136;
    if (small || tall) {
        // On these two sizes a login that is neither boss nor employee gets no picture, and
        // setUIView then leaves picture_ null. On other sizes the login type plays no part.
        if (loginType != MCLoginTypeBoss && loginType != MCLoginTypeEmployee) return std::nullopt;
        if (tall)
            return standing(loginType == MCLoginTypeEmployee ? "check_coupon_rurizu_Employee_5_640x1136"
                                                             : "check_coupon_rurizu");
        // The picture fills the whole height above the keypad, and its width follows from the
        // proportion 430 to 270 (boss) or 430 to 190 (employee). A keypad top of 135 gives the
        // boss a width of 215.
        const double ratio = loginType == MCLoginTypeEmployee ? 190 : 270;
        const double width = keypadTop / ratio * 430;
        return Picture{loginType == MCLoginTypeEmployee ? "check_coupon_rurizu_Employee_4_640x960"
                                                        : "check_coupon_rurizu_Boss_4_640x960",
                       CGRectMake((screenWidth - width) / 2, 0, width, keypadTop)};
    }
    return standing("check_coupon_rurizu");
}

double MCCheckCouponVC::centreButtonRise(const UITabBarController* tabs) {
    const auto* kit = dynamic_cast<const KQTabBarViewController*>(tabs);
    const KQTabBar* bar = kit ? kit->customTabBar() : nullptr;
    UIButton* centre = bar ? bar->centerBtn() : nullptr;
    if (!centre) return 0;
    // Only the height beyond the 49 points already allowed for the bar counts: a button 61 high
    // gives 12, one of 49 or less gives 0, so the keypad is never pushed down.
    return std::max(0.0, centre->sizeThatFits(CGSizeZero).height - kTabBarAllowance);
}

void MCCheckCouponVC::setUIView() {
    const auto account = MCAccount::currentAccountForReading();
    const NSInteger loginType = account ? account->loginType : MCLoginTypeNone;
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    // The tab bar of the employee's root screen reports whether it hides
    // itself on pushes; a screen outside one counts as kept in it.
    const UITabBarController* tabs = tabBarController();
    const bool hides = tabs && tabs->hidesBottomBarWhenPushed;
    double T = loginType == MCLoginTypeEmployee && !hides ? kTabBarAllowance : 0;
    // The bar's centre button rises above the bar: the keypad stands on its
    // top, so that no key lies under it (the 0 key would, half of it).
    if (T > 0) T += centreButtonRise(tabs);
    // On a screen 568 high K is 297.2. T raises the keypad without shrinking it, so the space is
    // taken from the pictures above.
    const double K = screen.height * 0.4 + 70;
    const double Y = screen.height - K - T - UINavigationBar::kStatusBarHeight - UINavigationBar::kHeight;

    keyBoard_ = MCCouponKeyBoard::initWithFrameType(CGRectMake(0, Y, view()->bounds().size.width, K), "2");
    keyBoard_->setDelegate(this);
    view()->addSubview(keyBoard_);

    // The background ends at Y, where the keypad begins, so it covers no key although it is added
    // later. The picture must follow it to lie on top.
    background_ = std::make_shared<UIImageView>(UIImage::imageNamed("check_coupon_bg"));
    background_->setFrame(CGRectMake(0, 0, screen.width, Y));
    view()->addSubview(background_);

    if (auto picture = pictureFor(screenPixels(), loginType, Y, screen.width)) {
        picture_ = std::make_shared<UIImageView>(UIImage::imageNamed(picture->image));
        picture_->setFrame(picture->frame);
        view()->addSubview(picture_);
    }
}

void MCCheckCouponVC::nextClick(MCCouponKeyBoard&, UIButton&, const std::string& amount) {
    if (amount.empty()) {
        showTextHud("请输入券码或手机号", view(), 0.75);
        return;
    }
    auto next = std::dynamic_pointer_cast<MCCheckCouponDetailVC>(
        UIStoryboard::storyboardWithName(kStoryboardName)->instantiateViewControllerWithIdentifier(
            MCCheckCouponDetailVC::kStoryboardIdentifier));
    if (!next || !navigationController()) return;
    // Set before the push, so that the text is in place when the new screen loads its view.
    next->param = amount;
    navigationController()->pushViewController(next, true);
}

void MCCheckCouponVC::toRecord() {
    const auto account = MCAccount::currentAccountForReading();
    if (!account || !navigationController()) return;
    const bool verify = account->accountRights & MCAccountRightVerifyCoupon;
    const bool giveBack = account->accountRights & MCAccountRightReturnCoupon;
    std::shared_ptr<UIViewController> next;
    // The boss gets the records whatever the rights say. An employee needs the verify right: the
    // return right alone leaves next null, and nothing is pushed.
    if (account->loginType == MCLoginTypeBoss || (account->loginType == MCLoginTypeEmployee && verify && !giveBack)) {
        next = UIStoryboard::storyboardWithName(kStoryboardName)->instantiateViewControllerWithIdentifier(
            "MCCheckRecordVC");
    } else if (account->loginType == MCLoginTypeEmployee && verify && giveBack) {
        auto both = std::make_shared<MCReturnAndCheckRecordVC>();
        both->from = std::string("1");
        next = both;
    }
    if (next) navigationController()->pushViewController(next, true);
}
