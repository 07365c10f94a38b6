/*
 * Pins down the values and edge cases of the UIKit layer's basic types: rectangles and transforms,
 * attributed strings, colours, fonts, images and keyboard notifications. Expected results are
 * mostly literals worked out by hand, so a change in rounding, clipping or argument order shows up
 * as a wrong number. The animation test moves time with testenv::advance instead of waiting, so
 * its steps add up from the moment the animation starts. The SVG test works on real files in a
 * temporary directory and reads one image from several threads. The keyboard test listens on the
 * shared notification centre and has to take its observer off again.
 */
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Rectangles include their minimum edges and exclude their maximum ones: a holds x from 0 up to,
// but not including, 10. That is why the origin is contained, (10, 5) is not, and a neighbour
// starting at x = 10 does not intersect.
TEST(CGGeometryRects, IntersectUnionInsetAndContainment) {
    const CGRect a = CGRectMake(0, 0, 10, 10), b = CGRectMake(5, 5, 10, 10), far = CGRectMake(20, 20, 1, 1);
    EXPECT_EQ(CGRectIntersection(a, b), CGRectMake(5, 5, 5, 5));
    EXPECT_TRUE(CGRectIsNull(CGRectIntersection(a, far)));
    EXPECT_FALSE(CGRectIntersectsRect(a, far));
    EXPECT_FALSE(CGRectIntersectsRect(a, CGRectMake(10, 0, 5, 5))) << "touching edges do not intersect";
    // The union spans from a's origin to far's maximum corner, 20 + 1 = 21 on both axes.
    EXPECT_EQ(CGRectUnion(a, far), CGRectMake(0, 0, 21, 21));
    // The null rectangle adds nothing to a union, so it can serve as the start value when
    // rectangles are accumulated.
    EXPECT_EQ(CGRectUnion(CGRectNull(), a), a);
    EXPECT_EQ(CGRectInset(a, 2, 3), CGRectMake(2, 3, 6, 4));
    // An inset of 6 on both sides of a width of 10 would leave -2, and the answer is the null
    // rectangle instead of one with a negative size.
    EXPECT_TRUE(CGRectIsNull(CGRectInset(a, 6, 0)));
    EXPECT_TRUE(CGRectContainsPoint(a, {0, 0}));
    EXPECT_FALSE(CGRectContainsPoint(a, {10, 5})) << "the max edge is outside";
    // A width of -4 from x = 10 reaches back to 6, and a height of -6 from y = 10 back to 4; the
    // same area is then described with positive sizes.
    EXPECT_EQ(CGRectStandardize(CGRectMake(10, 10, -4, -6)), CGRectMake(6, 4, 4, 6));
    // The edges are rounded outwards, not the size. Vertically the rectangle runs from 0.2 to 2.1,
    // which becomes 0 to 3, so a height of 1.9 grows to 3.
    EXPECT_EQ(CGRectIntegral(CGRectMake(0.5, 0.2, 1.2, 1.9)), CGRectMake(0, 0, 2, 3));
    // The insets are given as top, left, bottom, right: x = 2, y = 1, width 10 - 2 - 4 = 4, height
    // 10 - 1 - 3 = 6. Four different values make a swapped pair visible.
    EXPECT_EQ(UIEdgeInsetsInsetRect(a, UIEdgeInsetsMake(1, 2, 3, 4)), CGRectMake(2, 1, 4, 6));
    EXPECT_EQ(NSStringFromCGRect(CGRectMake(1, 2.5, 3, 4)), "{{1, 2.5}, {3, 4}}");
}

