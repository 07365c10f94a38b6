/*
 * Tests the alert card alone and inside a KQPopupView overlay. The card starts with its text field
 * hidden at height 0; a non-empty setText() from the owner opens the field and makes the card
 * taller, and reset() undoes that. A button press only calls the owner's block with the card, the
 * button and an index, so closing the popup is left to the block. Animations run on the test
 * clock, which testenv::advance() moves.
 */
#include "Classes/core/MCAlertView.h"
#include "Classes/kits/KQPopupView.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records one call of the button block. The pointers serve for identity checks only and do not
// keep the card alive, so the test compares just the newest entry, whose card still exists.
struct Press {
    MCAlertView* alert;
    UIButton* button;
    NSInteger index;
};

TEST(MCAlertView, CardStartsWithoutTheTextFieldAndWithItsLook) {
    auto alert = MCAlertView::alertView();
    ASSERT_TRUE(alert->titleLabel() && alert->subTitle() && alert->leftBtn() && alert->rightBtn() && alert->textField());
    EXPECT_TRUE(alert->textField()->isHidden());
    // Hiding alone would leave a gap in the card, so the height value and the laid-out frame must
    // both be 0.
    EXPECT_EQ(alert->textFieldHeight(), 0);
    EXPECT_EQ(alert->textField()->frame().size.height, 0);
    EXPECT_EQ(alert->leftBtn()->tag(), 1);
    EXPECT_EQ(alert->rightBtn()->tag(), 2);
    EXPECT_EQ(alert->layer()->cornerRadius(), 3.0);
    EXPECT_TRUE(alert->layer()->masksToBounds());
    EXPECT_EQ(alert->rightBtn()->layer()->borderWidth(), 0.5);
    EXPECT_TRUE(UIColorEqual(alert->rightBtn()->layer()->borderColor(),
                             UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 0.56)));
    EXPECT_EQ(alert->textField()->layer()->borderWidth(), 0.3);
    ASSERT_TRUE(alert->textField()->leftView());
    EXPECT_EQ(alert->textField()->leftView()->frame().size.width, 10);
    EXPECT_NE(MCAlertView::alertView(), alert) << "a new card each time";
}

TEST(MCAlertView, OwnerTextShowsTheFieldTypingAndEmptyTextDoNotResetHides) {
    auto alert = MCAlertView::alertView();
    // Taken while the field is closed; the later checks measure growth, button shift and reset()
    // against these two values.
    const double shortHeight = alert->frame().size.height;
    const double buttonsY = alert->leftBtn()->frame().origin.y;

    // Typing does not show the field.
    uitest::typeText(*alert->textField(), "abc");
    EXPECT_TRUE(alert->textField()->isHidden());

    alert->textField()->setText("打印机1");
    EXPECT_FALSE(alert->textField()->isHidden());
    EXPECT_EQ(alert->textFieldHeight(), 35);
    EXPECT_EQ(alert->textField()->frame().size.height, 35);
    EXPECT_GT(alert->frame().size.height, shortHeight);
    // A lower bound: the buttons move down by at least the 35 of the field, and extra spacing is
    // allowed.
    EXPECT_GE(alert->leftBtn()->frame().origin.y, buttonsY + 35) << "the buttons move under the field";

    alert->textField()->setText("");
    EXPECT_FALSE(alert->textField()->isHidden()) << "an empty text changes nothing";
    EXPECT_EQ(alert->textFieldHeight(), 35);

    // Gives reset() both a text to clear and an open field to close; the card must then return to
    // exactly its first height.
    alert->textField()->setText("x");
    alert->reset();
    EXPECT_EQ(alert->textField()->text(), "");
    EXPECT_TRUE(alert->textField()->isHidden());
    EXPECT_EQ(alert->textFieldHeight(), 0);
    EXPECT_EQ(alert->frame().size.height, shortHeight);
}

TEST(MCAlertView, ButtonsReportTheirIndexAndTheBlockClosesThePopup) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    std::vector<Press> presses;
    // which is the button's index and also the number of presses so far: round 1 taps left and
    // expects one press with index 1, round 2 taps right and expects two with index 2.
    for (int which : {1, 2}) {
        auto alert = MCAlertView::alertView();
        alert->titleLabel()->setText("打印机未连接");
        alert->subTitle()->setText("请先连接打印机");
        alert->leftBtn()->setTitle("去设置", UIControlStateNormal);  // titles do not change the index
        alert->rightBtn()->setTitle("取消", UIControlStateNormal);
        alert->setAlertBtnAction([&](MCAlertView& a, UIButton& b, NSInteger index) {
            // The cast holds only while the popup is the card's direct superview. Hiding without
            // animation detaches the popup at once, so the checks after the tap need no clock
            // step.
            static_cast<KQPopupView*>(a.superview())->hideAnimation(false);
            presses.push_back({&a, &b, index});
        });
        auto popup = KQPopupView::popupViewWithConentView(alert);
        popup->setBackgroundColor(UIColor::colorWithWhite(0, 0.6));
        popup->showInView(root.get(), true);
        // Lets the show animation end before the position is checked and the button is tapped.
        testenv::advance(1);
        EXPECT_EQ(alert->frame().origin.x, (375 - alert->frame().size.width) / 2) << "centred in the overlay";
        EXPECT_NE(uitest::findViewWithText(*root, "打印机未连接"), nullptr);

        UIButton* button = which == 1 ? alert->leftBtn() : alert->rightBtn();
        uitest::tap(*button);
        ASSERT_EQ(presses.size(), static_cast<std::size_t>(which));
        EXPECT_EQ(presses.back().index, which);
        EXPECT_EQ(presses.back().button, button);
        EXPECT_EQ(presses.back().alert, alert.get());
        EXPECT_EQ(popup->superview(), nullptr) << "the block closed the popup at once";
        EXPECT_FALSE(popup->isShow());
    }
}

TEST(MCAlertView, PressWithoutABlockIsIgnoredAndTheCardStaysCentredOnResize) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    auto alert = MCAlertView::alertView();
    auto popup = KQPopupView::popupViewWithConentView(alert);
    popup->showInView(root.get());
    testenv::advance(1);
    uitest::tap(*alert->rightBtn());
    // No block was set, and the card does not close its popup by itself.
    EXPECT_TRUE(popup->isShow());

    // A copy by value, so the comparison after the resize is against the old size.
    const CGSize size = alert->frame().size;
    popup->setFrame(CGRectMake(0, 0, 667, 375));
    EXPECT_EQ(alert->frame().size, size) << "the card keeps its own size";
    EXPECT_EQ(alert->frame().origin.x, (667 - size.width) / 2);
    EXPECT_EQ(alert->frame().origin.y, (375 - size.height) / 2);

    // A field shown while in the popup keeps the taller card centred.
    alert->textField()->setText("名字");
    // The height is read again because the open field changed it. The new position holds without a
    // clock step.
    EXPECT_EQ(alert->frame().origin.y, (375 - alert->frame().size.height) / 2);
}

} // namespace
