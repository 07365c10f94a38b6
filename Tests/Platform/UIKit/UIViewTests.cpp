/*
 * Builds small view trees in memory and checks the view layer's results against values worked out
 * by hand: geometry, subview order, window hooks, observers, hit testing, layout, drawn pixels and
 * weak references. Each test makes its own views, changes them through public setters and reads
 * the result back, so no test needs another to run first. Drawing is judged by rendering to an
 * image and reading single ARGB pixels or counting dark ones. Work that is put off, such as layout
 * passes and animation stops, sits on the main run loop, so those tests drain or advance it
 * through testenv before they look.
 */
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIRenderer.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

std::shared_ptr<UIView> makeView(double x, double y, double w, double h) {
    return std::make_shared<UIView>(CGRectMake(x, y, w, h));
}

TEST(UIViewGeometry, FrameCenterBoundsAndTransformAgree) {
    auto v = makeView(10, 20, 100, 50);
    // The centre is the frame's origin plus half its size: 10 + 100/2 = 60 and 20 + 50/2 = 45.
    EXPECT_EQ(v->center(), CGPointMake(60, 45));
    EXPECT_EQ(v->bounds(), CGRectMake(0, 0, 100, 50));

    v->setTransform(CGAffineTransformMakeScale(2, 2));
    // The scale works about the centre (60, 45), which stays put. The size doubles to 200 by 100,
    // so the origin becomes 60 - 100 = -40 and 45 - 50 = -5.
    EXPECT_EQ(v->frame(), CGRectMake(-40, -5, 200, 100));
    EXPECT_EQ(v->bounds().size, CGSizeMake(100, 50)) << "the transform leaves the bounds alone";

    // Setting a transform replaces the one before. A quarter turn of 100 by 50 gives 50 by 100;
    // had the scale of 2 stayed, it would be 100 by 200. The checks allow a tolerance because pi/2
    // is not exact in floating point.
    v->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2));
    const CGRect f = v->frame();
    EXPECT_NEAR(f.size.width, 50, 1e-9);
    EXPECT_NEAR(f.size.height, 100, 1e-9);
    EXPECT_NEAR(CGAffineTransformGetRotation(v->transform()), std::numbers::pi / 2, 1e-12);

    v->setTransform(CGAffineTransformTranslate(CGAffineTransformMakeScale(3, 3), 5, 0));
    EXPECT_NEAR(v->transform().tx, 15, 1e-12) << "translate applies before the scale";
    EXPECT_NEAR(CGAffineTransformGetScaleX(v->transform()), 3, 1e-12);
}

TEST(UIViewGeometry, SetFrameUnderATransformMovesTheCentreAndKeepsTheBounds) {
    auto v = makeView(0, 0, 100, 50);
    v->setTransform(CGAffineTransformMakeScale(0.5, 0.5));
    // The size given here only helps to place the centre: 20 + 300/2 = 170 and 40 + 300/2 = 190.
    // The frame read back is 50 by 25 around that centre, so its origin is 170 - 25 = 145 and 190
    // - 12.5 = 177.5.
    v->setFrame(CGRectMake(20, 40, 300, 300));
    EXPECT_EQ(v->center(), CGPointMake(170, 190));
    EXPECT_EQ(v->bounds().size, CGSizeMake(100, 50));
    EXPECT_EQ(v->frame(), CGRectMake(145, 177.5, 50, 25)) << "the frame read back is the transformed bounds";
    v->setTransform(CGAffineTransformIdentity);
    EXPECT_EQ(v->frame(), CGRectMake(120, 165, 100, 50)) << "the size it had before the transform comes back";
}

