/*
 * Tests six small controls on their own, each by setting a few properties and then comparing
 * frames or drawn pixels. Geometry is checked against exact rectangles. Anything a control paints
 * itself is rendered to an image and sampled, with strong colours and loose thresholds so that
 * smoothed edges do not decide the result.
 */
#include "Classes/kits/KQBorderBtn.h"
#include "Classes/kits/KQContentPaddingLabel.h"
#include "Classes/kits/KQPlaceHolderTextView.h"
#include "Classes/kits/KQSearchTextField.h"
#include "Classes/kits/KQSubTitleBtn.h"
#include "Classes/kits/KTTopBarGradientColorView.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Pixels of a picture that are clearly reddish.
int redPixels(const UIImage& img, const CGRect& area) {
    // Counts over a half-open range, so the right and bottom edges of the area are left out and
    // fractional bounds are cut to whole pixels.
    int n = 0;
    for (int y = static_cast<int>(area.origin.y); y < static_cast<int>(area.origin.y + area.size.height); ++y)
        for (int x = static_cast<int>(area.origin.x); x < static_cast<int>(area.origin.x + area.size.width); ++x) {
            const auto p = img.pixelARGB(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Pixels are packed as alpha, red, green, blue from the top byte down. 0xFFFF0000
            // gives 255, 0, 0 and counts, whereas white fails on green and blue, and so does a
            // pale 255, 128, 128 at a smoothed edge.
            if (r > 150 && g < 120 && b < 120) ++n;
        }
    return n;
}

TEST(KQPlaceHolderTextView, PlaceholderShowsWhileEmptyAndComesBackOnClear) {
    auto tv = std::make_shared<KQPlaceHolderTextView>(CGRectMake(0, 0, 200, 80));
    EXPECT_TRUE(UIColorEqual(tv->placeholderColor(), UIColor::grayColor()));
    tv->setPlaceholder(std::string("请输入备注"));
    tv->setPlaceholderColor(UIColor::redColor());
    EXPECT_TRUE(tv->isPlaceholderShown());
    const CGRect area = KQPlaceHolderTextView::placeholderRect(tv->bounds());
    // The area is inset by 8 on the left, top and right but reaches the bottom: 200 - 16 = 184
    // wide and 80 - 8 = 72 high.
    EXPECT_EQ(area, CGRectMake(8, 8, 184, 72));
    EXPECT_GT(redPixels(*tv->renderImage(), area), 10);

    const auto before = tv->displayVersion();
    uitest::typeText(*tv, "少");
    EXPECT_FALSE(tv->isPlaceholderShown());
    EXPECT_GT(tv->displayVersion(), before) << "typing asks for a redraw";
    // The placeholder is the one thing set to red, so a count of zero means it is gone even though
    // typed text is now drawn there.
    EXPECT_EQ(redPixels(*tv->renderImage(), area), 0);

    tv->setText("");
    EXPECT_TRUE(tv->isPlaceholderShown());
    EXPECT_GT(redPixels(*tv->renderImage(), area), 10);

    // The text is still empty here, so the missing font is the sole reason for the placeholder to
    // disappear.
    tv->setFont(nullptr);
    EXPECT_FALSE(tv->isPlaceholderShown()) << "no font, no placeholder";
}

TEST(KQSearchTextField, TextStartsAfterTheMagnifierAndStopsFivePointsEarly) {
    auto f = std::make_shared<KQSearchTextField>(CGRectMake(0, 0, 300, 30));
    // Text starts at 35 and ends 5 before the right edge: 300 - 35 - 5 = 260. The resting, editing
    // and placeholder rectangles must agree, or the text would jump when editing begins.
    const CGRect expected = CGRectMake(35, 0, 260, 30);
    EXPECT_EQ(f->textRectForBounds(f->bounds()), expected);
    EXPECT_EQ(f->editingRectForBounds(f->bounds()), expected);
    EXPECT_EQ(f->placeholderRectForBounds(f->bounds()), expected);
    auto* magnifier = dynamic_cast<UIImageView*>(f->leftView().get());
    ASSERT_TRUE(magnifier);
    ASSERT_TRUE(magnifier->image());
    EXPECT_EQ(magnifier->image()->name(), "search");
    EXPECT_EQ(magnifier->contentMode(), UIViewContentMode::Center);
    EXPECT_EQ(f->leftViewMode(), UITextFieldViewMode::Always);
    EXPECT_EQ(f->clearButtonMode(), UITextFieldViewMode::WhileEditing);
}

TEST(KQBorderBtn, StrokesTheChosenSidesOnly) {
    struct Case {
        std::int64_t type;
        bool top, right, bottom, left;
    };
    // The type is a set of bits: 5 stands for top and bottom, 10 for right and left, and 5 | 10 =
    // 15 for all four.
    const Case cases[] = {{0, false, false, false, false},
                          {5, true, false, true, false},
                          {10, false, true, false, true},
                          {15, true, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto b = std::make_shared<KQBorderBtn>(CGRectMake(0, 0, 100, 40));
        EXPECT_EQ(b->borderWidth(), 0.5);
        b->setBorderType(c.type);
        // The lines run on the edges themselves, so about half of the 4 points falls inside the
        // button. That fills the 2 point strips sampled below, which the default width of 0.5
        // would not.
        b->setBorderWidth(4);
        b->setBorderColor(UIColor::redColor());
        auto img = b->renderImage();
        // The samples stay clear of the corners, where the stroke of a neighbouring side would be
        // counted as well.
        EXPECT_EQ(redPixels(*img, CGRectMake(20, 0, 60, 2)) > 0, c.top);
        EXPECT_EQ(redPixels(*img, CGRectMake(98, 10, 2, 20)) > 0, c.right);
        EXPECT_EQ(redPixels(*img, CGRectMake(20, 38, 60, 2)) > 0, c.bottom);
        EXPECT_EQ(redPixels(*img, CGRectMake(0, 10, 2, 20)) > 0, c.left);
        EXPECT_EQ(redPixels(*img, CGRectMake(10, 10, 80, 20)), 0) << "nothing inside";
    }
    auto noColour = std::make_shared<KQBorderBtn>(CGRectMake(0, 0, 100, 40));
    noColour->setBorderType(15);
    // All four sides are chosen but no colour is set, and that alone is enough to leave nothing to
    // stroke.
    EXPECT_TRUE(noColour->borderSegments(noColour->bounds()).empty());
    // Order top, right, bottom, left on the edges themselves.
    noColour->setBorderColor(UIColor::blackColor());
    const auto pts = noColour->borderSegments(CGRectMake(0, 0, 10, 4));
    // Every side gives a start and an end point, eight in all. Corners appear twice because each
    // side is a separate segment.
    EXPECT_EQ(pts, (std::vector<CGPoint>{{0, 0}, {10, 0}, {10, 0}, {10, 4}, {10, 4}, {0, 4}, {0, 4}, {0, 0}}));
}

TEST(KQSubTitleBtn, SubtitleFillsTheSpaceBetweenTitleAndImage) {
    auto b = std::make_shared<KQSubTitleBtn>(CGRectMake(0, 0, 300, 44));
    ASSERT_TRUE(b->subTitleLabel());
    EXPECT_EQ(b->subTitleLabel()->numberOfLines(), 0);
    EXPECT_EQ(b->subTitleLabel()->textAlignment(), NSTextAlignment::Right);
    EXPECT_EQ(b->titleLabelWidth(), 60);
    b->setTitle(std::string("备注"), UIControlStateNormal);
    b->setContentEdgeInsets(UIEdgeInsets{0, 15, 0, 12});
    auto image = UIImage::imageNamed("search");
    ASSERT_TRUE(image);
    b->setImage(image, UIControlStateNormal);
    // Layout has to be requested explicitly, since layoutIfNeeded does nothing while no layout is
    // pending.
    b->setNeedsLayout();
    b->layoutIfNeeded();
    const double w = image->size().width;
    EXPECT_EQ(b->imageView()->frame(), CGRectMake(300 - w - 12, 0, w, 44));
    EXPECT_EQ(b->titleLabel()->frame(), CGRectMake(15, 0, 60, 44));
    // The subtitle starts at 15 + 60 + 10 = 85 and stops 10 before the image. With an image 20
    // wide the image starts at 268, which leaves 268 - 85 - 10 = 173.
    EXPECT_EQ(b->subTitleLabel()->frame(), CGRectMake(85, 0, 300 - w - 12 - 85 - 10, 44));

    // Without an image the subtitle runs up to the right inset less 10.
    b->setImage(nullptr, UIControlStateNormal);
    b->setNeedsLayout();
    b->layoutIfNeeded();
    // The image view shrinks to zero width at 300 - 12 = 288, and the subtitle still measures from
    // its left edge: 288 - 85 - 10 = 193.
    EXPECT_EQ(b->imageView()->frame(), CGRectMake(288, 0, 0, 44));
    EXPECT_EQ(b->subTitleLabel()->frame(), CGRectMake(85, 0, 288 - 85 - 10, 44));
}

TEST(KQContentPaddingLabel, TextRectangleIsInset) {
    auto l = std::make_shared<KQContentPaddingLabel>(CGRectMake(0, 0, 200, 30));
    l->setText(std::string("很长很长很长很长很长很长很长很长很长很长很长很长很长的文字"));
    const CGRect plain = l->textRectForBounds(l->bounds(), 1);
    l->setContentInsets(UIEdgeInsets{0, 8, 0, 8});
    const CGRect padded = l->textRectForBounds(l->bounds(), 1);
    // The same text laid out in the bounds less 8 points on each side.
    auto reference = std::make_shared<UILabel>(CGRectMake(0, 0, 184, 30));
    reference->setText(l->text());
    // The expected value comes from a plain label given the reduced bounds, so the check does not
    // depend on the font's real metrics. The origin of 8 matters, as the padded rectangle is
    // expressed in the coordinates of the full label.
    const CGRect inner = reference->textRectForBounds(CGRectMake(8, 0, 184, 30), 1);
    EXPECT_EQ(padded, inner);
    EXPECT_GE(padded.origin.x, 8);
    EXPECT_LE(CGRectGetMaxX(padded), 192);
    EXPECT_LT(padded.size.width, plain.size.width);
}

TEST(KTTopBarGradientColorView, GradientRunsAlongItsType) {
    // Type 4 runs from left to right, from the first colour to the last. The samples lie near the
    // ends, where one colour clearly dominates.
    auto v = KTTopBarGradientColorView::topBarGradientColorViewWithType(
        4, {UIColor::colorWithRed(1, 0, 0, 1), UIColor::colorWithRed(0, 0, 1, 1)});
    v->setFrame(CGRectMake(0, 0, 100, 20));
    EXPECT_TRUE(UIColorEqual(v->backgroundColor(), UIColor::clearColor()));
    auto img = v->renderImage();
    const auto left = img->pixelARGB(1, 10), right = img->pixelARGB(98, 10);
    EXPECT_GT((left >> 16) & 0xFF, 200u);
    EXPECT_GT(right & 0xFF, 200u);
    EXPECT_LT((right >> 16) & 0xFF, 50u);

    v->setType(1);
    img = v->renderImage();
    EXPECT_GT((img->pixelARGB(50, 1) >> 16) & 0xFF, 200u) << "red at the top";
    EXPECT_GT(img->pixelARGB(50, 18) & 0xFF, 200u) << "blue at the bottom";
    // The colours stay in the same order and just the direction is reversed, so blue, the last
    // colour, is now at the top.
    v->setType(2);
    img = v->renderImage();
    EXPECT_GT(img->pixelARGB(50, 1) & 0xFF, 200u) << "bottom to top";

    v->setType(3);
    EXPECT_FALSE(v->gradientPoints(v->bounds()));
    // Shifting by 24 leaves the alpha byte. It is 0 because no gradient is drawn and the
    // background is clear.
    EXPECT_EQ(v->renderImage()->pixelARGB(50, 10) >> 24, 0u) << "an unknown type draws nothing";
}

} // namespace