TEST(CGGeometryTransforms, ConcatOrderInvertAndReadBack) {
    // The first argument acts first: (1, 1) scales to (2, 2) and moves to (12, 2). In the opposite
    // order the point would end at (22, 2).
    const auto t = CGAffineTransformConcat(CGAffineTransformMakeScale(2, 2), CGAffineTransformMakeTranslation(10, 0));
    EXPECT_EQ(CGPointApplyAffineTransform({1, 1}, t), CGPointMake(12, 2)) << "scale first, then translate";
    const auto inv = CGAffineTransformInvert(t);
    const CGPoint back = CGPointApplyAffineTransform({12, 2}, inv);
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 1, 1e-12);
    // A scale of zero has determinant 0 and no inverse; the transform comes back unchanged, so
    // callers get no infinities or NaNs.
    const auto singular = CGAffineTransformMakeScale(0, 0);
    EXPECT_EQ(CGAffineTransformInvert(singular), singular);
    // The scale acts before the rotation. With unequal factors this matters: only in this order do
    // the angle 0.5 and the factors 3 and 2 read back separately.
    const auto rs = CGAffineTransformScale(CGAffineTransformMakeRotation(0.5), 3, 2);
    EXPECT_NEAR(CGAffineTransformGetRotation(rs), 0.5, 1e-12);
    EXPECT_NEAR(CGAffineTransformGetScaleX(rs), 3, 1e-12);
    EXPECT_NEAR(CGAffineTransformGetScaleY(rs), 2, 1e-12);
    // Mirroring maps x from 0..2 to -2..0. The result is the bounding rectangle with a positive
    // width, not one of width -2.
    EXPECT_EQ(CGRectApplyAffineTransform(CGRectMake(0, 0, 2, 1), CGAffineTransformMakeScale(-1, 1)),
              CGRectMake(-2, 0, 2, 1));
}

TEST(NSAttributedStringRanges, RangesInsideACharacterOfTwoUnitsKeepItWhole) {
    NSTextAttributes red;
    red.foregroundColor = UIColor::redColor();
    // Ranges count UTF-16 units: a is unit 0, the emoji units 1 and 2, b unit 3, which makes a
    // length of 4.
    NSAttributedString s("a😀b", red);
    EXPECT_EQ(s.length(), 4u);
    auto sub = s.attributedSubstringFromRange(NSRange{2, 2}); // from inside the emoji
    EXPECT_EQ(sub->string(), "😀b");
    ASSERT_EQ(sub->runs().size(), 1u);
    // The start moved back from 2 to 1, so the substring has 3 units although 2 were asked for.
    // The run has to grow with it.
    EXPECT_EQ(sub->runs()[0].range.length, sub->length()) << "the runs cover exactly the text";
    // An end inside the emoji moves back as well. Ranges that meet at unit 2 therefore give "a"
    // and "😀b", with no character lost or doubled.
    EXPECT_EQ(s.attributedSubstringFromRange(NSRange{0, 2})->string(), "a");

    // The range names just the emoji's second unit, yet the start moves back to 1 and the whole
    // character is replaced.
    s.replaceCharactersInRange(NSRange{2, 1}, "x");
    EXPECT_EQ(s.string(), "axb");
    EXPECT_EQ(s.length(), 3u);
    EXPECT_EQ(s.runs().back().range.location + s.runs().back().range.length, 3u);
    EXPECT_EQ(utf16Substring("a😀b", NSRange{1, 99}), "😀b") << "clipped to the text";
    // Adding the length to the location would wrap round here, 1 + SIZE_MAX being 0, so the
    // clipping must not rely on that sum.
    EXPECT_EQ(s.attributedSubstringFromRange(NSRange{1, SIZE_MAX})->string(), "xb") << "a length up to the largest value";
}