TEST(UIViewGeometry, ConvertsPointsThroughOffsetsScrollAndTransforms) {
    auto root = makeView(0, 0, 320, 480);
    auto a = makeView(10, 20, 200, 200);
    auto b = makeView(5, 5, 50, 50);
    root->addSubview(a);
    a->addSubview(b);
    EXPECT_EQ(b->convertPointToView({0, 0}, root.get()), CGPointMake(15, 25));
    EXPECT_EQ(root->convertPointToView({15, 25}, b.get()), CGPointMake(0, 0));
    a->setBounds(CGRectMake(0, 10, 200, 200));  // scrolled down by 10
    // A bounds origin of y = 10 shifts the content up, so b's corner is at 20 + 5 - 10 = 15. With
    // no target view and no window, the result is in the coordinates of the topmost view, here
    // root.
    EXPECT_EQ(b->convertPointToView({0, 0}, nullptr), CGPointMake(15, 15));
    a->setTransform(CGAffineTransformMakeScale(0.5, 0.5));
    // a's centre stays at (110, 120); b's origin (5, -5 from a's centre-relative top) halves.
    const CGPoint p = b->convertPointToView({0, 0}, root.get());
    // The distance from the middle of a's bounds is scaled, then added to a's centre. The bounds
    // run from y = 10 to 210, so their middle is (100, 110). That gives x = 110 - 47.5 = 62.5 and
    // y = 120 - 52.5 = 67.5.
    EXPECT_NEAR(p.x, 110 + (5 - 100) * 0.5, 1e-9);
    EXPECT_NEAR(p.y, 120 + (5 - 10 - 100) * 0.5, 1e-9);
    // The way back has to undo the scale and the scroll offset in reverse order, so a mistake in
    // either direction shows up as a point other than zero.
    const CGPoint back = b->convertPointFromView(p, root.get());
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(UIViewTree, SubviewOrderInsertAboveBelowAndMoves) {
    auto root = makeView(0, 0, 100, 100);
    auto a = makeView(0, 0, 1, 1), b = makeView(0, 0, 1, 1), c = makeView(0, 0, 1, 1), d = makeView(0, 0, 1, 1);
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubviewAtIndex(c, 0);
    root->insertSubviewAboveSubview(d, c.get());
    // Later subviews lie in front. The list goes from [a, b] to [c, a, b] when c goes in at index
    // 0, then to [c, d, a, b] when d goes directly above c.
    ASSERT_EQ(root->subviews().size(), 4u);
    EXPECT_EQ(root->subviews()[0], c);
    EXPECT_EQ(root->subviews()[1], d);
    EXPECT_EQ(root->subviews()[3], b);
    // b is already a subview, so this moves it and adds no second entry: the list becomes [b, c,
    // d, a]. Bringing b to the front then makes it [c, d, a, b].
    root->insertSubviewBelowSubview(b, c.get());
    EXPECT_EQ(root->subviews()[0], b);
    root->bringSubviewToFront(b.get());
    EXPECT_EQ(root->subviews().back(), b);

    // Moving a view to another superview takes it out of the first.
    auto other = makeView(0, 0, 10, 10);
    other->addSubview(a);
    EXPECT_EQ(a->superview(), other.get());
    EXPECT_EQ(root->subviews().size(), 3u);
    a->removeFromSuperview();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_TRUE(other->subviews().empty());

    // A superview that dies leaves its subviews without a dangling link.
    auto orphan = makeView(0, 0, 1, 1);
    {
        // The block holds the only owning pointer to parent, so parent is destroyed at the closing
        // brace while orphan lives on through the outer pointer. Its link upward must be cleared
        // by then, since the check below reads it.
        auto parent = makeView(0, 0, 1, 1);
        parent->addSubview(orphan);
    }
    EXPECT_EQ(orphan->superview(), nullptr);
    EXPECT_EQ(root->viewWithTag(7), nullptr);
    c->setTag(7);
    EXPECT_EQ(root->viewWithTag(7), c.get());
}

class WindowWatcher : public UIView {
public:
    using UIView::UIView;
    // Stores what window() answers inside the hook, which shows that the link is already updated
    // when the hook runs. The pointers are only compared and do not keep a window alive.
    void didMoveToWindow() override { windows.push_back(window()); }
    std::vector<UIWindow*> windows;
};

TEST(UIViewTree, WindowMembershipHookRunsForTheWholeSubtree) {
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    auto container = makeView(0, 0, 10, 10);
    auto leaf = std::make_shared<WindowWatcher>(CGRectMake(0, 0, 1, 1));
    container->addSubview(leaf);
    EXPECT_TRUE(leaf->windows.empty()) << "no window yet, no call";
    // Only container is added directly; leaf hears of it because the hook travels down the
    // subtree. Taking container out again must reach leaf the same way, with a null window.
    window->addSubview(container);
    ASSERT_EQ(leaf->windows.size(), 1u);
    EXPECT_EQ(leaf->windows[0], window.get());
    container->removeFromSuperview();
    ASSERT_EQ(leaf->windows.size(), 2u);
    EXPECT_EQ(leaf->windows[1], nullptr);
}

TEST(UIViewObservation, FrameAndTextObserversRunAfterTheSetterUntilRemoved) {
    auto v = makeView(0, 0, 100, 100);
    std::vector<std::string> seen;
    int owner = 0;
    // The address of owner serves only as an identity to remove the observer by; its value is
    // never read. The callback reads the frame from the view, so the text it records proves that
    // the new value was stored before the call.
    v->addObserver(&owner, "frame", [&](UIView& view, const std::string& key) {
        seen.push_back(key + " " + NSStringFromCGRect(view.frame()));
    });
    v->setFrame(CGRectMake(0, 0, 200, 100));
    v->setCenter({0, 0});  // not a frame set
    EXPECT_EQ(seen, std::vector<std::string>{"frame {{0, 0}, {200, 100}}"});
    // Removal names the owner and no key, and it ends the frame observation: the next setFrame
    // leaves seen at one entry.
    v->removeObserver(&owner);
    v->setFrame(CGRectMake(1, 1, 1, 1));
    EXPECT_EQ(seen.size(), 1u);

    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 10, 10));
    int texts = 0;
    label->addObserver(&owner, "text", [&](UIView&, const std::string&) { ++texts; });
    label->setText(std::string("a"));
    EXPECT_EQ(texts, 1);
}

