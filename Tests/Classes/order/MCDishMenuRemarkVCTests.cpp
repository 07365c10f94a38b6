// The remark editor of added dishes (its round trip through the block,
// focus, a fresh field on every opening) and the remark button's layout.

#include "Classes/order/MCDishMenuRemarkVC.h"
#include "Classes/order/MCOrderConfirmRemarkBtn.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Tests/Classes/ordering/NavigationWindowFixture.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Drives the remark editor inside a navigation controller and checks the remark button's frames
// separately. An editor is pushed with an optional finish block, text is typed, and a tap on the
// bar's first right view runs that block. The block records its call in the fixture's counter and
// string and pops the editor. A test must therefore open an editor before it taps save.
class DishMenuRemarkTest : public WithNavigationWindow<> {
protected:
    // Opens an editor as the order confirmation does: the block keeps the
    // text and closes the editor.
    std::shared_ptr<MCDishMenuRemarkVC> open(bool withBlock = true) {
        auto editor = std::make_shared<MCDishMenuRemarkVC>();
        if (withBlock)
            editor->finishEditAction = [this](MCDishMenuRemarkVC& e, const std::string& text) {
                ++calls;
                returned = text;
                // Closing is the block's job, and the check keeps it from popping another screen
                // when this editor is not on top.
                if (nav->topViewController().get() == &e) nav->popViewControllerAnimated(true);
            };
        nav->pushViewController(editor, true);
        // The push is animated, so time must pass and queued work must drain before focus and
        // frames are checked.
        testenv::advance(1);
        testenv::runUntilIdle();
        return editor;
    }
    void tapSave() {
        const auto& views = nav->navigationBar()->rightViews();
        ASSERT_FALSE(views.empty());
        uitest::tap(*views.front());
        testenv::advance(1);
        testenv::runUntilIdle();
    }

    int calls = 0;
    // Starts as a marker, so an empty remark handed back differs from a block that never ran.
    std::string returned = "<none>";
};

TEST_F(DishMenuRemarkTest, TheTypedTextGoesBackThroughTheBlockAndEveryOpeningStartsEmpty) {
    auto editor = open();
    EXPECT_EQ(editor->title(), "备注");
    KQPlaceHolderTextView& field = *editor->remarkEditTextView();
    EXPECT_TRUE(field.isFirstResponder());
    EXPECT_EQ(field.placeholder(), "请填写忌口等备注信息");
    EXPECT_EQ(field.frame(), editor->view()->bounds());
    // The count is in characters, not UTF-8 bytes: six here, with the full-width comma counted as
    // one.
    ASSERT_EQ(uitest::typeText(field, "少盐，不要葱"), 6);
    tapSave();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(returned, "少盐，不要葱");
    EXPECT_EQ(nav->topViewController(), home);

    // Opened again: an empty field, and saving it hands back an empty text.
    auto again = open();
    EXPECT_EQ(again->remarkEditTextView()->text(), "");
    tapSave();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(returned, "");
}

TEST_F(DishMenuRemarkTest, WithoutABlockSavingDoesNothing) {
    auto editor = open(false);
    uitest::typeText(*editor->remarkEditTextView(), "加辣");
    tapSave();
    // With no block to pop it, the editor stays on top and keeps its text.
    EXPECT_EQ(nav->topViewController(), editor);
    EXPECT_EQ(editor->remarkEditTextView()->text(), "加辣");
}

TEST(MCOrderConfirmRemarkBtn, TheSummaryFillsTheSpaceBetweenTheTitleColumnAndTheArrow) {
    // Two widths show that the title column stays fixed while the arrow and the summary's width
    // follow the button.
    for (double width : {375.0, 320.0}) {
        SCOPED_TRACE(width);
        auto button = std::make_shared<MCOrderConfirmRemarkBtn>(CGRectMake(0, 0, width, 50));
        button->setTitle(std::string("备注"), UIControlStateNormal);
        button->setImage(UIImage::imageNamed("arrow_right_gray"), UIControlStateNormal);
        button->subTitleLabel()->setText(std::string("先上凉菜 少放辣"));
        button->layoutIfNeeded();
        const auto image = button->currentImage();
        ASSERT_TRUE(image);
        const double imageX = width - image->size().width - 10;
        EXPECT_DOUBLE_EQ(button->imageView()->frame().origin.x, imageX);
        EXPECT_EQ(button->titleLabel()->frame(), CGRectMake(15, 0, 135, 50));
        // The title column ends at 15 + 135 = 150, so the summary starts 10 further on and stops
        // 10 before the arrow. Its width is 195 minus the image's width on a 375 button, and 140
        // minus it on a 320 one.
        EXPECT_EQ(button->subTitleLabel()->frame(), CGRectMake(160, 0, imageX - 160 - 10, 50));
        EXPECT_EQ(button->subTitleLabel()->superview(), button.get());
        EXPECT_DOUBLE_EQ(button->subTitleLabel()->font()->pointSize(), 14);
    }
}

} // namespace
