/*
 * Lays out the shared widgets directly, without launching the app, and compares their frames,
 * colours and callbacks with exact numbers. The widget tests build one view at a fixed size, force
 * a layout pass and read the subviews back, so the expected values spell out the layout
 * arithmetic. The table header is also tested through a real table, where a small data source
 * counts how often a header gets configured. Taps and touches go through the UI test driver rather
 * than through direct calls to handlers.
 */
#include "Classes/core/MCBottomButtonWrapper.h"
#include "Classes/core/MCCollectionReusableSimpleView.h"
#include "Classes/core/MCEmptyView.h"
#include "Classes/core/MCPickerRowView.h"
#include "Classes/core/MCRightImageBtn.h"
#include "Classes/core/MCSimpleTableViewHeaderFooterView.h"
#include "Classes/core/MCUnHightBtn.h"
#include "Platform/UIKit/UIScreen.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// The frame passed in is ignored: origin 5,5 and size 10 by 10 become the full screen width and a
// height of 150 at the origin. The expected centre of 375 / 2 also ties the test to a screen 375
// points wide. The image keeps its own size at the top edge, and the text ends at 120, which
// leaves 30 points below it.
TEST(MCEmptyView, AlwaysScreenWideAndPlacesImageAndText) {
    auto v = std::make_shared<MCEmptyView>(CGRectMake(5, 5, 10, 10));
    EXPECT_EQ(v->frame(), CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 150));
    v->imageView()->setImage(UIImage::imageNamed("bg_erro"));
    v->label()->setText(std::string("暂无菜品"));
    v->setNeedsLayout();
    v->layoutIfNeeded();
    EXPECT_EQ(v->imageView()->frame().origin.y, 0);
    EXPECT_EQ(CGRectGetMidX(v->imageView()->frame()), 375.0 / 2);
    EXPECT_EQ(v->imageView()->frame().size, UIImage::imageNamed("bg_erro")->size());
    EXPECT_EQ(CGRectGetMaxY(v->label()->frame()), 120);
    // The label's centre is compared with a tolerance, since its width comes from measured text
    // and the centre may be off by a rounding error.
    EXPECT_NEAR(CGRectGetMidX(v->label()->frame()), 375.0 / 2, 1e-9);
    EXPECT_TRUE(UIColorEqual(v->label()->textColor(), UIColor::colorWithWhite(0, 0.56)));
}

TEST(MCBottomButtonWrapper, ButtonFillsTheBarWithinItsInsetsAndCallsTheBlock) {
    auto bar = std::make_shared<MCBottomButtonWrapper>(CGRectMake(0, 0, 375, 64));
    bar->layoutIfNeeded();
    // Insets of 15 at the sides and 10 above and below: 375 - 2 * 15 = 345 wide and 64 - 2 * 10 =
    // 44 high.
    EXPECT_EQ(bar->button()->frame(), CGRectMake(15, 10, 345, 44));
    EXPECT_EQ(bar->separtorLine()->frame(), CGRectMake(0, 0, 375, 0.5));
    EXPECT_TRUE(UIColorEqual(bar->button()->backgroundColor(),
                             UIColor::colorWithRed(91 / 255.0, 175 / 255.0, 114 / 255.0, 1)));
    // The tap comes before setOnClick on purpose, to show that a bar without a block survives a
    // press.
    uitest::tap(*bar->button());  // no block: ignored
    int presses = 0;
    UIButton* pressed = nullptr;
    bar->setOnClick([&](UIButton& b) {
        ++presses;
        pressed = &b;
    });
    bar->button()->setTitle(std::string("保存"), UIControlStateNormal);
    uitest::tap(*bar->button());
    EXPECT_EQ(presses, 1);
    // The block receives the bar's own button, so a handler can read or change it without holding
    // the bar.
    EXPECT_EQ(pressed, bar->button());
}

TEST(MCRightImageBtn, TitleLeftImageAtTheRightEdge) {
    auto b = std::make_shared<MCRightImageBtn>(CGRectMake(0, 0, 200, 40));
    b->setTitle(std::string("全部分类"), UIControlStateNormal);
    b->setContentEdgeInsets(UIEdgeInsets{0, 10, 0, 8});
    b->setImageEdgeInsets(UIEdgeInsets{0, 0, 0, 2});
    auto image = UIImage::imageNamed("search");
    b->setImage(image, UIControlStateNormal);
    b->setNeedsLayout();
    b->layoutIfNeeded();
    const double w = image->size().width;
    // The right content inset of 8 and the right image inset of 2 add up, so the image ends at 200
    // - 10 = 190. It keeps its natural width but is stretched to the full height of 40.
    EXPECT_EQ(b->imageView()->frame(), CGRectMake(200 - w - 10, 0, w, 40));
    // The title starts at the left inset of 10 and takes all the width up to the image: with an
    // image 20 wide that is 200 - 10 - 20 - 10 = 160.
    EXPECT_EQ(b->titleLabel()->frame(), CGRectMake(10, 0, 200 - 10 - w - 10, 40));

    // Without an image its frame shrinks to zero width at the same right edge, 190, and the title
    // grows to 190 - 10 = 180.
    b->setImage(nullptr, UIControlStateNormal);
    b->setNeedsLayout();
    b->layoutIfNeeded();
    EXPECT_EQ(b->imageView()->frame(), CGRectMake(190, 0, 0, 40));
    EXPECT_EQ(b->titleLabel()->frame(), CGRectMake(10, 0, 180, 40));
}