TEST(UIViewHitTest, SkipsHiddenDisabledAndNearlyTransparentViews) {
    auto root = makeView(0, 0, 100, 100);
    auto under = makeView(0, 0, 100, 100);
    auto over = makeView(0, 0, 100, 100);
    root->addSubview(under);
    root->addSubview(over);
    struct Case {
        const char* what;
        std::function<void()> setup;
        UIView* expected;
    };
    // The setups capture over by reference and run later, inside the loop. The two alpha rows pin
    // the limit from both sides: 0.005 is passed over, while exactly 0.01 is still hit.
    const std::vector<Case> cases = {
        {"top view takes it", [] {}, over.get()},
        {"hidden", [&] { over->setHidden(true); }, under.get()},
        {"no interaction", [&] { over->setUserInteractionEnabled(false); }, under.get()},
        {"alpha below 0.01", [&] { over->setAlpha(0.005); }, under.get()},
        {"alpha 0.01 still takes touches", [&] { over->setAlpha(0.01); }, over.get()},
    };
    for (const auto& c : cases) {
        // All cases share the same view, so each starts by undoing what an earlier one set.
        // Without this, the hidden row would decide the rows after it.
        over->setHidden(false);
        over->setUserInteractionEnabled(true);
        over->setAlpha(1);
        c.setup();
        EXPECT_EQ(root->hitTest({50, 50}, nullptr), c.expected) << c.what;
    }
    // Outside a view's bounds its subviews take nothing, even unclipped.
    auto small = makeView(0, 0, 10, 10);
    // In r2's coordinates this view covers 20 to 30 on both axes, so the point (25, 25) lies
    // inside it. Its parent ends at 10, so the search stops there and falls back to r2.
    auto sticking = makeView(20, 20, 10, 10);
    auto r2 = makeView(0, 0, 100, 100);
    r2->addSubview(small);
    small->addSubview(sticking);
    EXPECT_EQ(r2->hitTest({25, 25}, nullptr), r2.get());
}

