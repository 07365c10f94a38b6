// The new attribute group dialog: its buttons and the lift above the keyboard.

#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/UIView+KTBorderCorner.h"
#include "Classes/menu/MCDishNewAttrGroupAlert.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Tests/Classes/menu/AttrScreenTestFixture.h"

#include <vector>

namespace {

// Drives the dialog inside a real popup on the fixture's window, so its position comes from the
// popup's centring plus whatever a keyboard notice adds. Each test starts from a shown, settled
// dialog. Taps and typed text go through the dialog's own controls, while keyboard moves are
// posted as notices and checked against the drawn bottom edge. The animation checks step the test
// clock, so a position is only meaningful after the clock has been advanced or settled.
class DishNewAttrGroupAlertTest : public AttrScreenTest {
protected:
    void SetUp() override {
        AttrScreenTest::SetUp();
        // The 10 by 10 frame does not decide the size: the first test expects 300 by 180 from this
        // same dialog.
        alert = std::make_shared<MCDishNewAttrGroupAlert>(CGRectMake(5, 5, 10, 10));
        popup = KQPopupView::popupViewWithConentView(alert);
        popup->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.65));
        popup->showInView(window.get());
        settle();
    }
    void TearDown() override {
        // The last test releases the popup itself, so it can be null here. The popup is hidden
        // before the base fixture is torn down.
        if (popup) popup->hideAnimation(false);
        popup.reset();
        alert.reset();
        AttrScreenTest::TearDown();
    }
    // The dialog's bottom edge on the screen, as drawn.
    double drawnBottom() const {
        // The presentation frame follows a running animation, which the halfway check needs; the
        // plain frame would already hold the end value.
        const CGRect f = alert->presentationFrame();
        return f.origin.y + f.size.height;
    }
    // The keyboard reaches down to the bottom of the 667-point screen: top 400 gives a height of
    // 267, and top 667 gives 0, a hidden keyboard.
    static CGRect keyboardWithTop(double top) { return CGRectMake(0, top, 375, 667 - top); }

    std::shared_ptr<MCDishNewAttrGroupAlert> alert;
    std::shared_ptr<KQPopupView> popup;
};

TEST_F(DishNewAttrGroupAlertTest, IsAlwaysThreeHundredByOneEightyCentredWithItsTwoButtons) {
    EXPECT_EQ(alert->bounds().size.width, 300);
    EXPECT_EQ(alert->bounds().size.height, 180);
    EXPECT_EQ(alert->frame().origin.y, (667 - 180) / 2.0) << "centred by its popup";
    EXPECT_EQ(alert->titleLabel()->text(), "添加属性");
    EXPECT_EQ(kt_corner(*alert), 2);
    ASSERT_NE(uitest::findViewWithText(*alert, "属性名"), nullptr);
    EXPECT_LT(alert->nameEditor()->maxLength(), 1) << "no length limit on a group name";

    UIButton* cancel = alert->cancelButton();
    UIButton* confirm = alert->confirmButton();
    EXPECT_EQ(cancel->currentTitleText(), "取消");
    EXPECT_EQ(confirm->currentTitleText(), "确定");
    // Same size and row; 15 apart; 15 above the dialog's bottom.
    EXPECT_EQ(cancel->frame().size.width, confirm->frame().size.width);
    EXPECT_EQ(cancel->frame().origin.y, confirm->frame().origin.y);
    EXPECT_DOUBLE_EQ(confirm->frame().origin.x - (cancel->frame().origin.x + cancel->frame().size.width), 15);
    EXPECT_DOUBLE_EQ(confirm->frame().origin.y + confirm->frame().size.height, 165);

    std::vector<std::pair<NSInteger, std::string>> clicks;
    // The handler captures the local list by reference, so no button may be tapped after this test
    // body ends.
    alert->clickHandler = [&](MCDishNewAttrGroupAlert& a, UIButton& button, NSInteger tag) {
        EXPECT_EQ(&a, alert.get());
        EXPECT_EQ(button.tag(), tag);
        clicks.emplace_back(tag, a.text());
    };
    // The spaces around the name must reach the handler unchanged: the dialog does not trim, so
    // that is left to whoever handles the click.
    uitest::typeText(*alert->nameEditor()->textField(), " 温度 ");
    uitest::tap(*cancel);
    uitest::tap(*confirm);
    testenv::runUntilIdle();
    EXPECT_EQ(clicks, (std::vector<std::pair<NSInteger, std::string>>{{1, " 温度 "}, {2, " 温度 "}}));
    EXPECT_TRUE(popup->isShow()) << "the dialog never hides itself";
}

