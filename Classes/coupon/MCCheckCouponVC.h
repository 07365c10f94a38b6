#pragma once
// "验券" (scene "MCCheckCouponVC" of the storyboard "checkcoupon"): staff type
// a coupon code or a diner's mobile number on the coupon keypad (type "2")
// and go on to the query result ("MCCheckCouponDetailVC") with the text as
// typed; an empty text shows "请输入券码或手机号". The record button opens the
// verification records ("MCCheckRecordVC") for the boss and for an employee
// with only the verify right, the combined records for an employee with both
// rights, and nothing otherwise.
//
// The keypad fills the lower part of the screen (screen height x 0.4 + 70
// high), 49 points higher for an employee, whose screen sits in the tab bar;
// the pictures above it are chosen by the screen's pixel size.

#include "Classes/coupon/MCCouponKeyBoard.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UITabBarController.h"

#include <memory>
#include <optional>
#include <string>

class MCCheckCouponVC : public MCBaseVC, public KeyBoardDelegate {
public:
    static constexpr const char* kStoryboardName = "checkcoupon";
    static constexpr const char* kStoryboardIdentifier = "MCCheckCouponVC";
    static constexpr double kTabBarAllowance = 49;

    static void registerStoryboard();

    void viewDidLoad() override;
    std::string className() const override { return "MCCheckCouponVC"; }

    void toRecord();
    // KeyBoardDelegate
    void nextClick(MCCouponKeyBoard& view, UIButton& btn, const std::string& amount) override;
    bool implementsBtnClick() const override { return false; }

    // The foreground picture for a screen of `pixels` (nullopt: unknown) and
    // a login type, with its frame above a keypad whose top is at `keypadTop`.
    struct Picture {
        std::string image;
        CGRect frame;
    };
    static std::optional<Picture> pictureFor(const std::optional<CGSize>& pixels, NSInteger loginType,
                                             double keypadTop, double screenWidth);
    // The screen's size in pixels, for the phones the app supports (320 x 480
    // and 320 x 568 at 2 pixels a point, 375 x 667 at 2, 414 x 736 at 3).
    static std::optional<CGSize> screenPixels();
    // How far the centre button of the kit's tab bar (if any) stands above
    // the bar's top.
    static double centreButtonRise(const UITabBarController* tabs);

    // ---- state, for tests ----
    MCCouponKeyBoard* keyBoard() const { return keyBoard_.get(); }
    UIImageView* backgroundView() const { return background_.get(); }
    UIImageView* pictureView() const { return picture_.get(); }

private:
    void setNavigation();
    void setUIView();

    std::shared_ptr<MCCouponKeyBoard> keyBoard_;
    std::shared_ptr<UIImageView> background_, picture_;
};