// Counts layout calls without calling the base class, so the autoresizing checked below cannot
// depend on the base layoutSubviews.
class CountingView : public UIView {
public:
    using UIView::UIView;
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
};

TEST(UIViewLayout, LayoutPassRunsOnceOnTheRunLoopAndAutoresizingFollowsBounds) {
    auto v = std::make_shared<CountingView>(CGRectMake(0, 0, 100, 100));
    auto flex = makeView(10, 10, 80, 20);
    flex->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    v->addSubview(flex);
    // Adding the subview may itself have asked for layout. Draining the loop first makes base a
    // settled count, so what follows measures only the two requests below, which must merge into
    // one pass.
    testenv::runUntilIdle();
    const int base = v->layouts;
    v->setNeedsLayout();
    v->setNeedsLayout();
    EXPECT_EQ(v->layouts, base) << "layout waits for the pass";
    testenv::runUntilIdle();
    EXPECT_EQ(v->layouts, base + 1);

    v->setFrame(CGRectMake(0, 0, 200, 150));
    // The parent grows by 100 in width and 50 in height. The flexible width goes from 80 to 180
    // and the flexible top margin from 10 to 60, while the left margin and the height stay. This
    // holds before any layout pass has run.
    EXPECT_EQ(flex->frame(), CGRectMake(10, 60, 180, 20)) << "width and top margin take the growth";
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, base + 2) << "a size change asks for layout";
}

TEST(UIViewDrawing, RendersBackgroundCornerClippingAndBorder) {
    auto v = makeView(0, 0, 40, 40);
    v->setBackgroundColor(UIColor::redColor());
    // A radius of 20 on a 40 by 40 view makes a full circle, so pixel (0, 0) lies outside it and
    // (20, 0) lies on the 2 point border at the top.
    v->layer()->setCornerRadius(20);
    v->layer()->setBorderWidth(2);
    v->layer()->setBorderColor(UIColor::blueColor());
    auto child = makeView(0, 0, 40, 40);
    child->setBackgroundColor(UIColor::greenColor());
    child->setAlpha(1);
    auto img = v->renderImage();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixelWidth(), 40);
    EXPECT_EQ(img->pixelARGB(20, 20), 0xFFFF0000u) << "the background fills the middle";
    EXPECT_EQ(img->pixelARGB(0, 0) >> 24, 0u) << "the rounded corner is empty";
    // The edge pixel is checked against limits, not an exact colour, because smoothing along the
    // curve may blend it slightly.
    EXPECT_GT(img->pixelARGB(20, 0) & 0xFFu, 0xF0u) << "the border is blue at the edge";
    EXPECT_LT((img->pixelARGB(20, 0) >> 16) & 0xFFu, 0x10u);

    v->addSubview(child);
    // Pixel (1, 1) is about 26 points from the centre, outside the circle of radius 20. The corner
    // radius alone shapes the background but does not cut subviews; that takes clipsToBounds.
    EXPECT_EQ(v->renderImage()->pixelARGB(1, 1), 0xFF00FF00u) << "unclipped child covers the corner";
    v->setClipsToBounds(true);
    EXPECT_EQ(v->renderImage()->pixelARGB(1, 1) >> 24, 0u) << "clipping cuts the child to the rounded bounds";
}

TEST(UIViewDrawing, ShapeLayerFillsEvenOdd) {
    auto v = makeView(0, 0, 30, 30);
    auto shape = CAShapeLayer::layer();
    auto path = UIBezierPath::bezierPathWithRect(CGRectMake(0, 0, 30, 30));
    path->appendPath(*UIBezierPath::bezierPathWithRect(CGRectMake(10, 10, 10, 10)));
    shape->setPath(path);
    // A point is filled when an odd number of the squares contains it: (5, 5) is in one, (15, 15)
    // in two. Both squares are built the same way and so wind the same way, which means the
    // nonzero rule would fill the middle too.
    shape->setFillRule(kCAFillRuleEvenOdd);
    shape->setFillColor(UIColor::blackColor());
    shape->setFrame(CGRectMake(0, 0, 30, 30));
    v->layer()->addSublayer(shape);
    auto img = v->renderImage();
    EXPECT_EQ(img->pixelARGB(5, 5), 0xFF000000u);
    EXPECT_EQ(img->pixelARGB(15, 15) >> 24, 0u) << "the inner square is a hole";
}