TEST(MCUnHightBtn, NeverHighlights) {
    auto b = std::make_shared<MCUnHightBtn>(CGRectMake(0, 0, 50, 30));
    uitest::Finger finger(*b, CGPointMake(25, 15));
    // Checked while the finger is still down, because an ordinary button is highlighted only
    // during the touch; after the lift the check would prove nothing.
    EXPECT_FALSE(b->isHighlighted());
    finger.lift();
}

TEST(MCPickerRowView, RowShowsItsText) {
    auto a = MCPickerRowView::rowWithPickerView(), b = MCPickerRowView::rowWithPickerView();
    // Each call must build a new view, since a picker shows several rows at once.
    EXPECT_NE(a, b);
    a->setStr(std::string("第一桌"));
    EXPECT_EQ(a->rowLabel()->textValue(), "第一桌");
    EXPECT_EQ(a->str(), std::optional<std::string>("第一桌"));
}

// Supplies two sections of one row with headers 30 high, few enough for both headers to be on
// screen in the 400 point table of the test below.
class HeaderOwner : public UITableViewDataSource, public UITableViewDelegate {
public:
    NSInteger numberOfSectionsInTableView(UITableView&) override { return 2; }
    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override { return 1; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "");
    }
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override { return 30; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& t, NSInteger s) override {
        // The block is for set-up that lasts as long as the view. The title is set after the call
        // instead, because a reused header skips the block and would otherwise keep the text of
        // its former section.
        auto h = MCSimpleTableViewHeaderFooterView::headerFooterWithTableView(
            t, std::function<void(MCSimpleTableViewHeaderFooterView&)>([this](MCSimpleTableViewHeaderFooterView& v) {
                ++configured;
                v.setTitleLabelPadding(15);
            }));
        h->titleLabel()->setText("分组" + std::to_string(s));
        return h;
    }
    int configured = 0;
};

TEST(MCSimpleTableViewHeaderFooterView, ConfigurationRunsOncePerCreatedView) {
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 400));
    auto owner = std::make_shared<HeaderOwner>();
    table->setDataSource(owner);
    table->setDelegate(owner);
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(owner->configured, 2);
    // The second load takes its headers from the reuse queue, so the count stays at one per
    // section from the first load.
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(owner->configured, 2) << "reused views are not configured again";
    auto header = std::dynamic_pointer_cast<MCSimpleTableViewHeaderFooterView>(table->headerViewForSection(1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabelPadding(), 15);
    EXPECT_EQ(header->reuseIdentifier(), "MCSimpleTableViewHeaderFooterView");
}

// With padding p and subtitle width s, the subtitle ends p before the right edge and the title
// gets the width minus s minus 3p: left margin, gap and right margin. For s = 40 the subtitle
// spans 270 to 310 and the title 10 to 260, leaving a gap of 10.
TEST(MCSimpleTableViewHeaderFooterView, SubtitleTakesItsNaturalWidthAndTheTitleTheRest) {
    auto v = std::make_shared<MCSimpleTableViewHeaderFooterView>("x");
    v->setFrame(CGRectMake(0, 0, 320, 30));
    v->setTitleLabelPadding(10);
    v->layoutIfNeeded();
    EXPECT_EQ(v->contentView()->bounds().size.width, 320);
    EXPECT_EQ(v->titleLabel()->frame(), CGRectMake(10, 0, 320 - 30, 30)) << "an empty subtitle: width minus 3p";
    EXPECT_EQ(v->subTitleLabel()->frame(), CGRectMake(310, 0, 0, 30));

    v->subTitleLabel()->setText(std::string("共3项"));
    v->setNeedsLayout();
    v->layoutIfNeeded();
    const double s = v->subTitleLabel()->sizeThatFits(CGSizeZero).width;
    // A zero width would turn the checks below into a repeat of the empty case, so the test stops
    // here.
    ASSERT_GT(s, 0);
    EXPECT_EQ(v->subTitleLabel()->frame(), CGRectMake(310 - s, 0, s, 30));
    EXPECT_EQ(v->titleLabel()->frame(), CGRectMake(10, 0, 310 - s - 20, 30));
    EXPECT_TRUE(UIFontEqual(v->titleLabel()->font(), UIFont::systemFontOfSize(14)));
}

TEST(MCCollectionReusableSimpleView, TitleInsetAndHiddenHairlines) {
    auto v = std::make_shared<MCCollectionReusableSimpleView>(CGRectMake(0, 0, 300, 40));
    v->layoutIfNeeded();
    // The title is inset on the left only: 300 - 15 = 285, reaching the right edge.
    EXPECT_EQ(v->titleLabel()->frame(), CGRectMake(15, 0, 285, 40));
    EXPECT_TRUE(v->topLine()->isHidden());
    EXPECT_TRUE(v->underLine()->isHidden());
    // Hidden lines are still laid out, so showing one later needs no further layout.
    EXPECT_EQ(v->topLine()->frame(), CGRectMake(0, 0, 300, 0.5));
    EXPECT_EQ(v->underLine()->frame(), CGRectMake(0, 39.5, 300, 0.5));
    // A new size alone must trigger the layout: the lower line moves to 30 - 0.5 = 29.5 with no
    // setNeedsLayout call.
    v->setFrame(CGRectMake(0, 0, 200, 30));
    v->layoutIfNeeded();
    EXPECT_EQ(v->underLine()->frame(), CGRectMake(0, 29.5, 200, 0.5));
}

} // namespace