TEST(NSAttributedStringRanges, AddMergesAndSetReplacesOnlyInsideTheRange) {
    NSTextAttributes red, font, blue;
    red.foregroundColor = UIColor::redColor();
    font.font = UIFont::systemFontOfSize(20);
    blue.foregroundColor = UIColor::blueColor();
    NSAttributedString s("abcdef", red);
    // Traced over "abcdef": the font covers units 1 and 2, then blue replaces everything from 2
    // on. That leaves red at 0, red with the font at 1, and blue without a font at 2 to 5.
    s.addAttributes(font, NSRange{1, 2});
    s.setAttributes(blue, NSRange{2, SIZE_MAX});
    ASSERT_EQ(s.runs().size(), 3u);
    EXPECT_EQ(s.runs()[0].range, (NSRange{0, 1}));
    EXPECT_TRUE(UIColorEqual(s.runs()[0].attributes.foregroundColor, UIColor::redColor()));
    EXPECT_FALSE(s.runs()[0].attributes.font);
    EXPECT_EQ(s.runs()[1].range, (NSRange{1, 1}));
    EXPECT_TRUE(UIColorEqual(s.runs()[1].attributes.foregroundColor, UIColor::redColor())) << "add keeps the colour";
    EXPECT_TRUE(s.runs()[1].attributes.font);
    EXPECT_EQ(s.runs()[2].range, (NSRange{2, 4})) << "clipped to the text";
    EXPECT_TRUE(UIColorEqual(s.runs()[2].attributes.foregroundColor, UIColor::blueColor()));
    EXPECT_FALSE(s.runs()[2].attributes.font) << "set replaces every attribute";
}

TEST(UIColorValues, ComponentsEqualityAndClamping) {
    // The components are the bytes of 0x165EB5: 0x16 is 22, 0x5E is 94 and 0xB5 is 181. Both ways
    // of building the colour must compare equal.
    auto blue = UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1);
    EXPECT_TRUE(UIColorEqual(blue, UIColor::colorWithRGB(0x165EB5)));
    EXPECT_FALSE(UIColorEqual(blue, UIColor::colorWithRGB(0x165EB5, 0.5)));
    EXPECT_TRUE(UIColorEqual(nullptr, nullptr));
    EXPECT_FALSE(UIColorEqual(nullptr, UIColor::clearColor())) << "no colour differs from the clear colour";
    EXPECT_TRUE(UIColorEqual(UIColor::clearColor(), UIColor::colorWithWhite(0, 0)));
    // Red 2 is clamped to 1 and green -1 to 0. Blue 0.5 gives 127.5, which rounds up to 128, or
    // 0x80; alpha sits in the top byte.
    EXPECT_EQ(UIColor::colorWithRed(2, -1, 0.5, 1)->argb(), 0xFFFF0080u);
    // The exact comparison needs alpha kept as a double. Stored as a byte it would be 143 / 255,
    // about 0.5608.
    EXPECT_EQ(UIColor::blackColor()->colorWithAlphaComponent(0.56)->alpha(), 0.56);
}

TEST(UIFontValues, SystemSizesBoldAndMetrics) {
    auto f = UIFont::systemFontOfSize(15);
    EXPECT_EQ(f->pointSize(), 15);
    EXPECT_FALSE(f->isBold());
    EXPECT_TRUE(UIFont::boldSystemFontOfSize(18)->isBold());
    // A font requested by name counts as bold from its Medium weight on this path, without
    // boldSystemFontOfSize.
    EXPECT_TRUE(UIFont::fontWithName("PingFangSC-Medium", 14)->isBold());
    EXPECT_EQ(f->familyName(), "WenQuanYi Micro Hei");
    EXPECT_GT(f->lineHeight(), 15);
    EXPECT_LT(f->lineHeight(), 22);
    EXPECT_GT(f->ascender(), 0);
    // The descender is a negative number, measured down from the baseline, while the ascender is
    // positive.
    EXPECT_LT(f->descender(), 0);
    EXPECT_TRUE(UIFontEqual(f, UIFont::systemFontOfSize(15)));
    EXPECT_FALSE(UIFontEqual(f, UIFont::boldSystemFontOfSize(15)));
}