TEST(UIViewDrawing, SnapshotOfAWindowHasItsSize) {
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 375, 667));
    window->setBackgroundColor(UIColor::whiteColor());
    auto label = std::make_shared<UILabel>(CGRectMake(10, 10, 200, 30));
    label->setText(std::string("订单管理"));
    window->addSubview(label);
    auto snap = window->snapshotViewAfterScreenUpdates(false);
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->frame(), CGRectMake(0, 0, 375, 667));
    auto img = window->renderImage();
    // Some dark pixels where the Chinese text is drawn.
    int dark = 0;
    // The loops cover part of the label's box. On white the blue byte is 0xFF and it falls towards
    // 0 under black text, so it stands for darkness. A minimum count is used because the exact
    // pixels depend on the font.
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 100; ++x)
            if ((img->pixelARGB(x, y) & 0xFF) < 0x80) ++dark;
    EXPECT_GT(dark, 20);
}

// A label, button or image view without width or height draws nothing of
// its own, whatever it holds; the same view with a size draws, and the
// subviews of a view without size still draw.
TEST(UIViewDrawing, ViewsWithoutWidthOrHeightDrawNothingOfTheirOwn) {
    enum class Kind { Label, Button, Image, EmptyHolder };
    // Fills each kind with content that would leave black pixels if drawn, so an empty picture can
    // only come from the missing size. The button carries a title, an image and a background
    // image, which puts all three to the test.
    auto make = [](Kind kind, const CGRect& frame) -> std::shared_ptr<UIView> {
        switch (kind) {
        case Kind::Label: {
            auto label = std::make_shared<UILabel>(frame);
            label->setText(std::string("未支付"));
            label->setFont(UIFont::systemFontOfSize(16));
            label->setTextColor(UIColor::blackColor());
            return label;
        }
        case Kind::Button: {
            auto button = UIButton::buttonWithType(UIButtonType::Custom);
            button->setFrame(frame);
            button->setTitle("选好了", UIControlStateNormal);
            button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
            button->setImage(uitest::solidImage(12, 12, UIColor::blackColor()), UIControlStateNormal);
            button->setBackgroundImage(uitest::solidImage(4, 4, UIColor::blackColor()), UIControlStateNormal);
            return button;
        }
        case Kind::Image: {
            auto image = std::make_shared<UIImageView>(uitest::solidImage(20, 20, UIColor::blackColor()));
            image->setFrame(frame);
            // Centred content keeps its own 20 by 20 size whatever the view's size. A view of no
            // size could therefore still show the whole picture, which stretched content would not
            // reveal.
            image->setContentMode(UIViewContentMode::Center);
            return image;
        }
        case Kind::EmptyHolder: {
            // A view of no size holding a label of a real size.
            auto holder = std::make_shared<UIView>(frame);
            auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 60, 24));
            label->setText(std::string("我的店铺"));
            label->setTextColor(UIColor::blackColor());
            holder->addSubview(label);
            return holder;
        }
        }
        // Every kind returns from the switch; this line gives the lambda a result on the path
        // after it.
        return nullptr;
    };
    struct Case {
        const char* name;
        Kind kind;
        CGRect frame;
        bool ink;
    };
    // The rows with a size are the controls: they show that the same content does leave ink. The
    // last row shows that a missing size silences only the view itself and not its subviews.
    const std::vector<Case> cases = {
        {"label of no size", Kind::Label, CGRectMake(40, 40, 0, 0), false},
        {"label of no width", Kind::Label, CGRectMake(40, 40, 0, 30), false},
        {"label of no height", Kind::Label, CGRectMake(40, 40, 80, 0), false},
        {"label with a size", Kind::Label, CGRectMake(40, 40, 80, 30), true},
        {"button of no size", Kind::Button, CGRectMake(40, 40, 0, 0), false},
        {"button of no height", Kind::Button, CGRectMake(40, 40, 100, 0), false},
        {"button with a size", Kind::Button, CGRectMake(40, 40, 100, 30), true},
        {"centred image of no size", Kind::Image, CGRectMake(50, 50, 0, 0), false},
        {"centred image of no width", Kind::Image, CGRectMake(50, 50, 0, 10), false},
        {"centred image with a size", Kind::Image, CGRectMake(50, 50, 4, 4), true},
        {"label inside a view of no size", Kind::EmptyHolder, CGRectMake(40, 40, 0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = makeView(0, 0, 160, 120);
        root->setBackgroundColor(UIColor::whiteColor());
        auto v = make(c.kind, c.frame);
        root->addSubview(v);
        root->layoutIfNeeded();
        auto img = root->renderImage();
        ASSERT_TRUE(img);
        int ink = 0;
        // The whole root is scanned, not just the view's frame, since stray content of a view
        // without size would land outside that frame. The limit of 0xC0 also counts fairly pale
        // pixels, such as the smoothed edges of text.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                if ((img->pixelARGB(x, y) & 0xFF) < 0xC0) ++ink;
        EXPECT_EQ(ink > 0, c.ink) << ink << " pixels of ink";
    }
}

} // namespace