TEST_F(DishNewAttrGroupAlertTest, RisesTenPointsAboveAKeyboardThatWouldCoverItWithTheKeyboardsDuration) {
    const double resting = drawnBottom();
    // Centred, the top is (667 - 180) / 2 = 243.5, and adding 180 gives 423.5.
    ASSERT_DOUBLE_EQ(resting, 423.5);
    const CGRect hidden = keyboardWithTop(667);

    postKeyboardFrameChange(hidden, keyboardWithTop(400), 0.4);
    testenv::advance(0.2);
    EXPECT_GT(drawnBottom(), 390.5) << "still moving halfway through the keyboard's duration";
    EXPECT_LT(drawnBottom(), 423);
    // 0.2 + 0.25 = 0.45 seconds, just past the 0.4 of the notice, so the lift has ended at 400 -
    // 10 = 390.
    testenv::advance(0.25);
    EXPECT_DOUBLE_EQ(drawnBottom(), 390);

    // A taller keyboard (another input method): higher still.
    postKeyboardFrameChange(keyboardWithTop(400), keyboardWithTop(360), 0.25);
    settle();
    EXPECT_DOUBLE_EQ(drawnBottom(), 350);
    // Shorter again, still over the dialog's place: back to 10 above it.
    postKeyboardFrameChange(keyboardWithTop(360), keyboardWithTop(400), 0.25);
    settle();
    EXPECT_DOUBLE_EQ(drawnBottom(), 390);

    // A keyboard at or below the dialog's bottom leaves it in its place.
    for (const double top : {423.5, 500.0, 667.0}) {
        // Only the first pass starts from a lifted dialog and brings it down. Its top of 423.5
        // equals the resting bottom, the boundary where nothing is covered and the 10-point gap is
        // not applied.
        postKeyboardFrameChange(keyboardWithTop(400), keyboardWithTop(top), 0.25);
        settle();
        EXPECT_DOUBLE_EQ(drawnBottom(), resting) << top;
        EXPECT_TRUE(CGAffineTransformIsIdentity(alert->transform()));
    }
}

TEST_F(DishNewAttrGroupAlertTest, OnlyTheWillChangeFrameNoticeMovesItAndAReleasedDialogHearsNothing) {
    // A notice without the keyboard's frame says nothing about where it is.
    NSNotificationCenter::defaultCenter().postNotificationName(UIKeyboardWillChangeFrameNotification, nullptr,
                                                               Json{{UIKeyboardAnimationDurationUserInfoKey, 0.25}});
    settle();
    EXPECT_TRUE(CGAffineTransformIsIdentity(alert->transform()));
    // This keyboard's top of 300 is well above 423.5, so the dialog would have moved if it
    // listened to this notice.
    NSNotificationCenter::defaultCenter().postNotificationName(
        UIKeyboardWillShowNotification, nullptr,
        Json{{UIKeyboardFrameEndUserInfoKey, Json::array({0, 300, 375, 367})}, {UIKeyboardAnimationDurationUserInfoKey, 0.25}});
    settle();
    EXPECT_TRUE(CGAffineTransformIsIdentity(alert->transform()));

    popup->hideAnimation(false);
    settle();
    // The weak pointer shows that nothing else, such as the notification registration, still owns
    // the dialog once the popup and the fixture let go.
    std::weak_ptr<MCDishNewAttrGroupAlert> weak = alert;
    popup.reset();
    alert.reset();
    EXPECT_TRUE(weak.expired());
    // Nothing is left to measure; the notice only has to be delivered without reaching the
    // released dialog.
    postKeyboardFrameChange(keyboardWithTop(667), keyboardWithTop(300), 0.25);
    settle();
}

} // namespace