TEST(UIImageViewContent, ContentModesPlaceTheImage) {
    // Image and bounds share the ratio 2:1, so ScaleAspectFit fills the bounds completely. Center
    // leaves (100 - 20) / 2 = 40 at the sides and (50 - 10) / 2 = 20 above and below.
    const CGRect b = CGRectMake(0, 0, 100, 50);
    const CGSize s = CGSizeMake(20, 10);
    struct Case {
        UIViewContentMode mode;
        CGRect expected;
    };
    const std::vector<Case> cases = {
        {UIViewContentMode::ScaleToFill, b},
        {UIViewContentMode::ScaleAspectFit, CGRectMake(0, 0, 100, 50)},
        {UIViewContentMode::Center, CGRectMake(40, 20, 20, 10)},
        {UIViewContentMode::TopLeft, CGRectMake(0, 0, 20, 10)},
        {UIViewContentMode::BottomRight, CGRectMake(80, 40, 20, 10)},
        {UIViewContentMode::Left, CGRectMake(0, 20, 20, 10)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIImageView::imageRectForContentMode(c.mode, s, b), c.expected) << static_cast<int>(c.mode);
    // Filling takes the larger factor, 100 / 10 = 10 over 50 / 10 = 5. The image becomes 100 by
    // 100 and is centred, so y = (50 - 100) / 2 = -25.
    EXPECT_EQ(UIImageView::imageRectForContentMode(UIViewContentMode::ScaleAspectFill, CGSizeMake(10, 10), b),
              CGRectMake(0, -25, 100, 100));

    // The centred image covers 15 to 25 on both axes: (20, 20) lies inside it, while at (5, 5) the
    // alpha byte is 0.
    UIImageView v(CGRectMake(0, 0, 40, 40));
    v.setContentMode(UIViewContentMode::Center);
    v.setImage(uitest::solidImage(10, 10, UIColor::redColor()));
    auto img = v.renderImage();
    EXPECT_EQ(img->pixelARGB(20, 20), 0xFFFF0000u);
    EXPECT_EQ(img->pixelARGB(5, 5) >> 24, 0u);
}

// SVG artwork is drawn when its pixels are first needed: the size is known
// at once, the drawing is that of the file as it was read (the file may be
// gone by then), an image and its variants share one drawing, and threads
// asking at once get that one drawing.
TEST(UIImageSvg, DrawnOnFirstUseFromWhatWasRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes the text and returns the path. The QFile closes as the lambda returns, so the content
    // is flushed before a caller loads it.
    const auto write = [&](const char* name, const QByteArray& text) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return dir.filePath(QString::fromLatin1(name)).toStdString();
    };
    const std::string path = write("mark.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                                               "<rect width='10' height='10' fill='#ff0000'/></svg>");
    auto image = UIImage::imageWithContentsOfFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(20, 10));
    // Artwork of 20 by 10 points at scale 2 gives 40 by 20 pixels; the pixel reads further down
    // use these pixel coordinates.
    EXPECT_EQ(image->scale(), 2.0);
    EXPECT_EQ(image->pixelWidth(), 40);
    EXPECT_EQ(image->pixelHeight(), 20);
    // The file goes before the first call that needs pixels, so the drawing has to come from what
    // was loaded earlier.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));

    auto variant = image->resizableImageWithCapInsets(UIEdgeInsetsMake(1, 1, 1, 1));
    // One slot per thread, sized beforehand: the threads write to different elements and need no
    // lock, and the slots are read only after the joins.
    std::vector<const QImage*> seen(4);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it. Threads 0 and 2 ask the
    // image, 1 and 3 its variant.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = &(i % 2 ? variant : image)->qImage(); });
    for (auto& t : threads) t.join();
    // Addresses are compared, not pixels, since two equal drawings would pass a pixel check.
    for (const QImage* q : seen) EXPECT_EQ(q, &image->qImage());
    EXPECT_EQ(image->qImage().size(), QSize(40, 20));
    EXPECT_EQ(image->pixelARGB(5, 5), 0xFFFF0000u);
    // The red square is 10 points wide and covers pixels 0 to 19, so x = 30 is transparent.
    EXPECT_EQ(variant->pixelARGB(30, 5) >> 24, 0u);

    // Unreadable or sizeless artwork gives no image.
    EXPECT_FALSE(UIImage::imageWithContentsOfFile(write("broken.svg", "<svg")));
    EXPECT_FALSE(UIImage::imageWithContentsOfFile(write("empty.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='0' height='0'/>")));
    EXPECT_FALSE(UIImage::imageWithContentsOfFile(dir.filePath("missing.svg").toStdString()));
}