namespace {

// A weak view never takes a new view made at a destroyed view's address for
// the old one, and a tap count never joins a tap on a destroyed view to a
// tap on its successor there.
TEST(UIWeakViewTests, ANewViewAtAFreedViewsAddressIsNotTheOldOne) {
    // Building both views in one aligned buffer forces the address to be the same, which the heap
    // would not promise. Nothing else owns these views, so each needs its destructor called by
    // hand.
    alignas(UIView) unsigned char storage[sizeof(UIView)];
    auto* first = new (storage) UIView(CGRectMake(0, 0, 10, 10));
    const UIWeakView<UIView> weak(first);
    EXPECT_EQ(weak.get(), first);
    EXPECT_TRUE(weak.refersTo(first));
    first->~UIView();
    EXPECT_EQ(weak.get(), nullptr);

    auto* second = new (storage) UIView(CGRectMake(0, 0, 10, 10));
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first)) << "the same address";
    // A weak view that compared addresses alone would answer with second here. The earlier
    // destruction has to count for good, even after the memory holds a live view again.
    EXPECT_EQ(weak.get(), nullptr) << "the successor is not the old view";
    EXPECT_FALSE(weak.refersTo(second));
    // A weak view made from second does refer to it, so the refusal above comes from the old
    // reference and not from the reused memory.
    EXPECT_TRUE(UIWeakView<UIView>(second).refersTo(second));
    second->~UIView();
}

TEST(UIWeakViewTests, AnImageViewDestroyedWhileAnimatingLeavesNoStopBehind) {
    auto image = std::make_shared<UIImageView>(CGRectMake(0, 0, 10, 10));
    image->setAnimationImages({UIImage::imageNamed("check_true"), UIImage::imageNamed("check_false")});
    image->setAnimationDuration(1);
    image->setAnimationRepeatCount(2);
    testenv::runUntilIdle();
    image->startAnimating();
    ASSERT_TRUE(image->isAnimating());
    // True only when the nearest work on the loop is due in 2 seconds: 2 cycles of 1 second each.
    // With nothing due the optional is empty and the answer is false. The tolerance absorbs
    // rounding.
    const auto stopAt = [] {
        const auto next = RunLoop::main().secondsUntilNextDue();
        return next && std::abs(*next - 2.0) < 1e-6;
    };
    ASSERT_TRUE(stopAt()) << "the stop after two cycles is due";
    image.reset();
    EXPECT_FALSE(stopAt()) << "the stop went with the view";
    // Goes past the 2 second mark, so a stop that had outlived the view would fire here.
    testenv::advance(3); // nothing runs on the freed view
}

} // namespace
