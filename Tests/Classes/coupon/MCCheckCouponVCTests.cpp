// The check-coupon entry screen: the keypad's place by role, the pictures by
// screen size, and where the record button leads by role and rights.

#include "Classes/core/MCAccount.h"
#include "Classes/coupon/MCCheckCouponDetailVC.h"
#include "Classes/coupon/MCCheckCouponVC.h"
#include "Classes/coupon/MCReturnAndCheckRecordVC.h"
#include "Classes/kits/KQNavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

namespace {

// Stands in for the verification records.
class RecordsScreen : public MCBaseVC {
public:
    // The record-button test tells screens apart by this text: a push that reaches the
    // "MCCheckRecordVC" identifier shows up as "RecordsScreen" on top of the stack.
    std::string className() const override { return "RecordsScreen"; }
};

// Fixture for tests that need a signed-in role and a check-coupon screen in a real navigation
// stack. The storyboard registry, the main screen's size and the saved account are shared by the
// whole process, so whatever a test changes there has to be put back in TearDown.
class CheckCouponEntryTest : public CoreTest {
protected:
    // The registry is emptied before the screen registers itself, so no registration from an
    // earlier test can answer an identifier here. RecordsScreen goes in last, because it is added
    // to the storyboard that registerStoryboard() has just set up.
    void SetUp() override {
        CoreTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCCheckCouponVC::registerStoryboard();
        UIStoryboard::storyboardWithName("checkcoupon")->registerViewController(
            "MCCheckRecordVC", [] { return std::make_shared<RecordsScreen>(); });
    }
    // Order matters: the window lets go of its root, then window and stack are dropped, and
    // pending work runs out while the registry, screen size and account are still as the test had
    // them. Resetting those first would let late work run against another state.
    void TearDown() override {
        // A test that never calls open(), such as the picture test, has no window here.
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        testenv::runUntilIdle();
        UIStoryboard::removeAllRegistrationsForTesting();
        UIScreen::mainScreen().resetForTesting();
        MCAccount::invalid();
    }
    // Saves a fresh account with the given role and rights. Call it before open(), so that the
    // screen is built for that role. A failed save ends only this helper, as ASSERT does in a void
    // function; the calling test would go on.
    void signedIn(NSInteger loginType, NSInteger rights) {
        auto account = std::make_shared<MCAccount>();
        account->loginType = loginType;
        account->accountRights = rights;
        account->entId = std::string("E1001");
        ASSERT_TRUE(account->save());
    }
    // Builds a new stack and window on each call, so a loop can open the screen once per case
    // without screens left over from the case before. A plain MCBaseVC is the root and the coupon
    // screen is pushed above it without animation, which makes the returned screen the top one
    // until something else is pushed.
    std::shared_ptr<MCCheckCouponVC> open() {
        auto vc = std::dynamic_pointer_cast<MCCheckCouponVC>(
            UIStoryboard::storyboardWithName("checkcoupon")->instantiateViewControllerWithIdentifier("MCCheckCouponVC"));
        nav = std::make_shared<KQNavigationController>(std::make_shared<MCBaseVC>());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        nav->pushViewController(vc, false);
        testenv::advance(1);
        return vc;
    }
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

// Rights count only for an employee: a boss reaches the records with 0 as well as 3, while nobody
// signed in gets nowhere even with 3. For an employee 1 opens the records, 3 opens the combined
// screen, and 2 or 0 opens nothing.
TEST_F(CheckCouponEntryTest, RecordButtonFollowsRoleAndRights) {
    const struct {
        NSInteger loginType, rights;
        const char* opens; // nullptr: nothing
    } cases[] = {
        {MCLoginTypeBoss, 0, "RecordsScreen"},
        {MCLoginTypeBoss, 3, "RecordsScreen"},
        {MCLoginTypeEmployee, 1, "RecordsScreen"},
        {MCLoginTypeEmployee, 3, "MCReturnAndCheckRecordVC"},
        {MCLoginTypeEmployee, 2, nullptr},
        {MCLoginTypeEmployee, 0, nullptr},
        {MCLoginTypeNone, 3, nullptr},
    };
    for (const auto& c : cases) {
        signedIn(c.loginType, c.rights);
        auto vc = open();
        auto button = vc->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(button && button->customView());
        uitest::tap(*button->customView());
        testenv::advance(1);
        if (!c.opens) {
            // No navigation is shown by identity: the very screen that was opened is still on top.
            EXPECT_EQ(nav->topViewController(), vc) << c.loginType << "/" << c.rights;
            continue;
        }
        ASSERT_NE(nav->topViewController(), vc) << c.loginType << "/" << c.rights;
        EXPECT_EQ(nav->topViewController()->className(), c.opens) << c.loginType << "/" << c.rights;
        // The cast succeeds only where the combined screen was opened, so `from` is checked in the
        // employee case with rights 3 and passed over in the others.
        if (auto both = std::dynamic_pointer_cast<MCReturnAndCheckRecordVC>(nav->topViewController())) {
            EXPECT_EQ(both->from, "1");
        }
    }
}

TEST_F(CheckCouponEntryTest, EmployeeKeypadSitsAboveTheTabBar) {
    signedIn(MCLoginTypeBoss, 1);
    // The frame is copied out as a value, because the second open() below replaces the stack and
    // window that hold this screen.
    const CGRect boss = open()->keyBoard()->frame();
    signedIn(MCLoginTypeEmployee, 1);
    auto employee = open();
    const CGRect pad = employee->keyBoard()->frame();
    // K is 266.8 + 70 = 336.8, the keypad's height. The boss's pad then starts at 667 - 336.8 - 64
    // = 266.2 and the employee's 49 higher, at 217.2.
    const double K = 667 * 0.4 + 70;
    EXPECT_DOUBLE_EQ(boss.size.height, K);
    EXPECT_DOUBLE_EQ(boss.origin.y, 667 - K - 64);
    EXPECT_DOUBLE_EQ(pad.origin.y, boss.origin.y - 49);
    EXPECT_EQ(employee->keyBoard()->type(), "2");
    EXPECT_EQ(employee->keyBoard()->title()->text(), "券码或手机号");
    // The background ends exactly where the keypad begins, so moving the pad up must shorten the
    // background by the same 49.
    EXPECT_DOUBLE_EQ(employee->backgroundView()->frame().size.height, pad.origin.y);
}

TEST_F(CheckCouponEntryTest, PictureByScreenAndRole) {
    const CGSize small{640, 960}, tall{640, 1136}, other{750, 1334};
    // Y is the height left above the keypad, passed to pictureFor() together with a width of 320.
    // A picture of its own size must end at 200; a scaled one must be 200 high.
    const double Y = 200;
    const struct {
        // An absent size is a valid input: it gives the plain picture even with nobody signed in,
        // where the small and tall screens give none.
        std::optional<CGSize> pixels;
        NSInteger loginType;
        const char* image; // nullptr: none
        bool scaled;       // to the background's height, from the top
        // Divides Y to get the scale. With 190 the width is 200 / 190 * 430, about 452.6, so x is
        // about -66.3 and the picture overhangs both sides; with 270 it is about 318.5 and fits.
        // The zeros are never divided by, since only scaled rows use the ratio.
        double ratio;
    } cases[] = {
        {small, MCLoginTypeEmployee, "check_coupon_rurizu_Employee_4_640x960", true, 190},
        {small, MCLoginTypeBoss, "check_coupon_rurizu_Boss_4_640x960", true, 270},
        {small, MCLoginTypeNone, nullptr, false, 0},
        {tall, MCLoginTypeEmployee, "check_coupon_rurizu_Employee_5_640x1136", false, 0},
        {tall, MCLoginTypeBoss, "check_coupon_rurizu", false, 0},
        {tall, MCLoginTypeNone, nullptr, false, 0},
        {other, MCLoginTypeEmployee, "check_coupon_rurizu", false, 0},
        {std::nullopt, MCLoginTypeNone, "check_coupon_rurizu", false, 0},
    };
    for (const auto& c : cases) {
        const auto picture = MCCheckCouponVC::pictureFor(c.pixels, c.loginType, Y, 320);
        const std::string label = std::to_string(c.loginType) + (c.pixels ? " " + std::to_string(c.pixels->height) : "");
        if (!c.image) {
            EXPECT_FALSE(picture) << label;
            continue;
        }
        ASSERT_TRUE(picture) << label;
        EXPECT_EQ(picture->image, c.image) << label;
        const CGRect f = picture->frame;
        EXPECT_DOUBLE_EQ(f.origin.x, (320 - f.size.width) / 2) << label;
        if (c.scaled) {
            EXPECT_EQ(f, CGRectMake((320 - Y / c.ratio * 430) / 2, 0, Y / c.ratio * 430, Y)) << label;
        } else {
            EXPECT_GT(f.size.height, 0) << label << ": the image's own size";
            EXPECT_DOUBLE_EQ(f.origin.y + f.size.height, Y) << label << ": stands on the keypad";
        }
    }
    // The size is set in points and screenPixels() answers with twice that: 320x480 gives 640x960,
    // the `small` of the table. TearDown restores the screen.
    UIScreen::mainScreen().setSize(CGSizeMake(320, 480));
    EXPECT_EQ(MCCheckCouponVC::screenPixels(), std::optional<CGSize>(small));
    UIScreen::mainScreen().setSize(CGSizeMake(320, 568));
    EXPECT_EQ(MCCheckCouponVC::screenPixels(), std::optional<CGSize>(tall));
}

TEST_F(CheckCouponEntryTest, TypedCodeGoesOnUnchangedWithItsLeadingZeros) {
    signedIn(MCLoginTypeBoss, 0);
    std::shared_ptr<MCBaseVC> opened;
    // Registers the real detail screen, since the test reads the `param` it was handed.
    UIStoryboard::storyboardWithName("checkcoupon")->registerViewController("MCCheckCouponDetailVC", [] {
        return std::make_shared<MCCheckCouponDetailVC>();
    });
    for (const std::string typed : {"0", "00071", "13800000001"}) {
        auto vc = open();
        MCCouponKeyBoard& pad = *vc->keyBoard();
        // The pad is laid out before its keys are looked up and tapped.
        pad.layoutIfNeeded();
        // Keys 1 to 9 carry their digit as tag, but zero has tag 11. "00071" therefore taps 11,
        // 11, 11, 7, 1.
        for (char c : typed) uitest::tap(*pad.keyWithTag(c == '0' ? 11 : c - '0'));
        // The handler is called directly with key 12 and whatever the taps left in the input
        // field, so the check covers the way from key to field to detail screen.
        vc->nextClick(pad, *pad.keyWithTag(12), pad.input()->text());
        auto next = std::dynamic_pointer_cast<MCCheckCouponDetailVC>(nav->topViewController());
        ASSERT_TRUE(next) << typed;
        // Compared as text: a code turned into a number on the way would arrive as "71" instead of
        // "00071".
        EXPECT_EQ(next->param, typed);
    }
}

} // namespace