TEST(UIImageViewContent, FrameAnimationCyclesOnTheClockAndStopsAfterRepeats) {
    auto red = uitest::solidImage(2, 2, UIColor::redColor()), green = uitest::solidImage(2, 2, UIColor::greenColor()),
         blue = uitest::solidImage(2, 2, UIColor::blueColor());
    UIImageView v(CGRectMake(0, 0, 2, 2));
    v.setImage(red);
    v.setAnimationImages({red, green, blue});
    // The duration covers one round, so three images get 0.1 s each. The checks fall at 0.15
    // (green), 0.25 (blue) and 0.35 (red again); two rounds end at 0.6, and the last step reaches
    // 0.65.
    v.setAnimationDuration(0.3);
    v.setAnimationRepeatCount(2);
    v.startAnimating();
    EXPECT_EQ(v.displayedImage(), red);
    testenv::advance(0.15);
    EXPECT_EQ(v.displayedImage(), green);
    testenv::advance(0.1);
    EXPECT_EQ(v.displayedImage(), blue);
    testenv::advance(0.1);
    EXPECT_EQ(v.displayedImage(), red) << "second round";
    EXPECT_TRUE(v.isAnimating());
    testenv::advance(0.3);
    EXPECT_FALSE(v.isAnimating()) << "stopped after two rounds";
    EXPECT_EQ(v.displayedImage(), red) << "back to the still image";
}

TEST(UIKeyboardNotifications, PostedFramesReadBackAndShowOrHide) {
    std::vector<std::string> names;
    CGRect end{};
    // Starts at a value no check expects, so a callback that never ran cannot pass for a duration
    // that was read.
    double duration = -1;
    auto& center = NSNotificationCenter::defaultCenter();
    auto token = center.addObserverForName("", nullptr, [&](const NSNotification& n) {
        names.push_back(n.name);
        if (n.name == UIKeyboardWillChangeFrameNotification) {
            end = UIKeyboardFrame(n);
            duration = UIKeyboardAnimationDuration(n);
        }
    });
    // The keyboard slides up by its height, from y = 667 to 667 - 216 = 451, which counts as
    // showing. Both "will" names arrive before both "did" names.
    postKeyboardFrameChange(CGRectMake(0, 667, 375, 216), CGRectMake(0, 451, 375, 216), 0.25);
    EXPECT_EQ(end, CGRectMake(0, 451, 375, 216));
    EXPECT_EQ(duration, 0.25);
    EXPECT_EQ(names, (std::vector<std::string>{UIKeyboardWillChangeFrameNotification, UIKeyboardWillShowNotification,
                                               UIKeyboardDidChangeFrameNotification, UIKeyboardDidShowNotification}));
    names.clear();
    // The same frames swapped: the end frame is back at y = 667, and the second name posted
    // becomes the hide one.
    postKeyboardFrameChange(CGRectMake(0, 451, 375, 216), CGRectMake(0, 667, 375, 216));
    EXPECT_EQ(names[1], UIKeyboardWillHideNotification);
    // The frame entry holds a string instead of a rectangle; reading it falls back to CGRectZero.
    NSNotification bad{UIKeyboardWillChangeFrameNotification, nullptr,
                       std::make_shared<const Json>(Json{{UIKeyboardFrameEndUserInfoKey, "x"}})};
    EXPECT_EQ(UIKeyboardFrame(bad), CGRectZero);
    // The callback refers to local variables while the centre is shared and outlives the test, so
    // it must be unregistered before the return.
    center.removeObserver(token);
}

} // namespace
