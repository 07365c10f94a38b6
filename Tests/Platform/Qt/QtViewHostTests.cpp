/*
 * Checks a QtViewHost from both sides: what its widgets show for a tree of views, and what Qt
 * events sent to it do to those views. Pictures are judged against fixed colours or against
 * UIRenderer's picture of the same tree. Changes to the tree reach the mirrors and the text inputs
 * at a sync, so the tests sync between changing views and looking at widgets. Taps, drags and
 * animations run on the clock that testenv advances. The picker tests build on the basic fixture
 * and put a picker inside a scroll view.
 */
#include "Platform/Qt/QtViewHost.h"

#include "Platform/UIKit/CAAnimation.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIBezierPath.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIPickerView.h"
#include "Platform/UIKit/UIRenderer.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"
#include "Platform/UIKit/UIView.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Without a colour the view's background is left as the view sets it up; the tests use such views
// as containers that show what lies behind them.
std::shared_ptr<UIView> makeView(double x, double y, double w, double h, const UIColorPtr& bg = nullptr) {
    auto v = std::make_shared<UIView>(CGRectMake(x, y, w, h));
    if (bg) v->setBackgroundColor(bg);
    return v;
}

// Light, but not white: its blue of 200 is far outside the tolerance around 255, so paper and
// white are told apart. Its grey value is about 237, so isDark does not take it for ink.
const QColor kPaper(250, 240, 200);

// qGray weighs the channels and the limit is half way, so the core of black glyphs counts as ink
// while their faint smoothed edges do not.
bool isDark(QRgb c) { return qGray(c) < 128; }
// Compares channel by channel, each with its own margin. With the default of 3, a red between 247
// and 253 passes for paper; comparisons with rendered pictures ask for a wider margin, as smoothed
// edges may round differently.
bool near(QRgb c, const QColor& want, int tolerance = 3) {
    return std::abs(qRed(c) - want.red()) <= tolerance && std::abs(qGreen(c) - want.green()) <= tolerance &&
           std::abs(qBlue(c) - want.blue()) <= tolerance;
}
// The view colours take channels from 0 to 1, which redF and its siblings give. Alpha is fixed at
// 1, so a QColor's own alpha is not carried over.
UIColorPtr color(const QColor& c) { return UIColor::colorWithRed(c.redF(), c.greenF(), c.blueF(), 1); }

// A root view of 200 x 120 on paper colour, shown by a host.
class QtViewHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = makeView(0, 0, 200, 120, color(kPaper));
        host = std::make_unique<QtViewHost>();
        host->setRootView(root);
        host->show();
    }
    // The host goes first, while the fixture still holds the tree it mirrors.
    void TearDown() override { host.reset(); }

    // A grab makes the widgets paint afresh, so it gives the right look even if a needed repaint
    // was not asked for; shownPicture is the one that notices that. The common RGB32 format lets
    // pixels and sizes be compared directly.
    QImage picture() {
        host->syncNow();
        return host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Each call syncs and paints the whole window again, so a test that looks at many pixels takes
    // one picture and reads from that.
    QRgb pixel(int x, int y) { return picture().pixel(x, y); }
    // What the window shows: the pixels the widgets painted (and did not
    // repaint since), not a fresh rendering.
    QImage shownPicture() {
        // The order matters: the sync changes the widgets, handling the events lets them repaint,
        // and only then are the pixels read. Read earlier, they would show the state before the
        // change.
        host->syncNow();
        QCoreApplication::processEvents();
        return host->screen()->grabWindow(host->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Counts the pixels that differ by more than 6 in a channel. Pictures of different size give
    // -1, so a caller expecting 0 fails instead of reading outside the smaller one. The renderer
    // draws the views itself here, which also runs their drawRect.
    int pixelsUnlikeRenderer(const QImage& shown) {
        const QImage want = UIRenderer::renderView(*root, 1.0, true)->qImage().convertToFormat(QImage::Format_RGB32);
        if (shown.size() != want.size()) return -1;
        int differing = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                if (!near(shown.pixel(x, y), QColor(want.pixel(x, y)), 6)) ++differing;
        return differing;
    }

    // Sends the event straight to the host, whatever widget lies at that place, and returns after
    // it has been handled. The held buttons are those after the event: none on release, the left
    // one otherwise.
    void mouse(QEvent::Type type, const QPointF& at) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, host->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(host.get(), &e);
    }
    // The press lasts 0.05 s on the test clock. Running until idle afterwards lets the control's
    // actions happen before the caller counts them.
    void click(const QPointF& at) {
        mouse(QEvent::MouseButtonPress, at);
        testenv::advance(0.05);
        mouse(QEvent::MouseButtonRelease, at);
        testenv::runUntilIdle();
    }
    // Goes directly to the given widget, so it needs no keyboard focus. Qt's inputs insert the
    // event's text and not its key code, so a printable key must come with its text; an arrow or
    // Backspace needs none.
    static void key(QWidget* w, Qt::Key k, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &release);
    }
    // Stands for an input method finishing its composition: the whole string arrives in one event,
    // with no key press for its characters.
    static void commitInput(QWidget* w, const QString& text) {
        QInputMethodEvent e;
        e.setCommitString(text);
        QCoreApplication::sendEvent(w, &e);
    }

    std::shared_ptr<UIView> root;
    std::unique_ptr<QtViewHost> host;
};

// ---- drawing -------------------------------------------------------------------------------

TEST_F(QtViewHostTest, DrawsBackgroundAndAChineseLabel) {
    auto label = std::make_shared<UILabel>(CGRectMake(20, 30, 160, 40));
    label->setText(std::string("鹭禾商户"));
    label->setFont(UIFont::systemFontOfSize(28));
    label->setTextColor(UIColor::blackColor());
    root->addSubview(label);

    const QImage img = picture();
    ASSERT_EQ(img.size(), QSize(200, 120));
    EXPECT_TRUE(near(img.pixel(5, 5), kPaper)) << std::hex << img.pixel(5, 5);
    EXPECT_TRUE(near(img.pixel(195, 115), kPaper));

    // The ink lies inside the label, and spans four glyphs of about 28 points.
    int left = 1000, right = -1, inkOutside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (!isDark(img.pixel(x, y))) continue;
            // The label covers x 20 to 179 and y 30 to 69; dark pixels beyond that would mean it
            // is misplaced or spills over.
            if (x < 20 || x >= 180 || y < 30 || y >= 70) ++inkOutside;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_EQ(inkOutside, 0);
    ASSERT_GT(right, left);
    // Four glyphs of 28 points make 112; anything from 96 to 128 passes, since glyphs have side
    // bearings and do not fill their squares.
    EXPECT_NEAR(right - left + 1, 4 * 28, 16);

    // Four different characters: a missing glyph would draw four equal boxes.
    const int cell = (right - left + 1) / 4;
    std::vector<QImage> glyphs;
    // Cuts the inked width into four equal slices, 28 pixels each if the ink is 112 wide, at the
    // label's full height of 40. Images compare by their pixels, so two equal boxes would be
    // found.
    for (int i = 0; i < 4; ++i) glyphs.push_back(img.copy(left + i * cell, 30, cell, 40));
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(glyphs[i], glyphs[j]) << "glyphs " << i << " and " << j;

    ASSERT_NE(host->mirrorOf(label.get()), nullptr);
    // The mirror may be larger than its view, to leave room for text that overflows, so the view's
    // rectangle need only lie within it.
    EXPECT_TRUE(host->mirrorOf(label.get())->geometry().contains(QRect(20, 30, 160, 40)));

    // Text a little taller than its label (the fixed font's lines are taller
    // than the phone's) is not cut off.
    label->setFrame(CGRectMake(20, 50, 160, 14));
    label->setFont(UIFont::systemFontOfSize(22));
    const QImage tight = picture();
    int above = 0, below = 0;
    // The label now covers y 50 to 63, and its 22 point text needs more than those 14 rows. Ink is
    // counted in the ten rows above and the eight below; each comparison adds 0 or 1.
    for (int x = 20; x < 180; ++x)
        for (int y = 40; y < 72; ++y) {
            if (!isDark(tight.pixel(x, y))) continue;
            above += y < 50;
            below += y >= 64;
        }
    // Ink on both sides shows that the overflow is kept at the top as well as at the bottom, not
    // just shifted to one side.
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
}

// Views without width or height show nothing on screen: not their text, nor
// a margin around them for text that overflows (the margin belongs to views
// that have a size). A label of the same text with a size is drawn, so the
// picture can see it.
TEST_F(QtViewHostTest, ViewsWithoutWidthOrHeightShowNothing) {
    struct Case {
        const char* name;
        CGRect frame;
        bool ink;
    };
    const std::vector<Case> cases = {
        {"no size", CGRectMake(20, 20, 0, 0), false},
        {"no width", CGRectMake(20, 20, 0, 40), false},
        {"no height", CGRectMake(20, 20, 120, 0), false},
        {"a size", CGRectMake(20, 20, 120, 40), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = std::make_shared<UILabel>(c.frame);
        label->setText(std::string("未支付"));
        label->setFont(UIFont::systemFontOfSize(22));
        label->setTextColor(UIColor::blackColor());
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        // The button gets the label's frame 60 points lower, so one picture serves both: ink above
        // y 60 belongs to the label, the rest to the button. With a size they cover y 20 to 60 and
        // 80 to 120.
        button->setFrame(CGRectOffset(c.frame, 0, 60));
        button->setTitle("我的店铺", UIControlStateNormal);
        button->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
        root->addSubview(label);
        root->addSubview(button);
        const QImage img = picture();
        int labelInk = 0, buttonInk = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (isDark(img.pixel(x, y))) ++(y < 60 ? labelInk : buttonInk);
        EXPECT_EQ(labelInk > 0, c.ink) << labelInk;
        EXPECT_EQ(buttonInk > 0, c.ink) << buttonInk;
        // Either answer is fine for an empty view: no mirror at all, or one whose rectangle is
        // empty. What must not happen is a mirror grown by the overflow margin.
        if (!c.ink) {
            const QWidget* mirror = host->mirrorOf(label.get());
            EXPECT_TRUE(!mirror || mirror->geometry().isEmpty()) << "no room kept around an empty label";
        }
        label->removeFromSuperview();
        button->removeFromSuperview();
    }
}

// One small tree and the colour expected at one point. The builder starts from an empty root, and
// the probe is in window coordinates, which are the root's own.
struct PlacementCase {
    const char* name;
    std::function<void(UIView& root)> build;
    QPoint probe;
    QColor expected;
};

TEST_F(QtViewHostTest, PlacesSubviewsAsTheTreeSays) {
    const QColor red(220, 30, 30), blue(30, 30, 220);
    const std::vector<PlacementCase> cases = {
        {"a child outside a parent that does not clip is drawn",
         [&](UIView& r) {
             // The parent has no size at all, and its child lands at 10 + 30 = 40 to 60, so the
             // probe at 45 sees red only if children may leave their parent.
             auto parent = makeView(10, 10, 0, 0);
             parent->addSubview(makeView(30, 30, 20, 20, color(red)));
             r.addSubview(parent);
         },
         {45, 45}, red},
        {"a clipping parent cuts its child off",
         [&](UIView& r) {
             // The child reaches from 40 to 60 but the parent ends at 50, so 55 lies in the part
             // cut off and must show paper.
             auto parent = makeView(0, 0, 50, 50, color(blue));
             parent->setClipsToBounds(true);
             parent->addSubview(makeView(40, 40, 20, 20, color(red)));
             r.addSubview(parent);
         },
         {55, 55}, kPaper},
        {"the part inside the clipping parent stays",
         [&](UIView& r) {
             auto parent = makeView(0, 0, 50, 50, color(blue));
             parent->setClipsToBounds(true);
             parent->addSubview(makeView(40, 40, 20, 20, color(red)));
             r.addSubview(parent);
         },
         {45, 45}, red},
        {"a bounds origin moves the children the other way (scrolled content)",
         [&](UIView& r) {
             // The child's y of 50 less the bounds origin of 40 puts it at y 10 to 30, and the
             // parent's x puts it at 100 to 120. Without the shift the probe at y 15 would miss
             // it.
             auto parent = makeView(100, 0, 100, 100);
             parent->setBounds(CGRectMake(0, 40, 100, 100));
             parent->addSubview(makeView(0, 50, 20, 20, color(red)));
             r.addSubview(parent);
         },
         {105, 15}, red},
        {"a scaled view is drawn with its transform",
         [&](UIView& r) {
             // Scaling works about the centre (50, 50): 20 points become 60, so the view covers 20
             // to 80. The probe at 25 lies outside the unscaled square, which begins at 40.
             auto v = makeView(40, 40, 20, 20, color(red));
             v->setTransform(CGAffineTransformMakeScale(3, 3));
             r.addSubview(v);
         },
         {25, 25}, red},
        {"a later sibling covers an earlier one",
         [&](UIView& r) {
             // The squares overlap from 30 to 50, and 40 lies in both, so the colour there tells
             // which one was painted last.
             r.addSubview(makeView(10, 10, 40, 40, color(blue)));
             r.addSubview(makeView(30, 30, 40, 40, color(red)));
         },
         {40, 40}, red},
        {"a border is drawn over the subviews",
         [&](UIView& r) {
             // The child fills the whole parent, border included. The border takes x 10 to 16, so
             // the probe at 12 is red if the border is painted before the subviews.
             auto parent = makeView(10, 10, 60, 60);
             parent->layer()->setBorderWidth(6);
             parent->layer()->setBorderColor(color(blue));
             parent->addSubview(makeView(0, 0, 60, 60, color(red)));
             r.addSubview(parent);
         },
         {12, 40}, blue},
        {"a hidden view is not drawn",
         [&](UIView& r) {
             auto v = makeView(10, 10, 40, 40, color(red));
             v->setHidden(true);
             r.addSubview(v);
         },
         {30, 30}, kPaper},
        {"a rounded clipping view cuts its children at the corner",
         [&](UIView& r) {
             // The corner's circle has its centre at (130, 50) and a radius of 30. The probe is 28
             // points off in each direction, almost 40 from the centre, so both the child and the
             // parent's own background must be cut there.
             auto parent = makeView(100, 20, 60, 60, color(blue));
             parent->setClipsToBounds(true);
             parent->layer()->setCornerRadius(30);
             parent->addSubview(makeView(0, 0, 60, 60, color(red)));
             r.addSubview(parent);
         },
         {102, 22}, kPaper},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Walks a copy of the list, because removing a view changes the list of subviews being
        // walked.
        for (auto s : std::vector<UIView::Ptr>(root->subviews())) s->removeFromSuperview();
        c.build(*root);
        const QRgb got = pixel(c.probe.x(), c.probe.y());
        EXPECT_TRUE(near(got, c.expected, 8)) << std::hex << got;
    }
}

// The mirrors together must draw what the one-pass renderer draws for the
// whole tree: random trees of plain views, labels, clipping, rounded and
// bordered views, transparency, shadows, transforms, hidden views and
// scrolled bounds.
TEST_F(QtViewHostTest, MirrorsDrawWhatTheRendererDraws) {
    // Fixed seeds make a failing tree come back on the next run, and the trace names its seed.
    // That holds for one toolchain: standard libraries may map the same generator to different
    // numbers.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // Both ends are included, so pick(0, 5) == 0 is true one time in six. Adding or moving a
        // call changes all the later choices of a seed.
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (auto s : std::vector<UIView::Ptr>(root->subviews())) s->removeFromSuperview();
        std::vector<UIView::Ptr> all{root};
        for (int i = 0; i < 18; ++i) {
            // The list starts with the root and grows with the new views, so a view may land in
            // any earlier one, a label or a hidden view included, and trees become deep as well as
            // wide.
            UIView::Ptr parent = all[pick(0, static_cast<int>(all.size()) - 1)];
            // Frames may begin left of or above their parent and may have no width or height, so
            // clipping and empty views come up without cases of their own.
            const CGRect frame = CGRectMake(pick(-20, 150), pick(-20, 90), pick(0, 90), pick(0, 60));
            UIView::Ptr v;
            if (pick(0, 5) == 0) {
                // Text may overflow its label by a few points.
                auto label = std::make_shared<UILabel>(CGRectMake(frame.origin.x, frame.origin.y, 90, pick(14, 30)));
                label->setText(std::string(pick(0, 1) ? "商户订单" : "桌号 12"));
                label->setFont(UIFont::systemFontOfSize(pick(10, 20)));
                v = label;
            } else {
                v = std::make_shared<UIView>(frame);
            }
            // Three in four views get a colour, and about half of those are see-through at 0.6,
            // which makes the painting order show in the mixed colours.
            if (pick(0, 3)) v->setBackgroundColor(UIColor::colorWithRed(pick(0, 255) / 255.0, pick(0, 255) / 255.0,
                                                                         pick(0, 255) / 255.0, pick(0, 1) ? 1.0 : 0.6));
            if (pick(0, 2) == 0) v->setClipsToBounds(true);
            if (pick(0, 4) == 0) v->layer()->setCornerRadius(pick(2, 12));
            if (pick(0, 4) == 0) {
                v->layer()->setBorderWidth(pick(1, 3));
                v->layer()->setBorderColor(UIColor::blackColor());
            }
            if (pick(0, 5) == 0) v->setAlpha(0.5);
            if (pick(0, 8) == 0) v->setHidden(true);
            // Only the origin changes, by up to 10 and 20 points; the size is kept so that the
            // view itself stays in place while its children shift.
            if (pick(0, 6) == 0) v->setBounds(CGRect{{double(pick(0, 10)), double(pick(0, 20))}, v->bounds().size});
            if (pick(0, 8) == 0) {
                v->layer()->setShadowColor(UIColor::blackColor());
                v->layer()->setShadowOpacity(0.4f);
                v->layer()->setShadowOffset(CGSizeMake(0, 2));
            }
            // One view in ten is turned by 0.1 to 0.6 radians or scaled by 0.5 to 1.5, with width
            // and height scaled independently.
            if (pick(0, 9) == 0)
                v->setTransform(pick(0, 1) ? CGAffineTransformMakeRotation(pick(1, 6) / 10.0)
                                           : CGAffineTransformMakeScale(pick(5, 15) / 10.0, pick(5, 15) / 10.0));
            parent->addSubview(v);
            all.push_back(v);
        }
        // The size is checked before the pixels are walked, so that reading the mirrors' picture
        // by the renderer's measures stays in range.
        const QImage mirrors = picture();
        auto rendered = UIRenderer::renderView(*root, 1.0, true);
        ASSERT_TRUE(rendered);
        const QImage expected = rendered->qImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(expected.size(), mirrors.size());
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (!near(mirrors.pixel(x, y), QColor(expected.pixel(x, y)), 6)) ++differing;
        EXPECT_LE(differing, 0) << root->recursiveDescription();

        // Then the tree changes; what the window shows (the widgets' painted
        // pixels, not a fresh rendering) must follow.
        QCoreApplication::processEvents();
        // Starting at index 1 leaves the root alone. The list also keeps views that were taken out
        // of the tree, so a later change may hit a detached view or one inside it; that must not
        // disturb what is shown.
        for (int i = 0; i < 10; ++i) {
            UIView::Ptr v = all[pick(1, static_cast<int>(all.size()) - 1)];
            switch (pick(0, 5)) {
            case 0: v->setBackgroundColor(UIColor::colorWithRed(pick(0, 255) / 255.0, 0.5, 0.2, 1)); break;
            case 1: v->setCenter(CGPointMake(pick(0, 200), pick(0, 120))); break;
            case 2: v->setHidden(!v->isHidden()); break;
            case 3: v->removeFromSuperview(); break;
            case 4:
                // An earlier round may have removed this view, which leaves it without a superview
                // to reorder it in.
                if (v->superview()) v->superview()->sendSubviewToBack(v.get());
                break;
            case 5:
                // Labels get new text, which can change how far the ink reaches. Other views
                // switch their opacity: 1 becomes 0.5, and anything below 1 goes back to 1.
                if (auto* label = dynamic_cast<UILabel*>(v.get())) label->setText(std::string("已接单"));
                else v->setAlpha(v->alpha() < 1 ? 1.0 : 0.5);
                break;
            }
        }
        // The ten changes are compared once, after a single sync, so changes that meet in one
        // frame (moved and hidden, removed and recoloured) are covered too.
        EXPECT_EQ(pixelsUnlikeRenderer(shownPicture()), 0) << "after changes:\n" << root->recursiveDescription();
    }
}

TEST_F(QtViewHostTest, RepaintsWhatChangesAndDropsMirrorsOfRemovedViews) {
    auto box = makeView(10, 10, 50, 50, UIColor::whiteColor());
    root->addSubview(box);
    EXPECT_TRUE(near(pixel(30, 30), Qt::white));
    // Read after pixel() has synced, since the new box has no mirror before that. The pointer is
    // kept to compare identity later.
    QWidget* mirror = host->mirrorOf(box.get());
    ASSERT_NE(mirror, nullptr);

    box->setBackgroundColor(UIColor::blackColor());
    EXPECT_TRUE(near(pixel(30, 30), Qt::black));
    EXPECT_EQ(host->mirrorOf(box.get()), mirror) << "the same widget is kept for the same view";

    box->setFrame(CGRectMake(100, 50, 50, 50));
    // A move has two halves: the old place must be painted over with paper and the new one filled.
    // A widget that repaints only where it arrives would fail the first check.
    EXPECT_TRUE(near(pixel(30, 30), kPaper));
    EXPECT_TRUE(near(pixel(120, 70), Qt::black));

    box->removeFromSuperview();
    EXPECT_TRUE(near(pixel(120, 70), kPaper));
    EXPECT_EQ(host->mirrorOf(box.get()), nullptr);
}

namespace {
// A row that draws a bar of its colour across its left half and counts how
// often it is drawn.
class CountingRow : public UIView {
public:
    using UIView::UIView;
    // Rises for whoever draws the row, UIRenderer as well as the host, so a test compares counts
    // taken just before and just after the step it is about.
    int draws = 0;
    UIColorPtr bar = UIColor::blueColor();
    void drawRect(const CGRect& rect) override {
        ++draws;
        // The bar is measured from the given rectangle, so it is right only when that is the whole
        // row: for 200 x 18 it covers x 4 to 104 and y 4 to 14.
        CGContext* ctx = UIGraphicsGetCurrentContext();
        ctx->setFillColor(bar);
        ctx->fillRect(CGRectMake(rect.origin.x + 4, rect.origin.y + 4, rect.size.width / 2, rect.size.height - 8));
    }
};
} // namespace

// Scrolling moves the rows' mirrors: what they drew is shown again at their
// new place without drawing the rows again, and a row that changes after
// that (its drawing, a label's text, its opacity) shows its new look.
TEST_F(QtViewHostTest, AScrolledListShowsItsRowsWithoutDrawingThemAgain) {
    // Every row shows at first; scrolling takes some out of sight and back.
    auto list = makeView(0, 10, 200, 110, UIColor::whiteColor());
    list->setClipsToBounds(true);
    root->addSubview(list);
    std::vector<std::shared_ptr<CountingRow>> rows;
    std::vector<std::shared_ptr<UILabel>> labels;
    for (int i = 0; i < 6; ++i) {
        // Six rows of 18 points make 108, which fits the list's height of 110, so the first frame
        // draws all of them and later counts start from a row that has been drawn.
        auto row = std::make_shared<CountingRow>(CGRectMake(0, i * 18.0, 200, 18));
        row->setBackgroundColor(UIColor::colorWithWhite(i % 2 ? 0.9 : 1.0, 1));
        auto label = std::make_shared<UILabel>(CGRectMake(110, 2, 80, 14));
        label->setFont(UIFont::systemFontOfSize(12));
        label->setText("桌号 " + std::to_string(i + 1));
        row->addSubview(label);
        list->addSubview(row);
        rows.push_back(row);
        labels.push_back(label);
    }
    auto drawsOfRows = [&] {
        std::vector<int> d;
        for (const auto& r : rows) d.push_back(r->draws);
        return d;
    };
    EXPECT_EQ(pixelsUnlikeRenderer(shownPicture()), 0);

    // The renderer draws the rows too: counts are taken around the host's
    // frames only. A move by whole pixels shows what was drawn; a move to a
    // place between pixels draws again (the edges fall differently).
    double last = 0;
    // The steps are 3, 17, 40, -60, 17.5 and -14.5 points, so the last two are expected to draw
    // again, even though the last one ends at a whole number. At 60 the first three rows are out
    // of sight; going back to 0 must show them without drawing.
    for (const double y : {3.0, 20.0, 60.0, 0.0, 17.5, 3.0}) {
        SCOPED_TRACE("scrolled to " + std::to_string(y));
        const double moved = y - last;
        last = y;
        list->setBounds(CGRectMake(0, y, 200, 110));
        // Counts are compared between this line and the host's frame. The renderer's comparison
        // has to stay below them, as it raises the counts itself.
        const std::vector<int> before = drawsOfRows();
        const QImage shown = shownPicture();
        if (moved == std::round(moved)) EXPECT_EQ(drawsOfRows(), before) << "a row that only moved was drawn again";
        else EXPECT_NE(drawsOfRows(), before);
        EXPECT_EQ(pixelsUnlikeRenderer(shown), 0);
    }

    // Changes after a scroll show.
    list->setBounds(CGRectMake(0, 2, 200, 110));
    // Brings the last scroll to the screen first, so that the draws counted below come from the
    // changes and not from the move.
    shownPicture();
    rows[1]->bar = UIColor::redColor();
    // The bar's colour is a plain field that the view does not watch; without this call nothing
    // would tell the host that the row looks different.
    rows[1]->setNeedsDisplay();
    labels[2]->setText(std::string("已接单"));
    rows[3]->setAlpha(0.5);
    std::vector<int> before = drawsOfRows();
    QImage shown = shownPicture();
    // Exactly one more draw for the changed row, and none for a row that was not touched: neither
    // a missed repaint nor a repaint of the whole list passes.
    EXPECT_EQ(rows[1]->draws, before[1] + 1);
    EXPECT_EQ(rows[0]->draws, before[0]);
    EXPECT_EQ(pixelsUnlikeRenderer(shown), 0);
    // The middle of the second row: the list's top at 10, one row of 18, half a row of 9, less the
    // scroll of 2, gives y 35. At x 20 it lies inside the bar.
    EXPECT_TRUE(near(shown.pixel(20, 10 + 18 + 9 - 2), Qt::red));
}

TEST_F(QtViewHostTest, DrawsAnimationsWhereTheClockHasThem) {
    auto box = makeView(0, 40, 20, 20, UIColor::blackColor());
    auto fading = makeView(150, 80, 40, 30, UIColor::whiteColor());
    // A line drawn by a sublayer, growing from left to right.
    auto ring = makeView(20, 90, 100, 20);
    // The line is a layer without a view of its own, so it gets no mirror; it must be drawn, and
    // kept moving, by the mirror of the view that holds it.
    auto line = CAShapeLayer::layer();
    line->setFrame(CGRectMake(0, 0, 100, 20));
    auto path = UIBezierPath::bezierPath();
    path->moveToPoint(CGPointMake(0, 10));
    path->addLineToPoint(CGPointMake(100, 10));
    line->setPath(path);
    line->setStrokeColor(UIColor::blackColor());
    line->setLineWidth(6);
    ring->layer()->addSublayer(line);
    root->addSubview(box);
    root->addSubview(fading);
    root->addSubview(ring);
    // Puts the starting state on the screen, so the frames that follow have to replace pixels
    // already painted.
    shownPicture();
    auto grow = CABasicAnimation::animationWithKeyPath("strokeEnd");
    grow->fromValue = 0.0;
    grow->toValue = 1.0;
    grow->duration = 1.0;
    grow->timingFunction = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear);
    line->addAnimation(grow, "grow");
    // The frame, colour and alpha changed in the block are animated over a second. The linear
    // curve makes the values at half time plain: x goes from 0 to 100, so the box is then at 50 to
    // 70.
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear, [&] {
        box->setFrame(CGRectMake(100, 40, 20, 20));
        fading->setBackgroundColor(UIColor::blackColor());
        fading->setAlpha(0.2);
    });
    EXPECT_EQ(box->frame().origin.x, 100) << "the model changes at once";
    // No time has passed since the block ran, so the box still shows at x 0 to 20 although its
    // frame already says 100.
    QImage shown = shownPicture();
    EXPECT_TRUE(near(shown.pixel(10, 50), Qt::black)) << "drawn where it started";
    EXPECT_TRUE(near(shown.pixel(170, 95), Qt::white));

    testenv::advance(0.5);
    shown = shownPicture();
    EXPECT_TRUE(near(shown.pixel(60, 50), Qt::black)) << "half way at half time";
    EXPECT_TRUE(near(shown.pixel(10, 50), kPaper));
    // Half way the view is mid grey at an alpha of 0.6, which over paper gives a red of about 176.
    // That is far from both white and paper, while a view stuck at either end of one of the two
    // would also be caught by the renderer's comparison below.
    EXPECT_FALSE(near(shown.pixel(170, 95), Qt::white, 20)) << "colour and alpha on their way";
    EXPECT_FALSE(near(shown.pixel(170, 95), kPaper, 20));
    // At half time the line reaches from x 20 to 70 in the window, at y 90 + 10. So 40 is inked
    // and 100 is not.
    EXPECT_TRUE(near(shown.pixel(40, 100), Qt::black)) << "the line's first half is drawn";
    EXPECT_TRUE(near(shown.pixel(100, 100), kPaper)) << "its second half is not yet";
    EXPECT_EQ(pixelsUnlikeRenderer(shown), 0);

    // 1.1 s in all, past the end of both animations: the box stands at 100 to 120 and the line
    // runs its full length to 120.
    testenv::advance(0.6);
    shown = shownPicture();
    EXPECT_TRUE(near(shown.pixel(110, 50), Qt::black));
    EXPECT_TRUE(near(shown.pixel(60, 50), kPaper));
    EXPECT_TRUE(near(shown.pixel(100, 100), Qt::black));
    EXPECT_EQ(pixelsUnlikeRenderer(shown), 0) << "the end state";
}

TEST_F(QtViewHostTest, TheStatusBarFollowsTheApplicationsStyle) {
    root->setBackgroundColor(UIColor::colorWithWhite(0.5, 1));
    // Counts very dark and very light pixels in the top 20 rows. The root's grey of 0.5 lies
    // between the limits of 60 and 200, so the background adds to neither, and whatever is counted
    // was drawn by the status bar.
    auto inkIn = [&](const QImage& img) {
        int dark = 0, light = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < img.width(); ++x) {
                const int g = qGray(img.pixel(x, y));
                dark += g < 60;
                light += g > 200;
            }
        return std::make_pair(dark, light);
    };
    EXPECT_EQ(inkIn(picture()), std::make_pair(0, 0)) << "off unless asked for";

    host->setShowsStatusBar(true);
    UIApplication& app = UIApplication::sharedApplication();
    app.setStatusBarStyle(UIStatusBarStyle::Default);
    auto [dark, light] = inkIn(picture());
    EXPECT_GT(dark, 20);
    EXPECT_EQ(light, 0);

    app.setStatusBarStyle(UIStatusBarStyle::LightContent);
    std::tie(dark, light) = inkIn(picture());
    EXPECT_EQ(dark, 0);
    EXPECT_GT(light, 20);

    app.setStatusBarHidden(true);
    EXPECT_EQ(inkIn(picture()), std::make_pair(0, 0));
}

// ---- touches -------------------------------------------------------------------------------

TEST_F(QtViewHostTest, MouseClicksBecomeTouchesOnTheViewUnderThePointer) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(20, 20, 100, 40));
    button->setTitle(std::string("确定"), UIControlStateNormal);
    root->addSubview(button);
    int upInside = 0, upOutside = 0;
    // The counters are captured by reference, and both are needed: a release far away must not
    // just fail to tap, it must be reported as outside.
    button->addAction([&](UIControl&) { ++upInside; }, UIControlEventTouchUpInside);
    button->addAction([&](UIControl&) { ++upOutside; }, UIControlEventTouchUpOutside);
    host->syncNow();

    click(QPointF(70, 40));
    EXPECT_EQ(upInside, 1);

    click(QPointF(150, 100));
    EXPECT_EQ(upInside, 1) << "a click beside the button is not a tap on it";

    // Pressed on the button, dragged far away and released there.
    mouse(QEvent::MouseButtonPress, QPointF(70, 40));
    // The button ends at x 120 and y 60, so the release is 70 points to its right and 55 below.
    // The touch still belongs to the button, where it began.
    testenv::advance(0.05);
    mouse(QEvent::MouseMove, QPointF(190, 115));
    mouse(QEvent::MouseButtonRelease, QPointF(190, 115));
    testenv::runUntilIdle();
    EXPECT_EQ(upInside, 1);
    EXPECT_EQ(upOutside, 1);
}

// The second press of a double click goes only to the view the first press
// went to, while it is still the same view in the same place; a press that
// is no second press (too late, too far) is a tap of its own. The presses
// carry the window system's times (ms), as the program's do.
TEST_F(QtViewHostTest, TheSecondPressOfADoubleClickGoesOnlyToTheViewOfTheFirst) {
    // The interval is the platform's own setting, so the late cases are built from it. The check
    // above 100 makes sure that the 60 ms used for quick presses lies inside it.
    const quint64 interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    ASSERT_GT(interval, 100u);
    // Holds the buttons strongly, so one that a case takes out of the tree lives on and its taps
    // can still be counted.
    struct Views {
        std::shared_ptr<UIView> cell;     // holds `first`, as a table cell holds its buttons
        std::shared_ptr<UIButton> first;  // under the first press
        std::shared_ptr<UIButton> other;  // not shown until a case puts it somewhere
    };
    struct Case {
        const char* name;
        std::function<void(Views&)> between;  // what changes after the first click
        QEvent::Type second;                  // how the second press comes
        quint64 after;                        // ms from the first press to the second
        QPointF at;                           // where the second press lands
        int firstTaps, otherTaps;
    };
    const QPointF there(70, 40);
    const auto nothing = [](Views&) {};
    // Adding puts the button on top of what the container already holds; a case that wants it
    // underneath has to send it back itself.
    const auto putOther = [](Views& v, const CGRect& frame, UIView& in) {
        v.other->setFrame(frame);
        in.addSubview(v.other);
    };
    // The expected taps include the first click. So 1 and 0 mean that the second press reached
    // nobody, 2 and 0 that it tapped the first button again, and 1 and 1 that it was a tap on the
    // other one.
    const std::vector<Case> cases = {
        {"stays: Qt's double click", nothing, QEvent::MouseButtonDblClick, 60, there, 2, 0},
        {"stays: a plain press 60 ms later", nothing, QEvent::MouseButtonPress, 60, there, 2, 0},
        {"stays: 4 points beside", nothing, QEvent::MouseButtonPress, 60, there + QPointF(3, 2), 2, 0},
        {"replaced by another control in its place",
         [&](Views& v) {
             v.first->removeFromSuperview();
             putOther(v, CGRectMake(20, 20, 100, 40), *v.cell);
         },
         QEvent::MouseButtonDblClick, 60, there, 1, 0},
        {"replaced, the second press as a plain press",
         [&](Views& v) {
             v.first->removeFromSuperview();
             putOther(v, CGRectMake(20, 20, 100, 40), *v.cell);
         },
         QEvent::MouseButtonPress, 60, there, 1, 0},
        {"hidden over another control",
         [&](Views& v) {
             putOther(v, CGRectMake(20, 20, 100, 40), *v.cell);
             v.cell->sendSubviewToBack(v.other.get());
             v.first->setHidden(true);
         },
         QEvent::MouseButtonDblClick, 60, there, 1, 0},
        {"moved away, another control in its place",
         [&](Views& v) {
             // The first button now covers y 70 to 110, clear of the press at y 40. It gets no
             // second tap there, and the button that took its place gets none either.
             v.first->setFrame(CGRectMake(20, 70, 100, 40));
             putOther(v, CGRectMake(20, 20, 100, 40), *v.cell);
         },
         QEvent::MouseButtonDblClick, 60, there, 1, 0},
        {"the same button re-titled with another action (入座 becomes 离店)",
         [&](Views& v) {
             v.first->setTitle(std::string("离店"), UIControlStateNormal);
             // Passing no target drops the actions the button had, its counter among them. The new
             // action counts on the other button's tag, so a press wrongly let through shows up as
             // a tap of the other. The plain pointer is good because Views holds that button.
             v.first->removeTarget(nullptr);
             v.first->addAction([o = v.other.get()](UIControl&) { o->setTag(o->tag() + 1); }, UIControlEventTouchUpInside);
         },
         QEvent::MouseButtonDblClick, 60, there, 1, 0},
        {"the same button re-titled, its action kept",
         [&](Views& v) { v.first->setTitle(std::string("离店"), UIControlStateNormal); }, QEvent::MouseButtonPress, 60,
         there, 1, 0},
        {"its cell gone back to the reuse pool and shown again",
         [&](Views& v) {
             // The same objects end up in the same place, yet the press is dropped: leaving the
             // tree in between is what counts, as a reused cell may now stand for something else.
             v.cell->removeFromSuperview();
             root->addSubview(v.cell);
         },
         QEvent::MouseButtonDblClick, 60, there, 1, 0},
        {"a new screen over it with a control in the same place",
         [&](Views& v) {
             // The new screen covers the whole root, so the first button is still in the tree and
             // unchanged but no longer under the pointer.
             auto screen = makeView(0, 0, 200, 120, color(kPaper));
             putOther(v, CGRectMake(20, 20, 100, 40), *screen);
             root->addSubview(screen);
         },
         QEvent::MouseButtonPress, 60, there, 1, 0},
        {"replaced, but past the double-click interval: a tap of its own",
         [&](Views& v) {
             v.first->removeFromSuperview();
             putOther(v, CGRectMake(20, 20, 100, 40), *v.cell);
         },
         QEvent::MouseButtonPress, interval + 1, there, 1, 1},
        {"two slow clicks on a control that stays", nothing, QEvent::MouseButtonPress, interval + 1, there, 2, 0},
        {"a quick press 40 points away on another control",
         [&](Views& v) { putOther(v, CGRectMake(20, 75, 100, 40), *v.cell); }, QEvent::MouseButtonPress, 60,
         there + QPointF(0, 40), 1, 1},
    };

    // In milliseconds, and well away from 0, which stands for an event without a time.
    quint64 clock = 100000;
    // Unlike the fixture's mouse helper this stamps each event, since the double-click rule goes
    // by the events' own times and not by the test clock.
    auto send = [&](QEvent::Type type, const QPointF& at, quint64 ms) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, host->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        e.setTimestamp(ms);
        QCoreApplication::sendEvent(host.get(), &e);
        testenv::runUntilIdle();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& v : std::vector<std::shared_ptr<UIView>>(root->subviews())) v->removeFromSuperview();
        Views v;
        v.cell = makeView(0, 0, 200, 120);
        root->addSubview(v.cell);
        v.first = UIButton::buttonWithType(UIButtonType::Custom);
        v.first->setFrame(CGRectMake(20, 20, 100, 40));
        v.first->setTitle(std::string("入座"), UIControlStateNormal);
        v.cell->addSubview(v.first);
        v.other = UIButton::buttonWithType(UIButtonType::Custom);
        int firstTaps = 0;
        // The first button counts in a local variable and the other on its own tag, so that a case
        // can also let a different button count as the other.
        v.first->addAction([&](UIControl&) { ++firstTaps; }, UIControlEventTouchUpInside);
        v.other->addAction([&](UIControl& b) { b.setTag(b.tag() + 1); }, UIControlEventTouchUpInside);
        host->syncNow();

        clock += 10000;  // long after the case before
        send(QEvent::MouseButtonPress, there, clock);
        send(QEvent::MouseButtonRelease, there, clock + 30);
        EXPECT_EQ(firstTaps, 1);
        // The change happens between the two clicks and is synced, so the host meets the second
        // press with the new tree already shown.
        c.between(v);
        host->syncNow();
        send(c.second, c.at, clock + c.after);
        // The move and the release belong to the second press: when that was dropped, they too
        // must reach nobody, and must not start a touch half way.
        send(QEvent::MouseMove, c.at, clock + c.after + 10);
        send(QEvent::MouseButtonRelease, c.at, clock + c.after + 30);
        EXPECT_EQ(firstTaps, c.firstTaps);
        EXPECT_EQ(v.other->tag(), c.otherTaps);
        // What comes next is a tap again.
        clock += 10000;
        // A dropped press must not leave the host ignoring input. The two counts are added
        // because, depending on the case, either button may lie at this place now; one more tap in
        // total is expected.
        send(QEvent::MouseButtonPress, c.at, clock);
        send(QEvent::MouseButtonRelease, c.at, clock + 30);
        EXPECT_EQ(firstTaps + v.other->tag(), c.firstTaps + c.otherTaps + 1) << "a later click";
    }
}

// A press hurried after a dropped second press (a third click) is dropped
// too; presses made without a time (0) count as quick only when Qt says
// they are a double click; a press after a drag is a tap of its own.
TEST_F(QtViewHostTest, AThirdQuickPressFollowsTheFirstAndUntimedPressesAreTapsOfTheirOwn) {
    // Puts a new button at the same place each time and counts into the caller's variable, which
    // is captured by reference and so has to outlive the button.
    auto make = [&](const char* title, int& taps) {
        auto b = UIButton::buttonWithType(UIButtonType::Custom);
        b->setFrame(CGRectMake(20, 20, 100, 40));
        b->setTitle(std::string(title), UIControlStateNormal);
        b->addAction([&taps](UIControl&) { ++taps; }, UIControlEventTouchUpInside);
        root->addSubview(b);
        host->syncNow();
        return b;
    };
    auto send = [&](QEvent::Type type, quint64 ms) {
        const QPointF at(70, 40);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, host->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        e.setTimestamp(ms);
        QCoreApplication::sendEvent(host.get(), &e);
        testenv::runUntilIdle();
    };
    int a = 0, b = 0, c = 0;
    auto first = make("入座", a);
    send(QEvent::MouseButtonPress, 5000);
    send(QEvent::MouseButtonRelease, 5030);
    first->removeFromSuperview();
    auto second = make("离店", b);
    // Comes 100 ms after the first press, when the button of that press is gone. The new one lies
    // under the pointer but must not be tapped.
    send(QEvent::MouseButtonDblClick, 5100);
    send(QEvent::MouseButtonRelease, 5130);
    send(QEvent::MouseButtonPress, 5300);  // 200 ms after the second press, 300 after the first
    send(QEvent::MouseButtonRelease, 5330);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0) << "the third press of a quick run belongs to the first view too";

    // Without times: plain presses are taps of their own...
    second->removeFromSuperview();
    auto third = make("确定", c);
    // Both presses carry 0, which looks like no time at all between them. Taking that for a quick
    // run would lose the tap on the second of the two buttons.
    send(QEvent::MouseButtonPress, 0);
    send(QEvent::MouseButtonRelease, 0);
    third->removeFromSuperview();
    int d = 0;
    auto fourth = make("取消", d);
    send(QEvent::MouseButtonPress, 0);
    send(QEvent::MouseButtonRelease, 0);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(d, 1);
    // ...and Qt's double click is a second press.
    fourth->removeFromSuperview();
    int e = 0;
    auto fifth = make("保存", e);
    // Here the event's type alone marks it as the second press of a pair. The press before it went
    // to a button that has been removed, so this one is dropped.
    send(QEvent::MouseButtonDblClick, 0);
    send(QEvent::MouseButtonRelease, 0);
    EXPECT_EQ(e, 0);

    // A drag is no click: a quick press after it, where it began, is a tap
    // of its own.
    fifth->removeFromSuperview();
    int f = 0, g = 0;
    auto dragged = make("入座", f);
    send(QEvent::MouseButtonPress, 9000);
    {
        // Sixty points below the press and outside the button, which ends at y 60. As in Qt's own
        // moves, no button changes and the left one is held.
        const QPointF away(70, 100);
        QMouseEvent move(QEvent::MouseMove, away, host->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        move.setTimestamp(9050);
        QCoreApplication::sendEvent(host.get(), &move);
    }
    send(QEvent::MouseButtonRelease, 9100);
    dragged->removeFromSuperview();
    make("离店", g);
    // Only 200 ms after the drag's press and in the same place, so time and distance alone would
    // make it a second press; the movement in between is what rules that out.
    send(QEvent::MouseButtonPress, 9200);
    send(QEvent::MouseButtonRelease, 9230);
    EXPECT_EQ(g, 1) << "the drag's own button got " << f;
}

TEST_F(QtViewHostTest, TheWheelScrollsTheInnermostScrollViewThatCanMove) {
    auto outer = std::make_shared<UIScrollView>(CGRectMake(0, 0, 200, 120));
    // The outer view can scroll by 400 - 120 = 280 points and the inner one by 120 - 80 = 40, so
    // the inner one is soon at its end.
    outer->setContentSize(CGSizeMake(200, 400));
    auto inner = std::make_shared<UIScrollView>(CGRectMake(20, 20, 160, 80));
    inner->setContentSize(CGSizeMake(160, 120));
    outer->addSubview(inner);
    auto row = makeView(0, 0, 160, 30, UIColor::whiteColor());
    inner->addSubview(row);
    root->addSubview(outer);
    host->syncNow();

    // An angle of 120 is one notch. When a pixel distance is given as well, the expectations below
    // follow the pixels: -25 with an angle of -120 scrolls by 25.
    auto wheel = [&](const QPointF& at, const QPoint& pixels, const QPoint& angle) {
        QWheelEvent e(at, host->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(host.get(), &e);
    };
    // One notch towards the user over the row: the inner content moves up.
    wheel(QPointF(100, 40), QPoint(), QPoint(0, -120));
    // 40 is also as far as the inner view can go, so this alone does not fix the length of a
    // notch; the sideways turn below, with 320 points of room, does.
    EXPECT_EQ(inner->contentOffset().y, 40);
    EXPECT_EQ(outer->contentOffset().y, 0);

    // The inner one is at its end (content 120, view 80): the next turn, in
    // a touchpad's pixels, goes to the enclosing scroll view.
    wheel(QPointF(100, 40), QPoint(0, -25), QPoint(0, -120));
    EXPECT_EQ(inner->contentOffset().y, 40);
    EXPECT_EQ(outer->contentOffset().y, 25);

    // Away from the user, beside the inner one: back to the start, no further.
    wheel(QPointF(10, 10), QPoint(), QPoint(0, 120));
    // The pointer is outside the inner view, which begins at (20, 20). The outer one has 25 points
    // to go back, less than a notch, and must stop at 0.
    EXPECT_EQ(outer->contentOffset().y, 0);
    EXPECT_EQ(inner->contentOffset().y, 40);

    // With shift held the wheel scrolls sideways.
    inner->setContentSize(CGSizeMake(480, 120));
    QWheelEvent sideways(QPointF(100, 40), host->mapToGlobal(QPointF(100, 40)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(host.get(), &sideways);
    EXPECT_EQ(inner->contentOffset().x, 40);
    EXPECT_EQ(inner->contentOffset().y, 40);
}

TEST_F(QtViewHostTest, AMouseDragScrollsInsteadOfTappingTheRowUnderIt) {
    auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, 0, 200, 120));
    scroll->setContentSize(CGSizeMake(200, 1000));
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 80, 200, 40));
    int taps = 0;
    button->addAction([&](UIControl&) { ++taps; }, UIControlEventTouchUpInside);
    scroll->addSubview(button);
    root->addSubview(scroll);
    host->syncNow();
    QWidget* mirror = host->mirrorOf(button.get());
    ASSERT_NE(mirror, nullptr);
    const int startY = mirror->y();

    mouse(QEvent::MouseButtonPress, QPointF(100, 100));
    // Sixteen moves of 5 points, 80 in all counting from the press at y 100, which lies on the
    // button at y 80 to 120.
    for (int y = 95; y >= 20; y -= 5) {
        testenv::advance(0.016);
        mouse(QEvent::MouseMove, QPointF(100, y));
    }
    // The pointer rests before the release, so the drag does not end in a throw. The two seconds
    // after it let whatever still moves come to a stop.
    testenv::advance(0.3);
    mouse(QEvent::MouseButtonRelease, QPointF(100, 20));
    testenv::advance(2);
    // Asks for only half of the 80 points dragged, as a scroll view may use up the first few to
    // decide that this is a drag.
    EXPECT_GT(scroll->contentOffset().y, 40);
    EXPECT_EQ(taps, 0);
    ASSERT_NE(mirror, nullptr);
    host->syncNow();
    EXPECT_EQ(host->mirrorOf(button.get()), mirror);
    // The offset may be a fraction while widgets sit on whole pixels, so the mirror lies at the
    // rounded-down place.
    EXPECT_EQ(mirror->y(), static_cast<int>(std::floor(startY - scroll->contentOffset().y))) << "moved with the content";
}

// ---- picker wheels ---------------------------------------------------------------------------

// Two wheels of 60 rows ("5" to "300" on the left, 1 to 60 on the right), 40
// points high, each row a label of its own (so the pointer lands on a
// subview of the picker); remembers what the picker told it.
class TwoWheels : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    int numberOfComponentsInPickerView(UIPickerView&) override { return 2; }
    int pickerViewNumberOfRowsInComponent(UIPickerView&, int) override { return 60; }
    double pickerViewRowHeightForComponent(UIPickerView&, int) override { return 40; }
    std::shared_ptr<UIView> pickerViewViewForRow(UIPickerView&, int row, int component,
                                                const std::shared_ptr<UIView>& reusing) override {
        // The view offered for reuse may be missing, in which case the cast gives null and a new
        // label is made. A reused one still carries another row's text, so the text is set either
        // way.
        auto label = std::dynamic_pointer_cast<UILabel>(reusing);
        if (!label) label = std::make_shared<UILabel>();
        label->setText(std::to_string(component == 0 ? (row + 1) * 5 : row + 1));
        // Labels take no touches by default; this makes the label, and not the picker behind it,
        // the view that is hit.
        label->setUserInteractionEnabled(true);
        return label;
    }
    void pickerViewDidSelectRow(UIPickerView&, int row, int component) override {
        // Written as wheel:row, both counted from 0, so "1:2" is the third row of the right wheel.
        told.push_back(std::to_string(component) + ":" + std::to_string(row));
    }
    std::vector<std::string> told;
};

class QtPickerWheelTest : public QtViewHostTest {
protected:
    void SetUp() override {
        // The base fixture has to run first, since it makes the root and the host used below.
        QtViewHostTest::SetUp();
        // The picker lies in a scroll view that can move either way.
        outer = std::make_shared<UIScrollView>(CGRectMake(0, 0, 200, 120));
        outer->setContentSize(CGSizeMake(200, 400));
        // Starting at 40 lets the scroll view move back by 40 and on by 240, so a turn that leaks
        // out of the picker shows in either direction. It also brings the picker, at y 40 of the
        // content, to the window's top.
        outer->setContentOffset(CGPointMake(0, 40));
        picker = std::make_shared<UIPickerView>(CGRectMake(0, 40, 200, 120));
        picker->setDataSource(&wheels);
        picker->setDelegate(&wheels);
        outer->addSubview(picker);
        root->addSubview(outer);
        host->syncNow();
    }
    void TearDown() override {
        root->removeFromSuperview();
        picker.reset();
        outer.reset();
        QtViewHostTest::TearDown();
    }
    // A wheel event delivered as the window system does: to the widget under
    // the pointer (the mirrors let it through to the host).
    void wheel(const QPointF& at, const QPoint& pixels, const QPoint& angle) {
        // childAt finds the innermost widget there, or none over bare ground, where the host
        // itself is the target. The position has to be in that widget's own coordinates. Syncing
        // at the end moves the mirrors, so the next event finds the right one.
        QWidget* target = host->childAt(at.toPoint());
        if (!target) target = host.get();
        const QPointF local = target->mapFrom(host.get(), at);
        QWheelEvent e(local, host->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(target, &e);
        testenv::runUntilIdle();
        host->syncNow();
    }
    int row(int component) const { return picker->selectedRowInComponent(component); }

    TwoWheels wheels;
    std::shared_ptr<UIScrollView> outer;
    std::shared_ptr<UIPickerView> picker;
};

TEST_F(QtPickerWheelTest, TheMouseWheelTurnsTheWheelUnderThePointerARowPerNotch) {
    // The picker shows at y 0-120 of the window (the scroll view is moved by 40).
    const QPointF left(50, 60), right(150, 60);

    // The rows are those expected after the event has been sent the given number of times.
    struct Turn {
        const char* what;
        QPointF at;
        QPoint pixels, angle;
        int times;
        int leftRow, rightRow;
    };
    // The turns build on each other and their order matters. Two events of 40 leave 80 of a
    // notch's 120 waiting and the third completes it; likewise 30 points wait until 10 more make a
    // row's 40.
    const Turn turns[] = {
        {"a notch towards the user: the next row", left, {}, {0, -120}, 1, 1, 0},
        {"three more notches", left, {}, {0, -120}, 3, 4, 0},
        {"a notch away: back a row", left, {}, {0, 120}, 1, 3, 0},
        {"over the right wheel only that one turns", right, {}, {0, -240}, 1, 3, 2},
        {"a fine wheel's two thirds of a notch turn nothing yet", left, {}, {0, -40}, 2, 3, 2},
        {"its third third makes the row", left, {}, {0, -40}, 1, 4, 2},
        {"a touchpad's 30 points are less than a row", right, {0, -30}, {0, -90}, 1, 4, 2},
        {"its next 10 make the row's 40", right, {0, -10}, {0, -30}, 1, 4, 3},
    };
    for (const auto& t : turns) {
        for (int i = 0; i < t.times; ++i) wheel(t.at, t.pixels, t.angle);
        EXPECT_EQ(row(0), t.leftRow) << t.what;
        EXPECT_EQ(row(1), t.rightRow) << t.what;
    }
    // One event of two notches reports only the row it ends on, 1:2, while three single notches
    // report three rows. Turns too small for a row report nothing.
    EXPECT_EQ(wheels.told, (std::vector<std::string>{"0:1", "0:2", "0:3", "0:4", "0:3", "1:2", "0:4", "1:3"}))
        << "the delegate hears each row the wheel stops on";
    EXPECT_EQ(outer->contentOffset().y, 40) << "the enclosing scroll view stayed";
    // The picker is 120 high and a row 40, so the middle row begins at (120 - 40) / 2 = 40.
    EXPECT_EQ(picker->viewForRow(4, 0)->frame().origin.y, 40) << "the chosen row is drawn in the middle";
}

TEST_F(QtPickerWheelTest, AtItsEndTheWheelPassesTheTurnOnToTheScrollViewAround) {
    const QPointF left(50, 60);
    // One row from the top, so that the first notch is used by the wheel and the second finds
    // nothing left to turn.
    picker->selectRow(1, 0, false);
    wheel(left, {}, QPoint(0, 120));
    EXPECT_EQ(row(0), 0);
    EXPECT_EQ(outer->contentOffset().y, 40);
    // At the first row: the next notch away moves the content around instead.
    wheel(left, {}, QPoint(0, 120));
    EXPECT_EQ(row(0), 0);
    // The notch moves the scroll view by 40, which takes it from 40 exactly to its start.
    EXPECT_EQ(outer->contentOffset().y, 0);

    // Many notches at once stop at the last row.
    wheel(left, {}, QPoint(0, -120 * 100));
    // A hundred notches come in one event, but from row 0 there are only 59 rows to go; the rest
    // must not carry the wheel past its end.
    EXPECT_EQ(row(0), 59);
    // The view found for the last row is checked as well as its number: row 59 of the left wheel
    // reads (59 + 1) * 5 = 300.
    auto* last = dynamic_cast<UILabel*>(picker->viewForRow(59, 0).get());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), std::string("300"));
}

TEST_F(QtPickerWheelTest, AMouseDragTurnsTheWheelByWholeRows) {
    // A scroll view around would take a vertical drag for itself, as on the
    // phone; the pickers of the app lie in panels that do not scroll.
    outer->setScrollEnabled(false);
    // Dragged up by two and a bit rows, resting before the button is let go.
    mouse(QEvent::MouseButtonPress, QPointF(50, 100));
    // From y 100 to 10 is 90 points, or 2.25 rows of 40. With the rest before the release the
    // wheel is not thrown and settles on the nearest whole row, 2.
    for (int y = 95; y >= 10; y -= 5) {
        testenv::advance(0.016);
        mouse(QEvent::MouseMove, QPointF(50, y));
    }
    testenv::advance(0.3);
    mouse(QEvent::MouseButtonRelease, QPointF(50, 10));
    testenv::runUntilIdle();
    EXPECT_EQ(row(0), 2);
    EXPECT_EQ(row(1), 0);

    // Down again by one row on the right wheel.
    mouse(QEvent::MouseButtonPress, QPointF(150, 40));
    // Dragging down by 40 points asks for the row before, and at row 0 there is none.
    for (int y = 45; y <= 80; y += 5) {
        testenv::advance(0.016);
        mouse(QEvent::MouseMove, QPointF(150, y));
    }
    mouse(QEvent::MouseButtonRelease, QPointF(150, 80));
    testenv::runUntilIdle();
    EXPECT_EQ(row(1), 0) << "the right wheel cannot go above its first row";
    // Gives the wheel rows above to move to, so the same drag now leads from 5 to 4. Setting the
    // row from code is not reported: the list below holds no "1:5".
    picker->selectRow(5, 1, false);
    mouse(QEvent::MouseButtonPress, QPointF(150, 40));
    for (int y = 45; y <= 80; y += 5) {
        testenv::advance(0.016);
        mouse(QEvent::MouseMove, QPointF(150, y));
    }
    mouse(QEvent::MouseButtonRelease, QPointF(150, 80));
    testenv::runUntilIdle();
    EXPECT_EQ(row(1), 4);
    EXPECT_EQ(wheels.told, (std::vector<std::string>{"0:2", "1:4"}));
}

// ---- text input ------------------------------------------------------------------------------

// Refuses digits; remembers every change it was asked about.
class NoDigits : public UITextFieldDelegate, public UITextViewDelegate {
public:
    // The range says which part of the text before the change would be replaced: length 0 is an
    // insertion, and an empty new text is a deletion.
    struct Change {
        NSRange range;
        std::string text;
    };
    bool allows(const NSRange& r, const std::string& s) {
        // Noted before the verdict, so refused changes are remembered too and a test can see that
        // the delegate was asked. An empty text holds no digit, so deletions pass.
        changes.push_back({r, s});
        return s.find_first_of("0123456789") == std::string::npos;
    }
    bool textFieldShouldChangeCharacters(UITextField&, NSRange r, const std::string& s) override { return allows(r, s); }
    bool textViewShouldChangeText(UITextView&, NSRange r, const std::string& s) override { return allows(r, s); }
    std::vector<Change> changes;
};

TEST_F(QtViewHostTest, TypingInAFieldGoesThroughItsDelegate) {
    auto field = std::make_shared<UITextField>(CGRectMake(10, 10, 180, 30));
    field->setFont(UIFont::systemFontOfSize(16));
    NoDigits filter;
    field->setDelegate(&filter);
    root->addSubview(field);
    host->syncNow();
    // The Qt input exists only while a field edits, so the pointer is fetched anew after the sync
    // that follows the click.
    EXPECT_EQ(host->lineEdit(), nullptr) << "no Qt input until the field edits";

    click(QPointF(100, 25));
    ASSERT_TRUE(field->isFirstResponder());
    host->syncNow();
    QLineEdit* input = host->lineEdit();
    ASSERT_NE(input, nullptr);
    // Tells the field to leave its text to the input laid over it; both drawing it would show it
    // twice.
    EXPECT_TRUE(field->textShownByInput);
    EXPECT_TRUE(QRect(10, 10, 180, 30).contains(input->geometry())) << "placed over the field";

    key(input, Qt::Key_A, "a");
    key(input, Qt::Key_B, "b");
    EXPECT_EQ(field->text(), "ab");

    key(input, Qt::Key_1, "1");
    EXPECT_EQ(field->text(), "ab") << "the delegate refused the digit";
    // The field and the input each hold a text. A refusal has to be carried back to the input, or
    // the two would drift apart and later ranges would be wrong.
    EXPECT_EQ(input->text(), "ab") << "a refused key does not stick in the input either";

    // An input method commits Chinese text in one go.
    commitInput(input, QString::fromUtf8("鹭禾"));
    EXPECT_EQ(field->text(), "ab鹭禾");
    ASSERT_FALSE(filter.changes.empty());
    // Inserted after the two letters and replacing nothing, and the delegate sees the whole string
    // as one change.
    EXPECT_EQ(filter.changes.back().range, (NSRange{2, 0}));
    EXPECT_EQ(filter.changes.back().text, "鹭禾");

    // Editing in the middle: the cursor moves left, a backspace removes "b".
    key(input, Qt::Key_Left);
    // The cursor goes from 4 to 2, just behind the "b". The backspace then asks for one character
    // at position 1 to be replaced by nothing.
    key(input, Qt::Key_Left);
    key(input, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "a鹭禾");
    EXPECT_EQ(filter.changes.back().range, (NSRange{1, 1}));
    EXPECT_EQ(filter.changes.back().text, "");

    // Text set by the app shows in the input.
    field->setText("新的");
    // Text set on the field reaches the input at the next sync, without being asked of the
    // delegate as a typed change.
    host->syncNow();
    EXPECT_EQ(input->text(), QString::fromUtf8("新的"));

    field->resignFirstResponder();
    host->syncNow();
    EXPECT_EQ(host->lineEdit(), nullptr);
    EXPECT_FALSE(field->textShownByInput) << "the field draws its text itself again";
}

// Every key and shortcut a desktop user may press in a field does what it
// does in a phone field, or nothing; nothing loops back between the input and
// the window. Pastes and cuts go through the delegate as typing does.
class CountingFilter : public NoDigits {
public:
    // A counter and not a flag, so that a return key delivered twice, by the input and again by
    // the window, is noticed.
    bool textFieldShouldReturn(UITextField&) override {
        ++returns;
        return true;
    }
    int returns = 0;
};

TEST_F(QtViewHostTest, DesktopKeysAndShortcutsInAFieldActAsOnThePhoneOrNotAtAll) {
    auto field = std::make_shared<UITextField>(CGRectMake(10, 10, 180, 30));
    CountingFilter filter;
    field->setDelegate(&filter);
    root->addSubview(field);
    // A second field that Tab could move to; at the end it must not have become first responder.
    auto other = std::make_shared<UITextField>(CGRectMake(10, 60, 180, 30));
    root->addSubview(other);
    click(QPointF(100, 25));
    ASSERT_TRUE(field->isFirstResponder());
    host->syncNow();
    QLineEdit* input = host->lineEdit();
    ASSERT_NE(input, nullptr);
    QTest::keyClicks(input, "abc");
    ASSERT_EQ(field->text(), "abc");
    // Emptied so that the check after Ctrl+C cannot pass on text left there earlier.
    QGuiApplication::clipboard()->clear();

    // Each key goes to the input (the focused widget) or to the window while
    // the window, not the input, has the keyboard focus.
    for (QWidget* target : {static_cast<QWidget*>(input), static_cast<QWidget*>(host.get())}) {
        SCOPED_TRACE(target == input ? "to the input" : "to the window");
        auto press = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            // The focus is given to the window again before each key, as a key before it may have
            // handed the focus to the input.
            if (target != input) target->setFocus();
            QTest::keyClick(target, k, m);
        };
        // The second round starts with what the first one left, so text, cursor, remembered
        // changes and the count of returns are all set back.
        field->setText("abc");
        host->syncNow();
        input->setCursorPosition(3);
        filter.changes.clear();
        filter.returns = 0;

        press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(field->selectedRange(), (NSRange{0, 3})) << "Ctrl+A selects all";
        press(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc") << "Ctrl+C copies";
        EXPECT_EQ(field->text(), "abc");
        EXPECT_TRUE(filter.changes.empty()) << "copying changes nothing";

        press(Qt::Key_X, Qt::ControlModifier);
        // The text must be gone from the field and the delegate must have been asked to replace
        // all three characters with nothing; a cut done inside the Qt input alone would skip that.
        EXPECT_EQ(field->text(), "") << "Ctrl+X cuts through the delegate";
        ASSERT_FALSE(filter.changes.empty());
        EXPECT_EQ(filter.changes.back().range, (NSRange{0, 3}));
        EXPECT_EQ(filter.changes.back().text, "");

        press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), "abc") << "Ctrl+V pastes through the delegate";
        EXPECT_EQ(filter.changes.back().range, (NSRange{0, 0}));
        EXPECT_EQ(filter.changes.back().text, "abc");

        // A paste the delegate refuses leaves the field and the input as
        // they were.
        QGuiApplication::clipboard()->setText("x1");
        // The "1" makes the filter refuse the paste as a whole; the "x" is not let in by itself.
        press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(filter.changes.back().text, "x1") << "asked";
        EXPECT_EQ(field->text(), "abc");
        EXPECT_EQ(input->text(), "abc");

        // Shift+arrows select; typing replaces the selection.
        press(Qt::Key_End);
        // From the end of "abc" two steps left select "bc", position 1 with length 2. Typing then
        // replaces it in one change, which leaves "az".
        press(Qt::Key_Left, Qt::ShiftModifier);
        press(Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_EQ(field->selectedRange(), (NSRange{1, 2}));
        press(Qt::Key_Z, Qt::NoModifier);
        EXPECT_EQ(field->text(), "az");
        EXPECT_EQ(filter.changes.back().range, (NSRange{1, 2}));

        // Ctrl+Backspace deletes the word before the cursor, through the
        // delegate.
        press(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(field->text(), "");
        EXPECT_EQ(filter.changes.back().text, "");
        press(Qt::Key_D);
        press(Qt::Key_E);
        EXPECT_EQ(field->text(), "de");

        // Undo and redo, Tab, Escape: nothing, and the field keeps the
        // keyboard.
        for (auto [k, m] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
                 {Qt::Key_Z, Qt::ControlModifier},
                 {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
                 {Qt::Key_Y, Qt::ControlModifier},
                 {Qt::Key_Tab, Qt::NoModifier},
                 {Qt::Key_Backtab, Qt::ShiftModifier},
                 {Qt::Key_Escape, Qt::NoModifier}}) {
            SCOPED_TRACE(QKeySequence(k | m).toString().toStdString());
            press(k, m);
            // Qt's input has an undo history of its own. Using it would bring back earlier text
            // behind the delegate's back, so both texts are checked after every key.
            EXPECT_EQ(field->text(), "de");
            EXPECT_EQ(input->text(), "de");
            EXPECT_TRUE(field->isFirstResponder());
            EXPECT_EQ(host->lineEdit(), input);
        }

        // Return and Enter: the return key, once each.
        press(Qt::Key_Return);
        press(Qt::Key_Enter, Qt::KeypadModifier);
        // One return for each of the two keys, whichever widget got them.
        EXPECT_EQ(filter.returns, 2);
        EXPECT_EQ(field->text(), "de");
        host->syncNow();
    }
    EXPECT_FALSE(other->isFirstResponder());
}

TEST_F(QtViewHostTest, TheKeyboardTypeLimitsWhatCanBeTyped) {
    struct Case {
        UIKeyboardType type;
        // Each entry is committed in one go and is taken or refused whole: "4.5" on the number pad
        // leaves no 4 and no 5 behind.
        std::vector<const char*> typed;
        std::string text;
    };
    const std::vector<Case> cases = {
        {UIKeyboardType::NumberPad, {"1", "a", "2", "。", "3", "4.5"}, "123"},
        {UIKeyboardType::DecimalPad, {"1", ".", "5", "x", "元"}, "1.5"},
        {UIKeyboardType::PhonePad, {"+", "8", "6", "-", "1"}, "+861"},
        {UIKeyboardType::Default, {"a", "鹭", "1", "."}, "a鹭1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        for (auto s : std::vector<UIView::Ptr>(root->subviews())) s->removeFromSuperview();
        auto field = std::make_shared<UITextField>(CGRectMake(10, 10, 180, 30));
        field->keyboardType = c.type;
        root->addSubview(field);
        ASSERT_TRUE(field->becomeFirstResponder());
        host->syncNow();
        ASSERT_NE(host->lineEdit(), nullptr);
        // The input is asked for again at each step, and its text is compared at the end as well,
        // so a refused entry may not linger in it.
        for (const char* t : c.typed) commitInput(host->lineEdit(), QString::fromUtf8(t));
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(host->lineEdit()->text(), QString::fromStdString(c.text));
        field->resignFirstResponder();
    }
}

TEST_F(QtViewHostTest, AFieldWithItsOwnKeypadTakesNoTyping) {
    auto field = std::make_shared<UITextField>(CGRectMake(10, 10, 180, 30));
    // An input view of no size is enough to mark the field as having its own keypad; Qt's input is
    // then there to show text and cursor.
    field->inputView = makeView(0, 0, 0, 0);
    root->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    host->syncNow();
    QLineEdit* input = host->lineEdit();
    ASSERT_NE(input, nullptr) << "shown for its cursor";
    key(input, Qt::Key_5, "5");
    commitInput(input, QString::fromUtf8("五"));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(input->text(), "");

    // Changes the field directly, the way a keypad on the screen does, so the block on typing does
    // not apply and the sync copies the text to the input.
    field->insertText("12.5");  // the screen's keypad
    host->syncNow();
    EXPECT_EQ(input->text(), "12.5");
}

TEST_F(QtViewHostTest, TheInputFollowsItsFieldAndIsCutByClippingAncestors) {
    auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, 20, 200, 80));
    scroll->setContentSize(CGSizeMake(200, 400));
    auto field = std::make_shared<UITextField>(CGRectMake(10, 10, 180, 30));
    auto other = std::make_shared<UITextField>(CGRectMake(10, 50, 180, 30));
    scroll->addSubview(field);
    scroll->addSubview(other);
    root->addSubview(scroll);
    ASSERT_TRUE(field->becomeFirstResponder());
    host->syncNow();
    ASSERT_NE(host->lineEdit(), nullptr);
    // The scroll view's top at 20 plus the field's 10 within it.
    EXPECT_EQ(host->lineEdit()->y(), 30);
    // An input without a mask is shown whole, so empty here means uncut, not invisible.
    EXPECT_TRUE(host->lineEdit()->mask().isEmpty()) << "wholly visible";

    scroll->setContentOffset(CGPointMake(0, 20));
    host->syncNow();
    ASSERT_NE(host->lineEdit(), nullptr);
    EXPECT_EQ(host->lineEdit()->y(), 10) << "moves with the content";
    // The input now starts at y 10 while the scroll view starts at 20, so its upper 10 of 30 rows
    // are hidden. The mask is in the input's own coordinates: 10 down and 20 high.
    EXPECT_EQ(host->lineEdit()->mask().boundingRect(), QRect(0, 10, host->lineEdit()->width(), 20))
        << "the part above the scroll view is cut off";

    scroll->setContentOffset(CGPointMake(0, 45));
    host->syncNow();
    // The field would end at 20 + 10 + 30 - 45 = 15, above the scroll view's top, so nothing of it
    // is left to show.
    EXPECT_EQ(host->lineEdit(), nullptr) << "scrolled out of sight";

    scroll->setContentOffset(CGPointMake(0, 0));
    ASSERT_TRUE(other->becomeFirstResponder());
    host->syncNow();
    ASSERT_NE(host->lineEdit(), nullptr);
    // The second field lies at 20 + 50 = 70. The flag has to move with the input, or the first
    // field would stay without its text.
    EXPECT_EQ(host->lineEdit()->y(), 70) << "over the new first responder";
    EXPECT_FALSE(field->textShownByInput);
    EXPECT_TRUE(other->textShownByInput);
}

TEST_F(QtViewHostTest, TypingInATextViewGoesThroughItsDelegate) {
    auto textView = std::make_shared<UITextView>(CGRectMake(10, 10, 180, 100));
    NoDigits filter;
    textView->setDelegate(&filter);
    root->addSubview(textView);
    ASSERT_TRUE(textView->becomeFirstResponder());
    host->syncNow();
    QPlainTextEdit* input = host->plainTextEdit();
    ASSERT_NE(input, nullptr);

    key(input, Qt::Key_X, "x");
    commitInput(input, QString::fromUtf8("备注"));
    EXPECT_EQ(textView->text(), "x备注");
    // The refused digit must vanish from the editor too, which keeps its own copy of the text.
    key(input, Qt::Key_7, "7");
    EXPECT_EQ(textView->text(), "x备注");
    EXPECT_EQ(input->toPlainText(), QString::fromUtf8("x备注"));

    textView->resignFirstResponder();
    host->syncNow();
    EXPECT_EQ(host->plainTextEdit(), nullptr);
}

// While Qt's editor shows a text view's text over it, the mirrors draw none
// of that text, also when the text view is drawn as one picture with its
// subtree (round corners, as the rolling ad's box has) or inside an ancestor
// that is (a turned page): else the text shows twice, a little apart. When
// the editing ends the view draws its text again.
TEST_F(QtViewHostTest, AnEditedTextViewsTextIsDrawnOnceByTheEditor) {
    struct Case {
        const char* name;
        double cornerRadius;
        bool turnedContainer;
    };
    const Case cases[] = {
        {"a plain text view", 0, false},
        {"a text view with round corners", 1, false},
        {"a text view in a turned container", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto container = makeView(0, 0, 200, 120);
        // Half a point is a transform that does not fall on whole pixels, yet it hardly moves the
        // text, so the same box can be searched in all the cases.
        if (c.turnedContainer) container->setTransform(CGAffineTransformMakeTranslation(0, 0.5));
        root->addSubview(container);
        auto textView = std::make_shared<UITextView>(CGRectMake(10, 10, 180, 100));
        textView->setFont(UIFont::systemFontOfSize(15));
        textView->layer()->setCornerRadius(c.cornerRadius);
        container->addSubview(textView);
        // Two points inside the text view, so that its edge and round corners are left out.
        // QRect's bottom and right still belong to the rectangle, hence the <= in the loops.
        const QRect box(12, 12, 176, 96);
        const auto darkIn = [&](const QImage& img) {
            int dark = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (isDark(img.pixel(x, y))) ++dark;
            return dark;
        };

        ASSERT_TRUE(textView->becomeFirstResponder());
        host->syncNow();
        QPlainTextEdit* input = host->plainTextEdit();
        ASSERT_NE(input, nullptr);
        key(input, Qt::Key_W, "W");
        commitInput(input, QString::fromUtf8("走字广告"));
        EXPECT_EQ(textView->text(), "W走字广告");
        EXPECT_GT(darkIn(picture()), 0) << "the editor shows the text";
        // Hiding the editor leaves just what the mirrors draw. The grab is made directly and not
        // by picture(), because a sync in between could bring the editor back or change who draws
        // the text.
        input->hide();
        const QImage mirrorsOnly = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
        input->show();
        EXPECT_EQ(darkIn(mirrorsOnly), 0) << "the view draws none of the text under the editor";

        textView->resignFirstResponder();
        // picture() syncs first, which takes the editor away, so the dark pixels found now come
        // from the view.
        EXPECT_GT(darkIn(picture()), 0) << "the view draws its text again";
        EXPECT_EQ(host->plainTextEdit(), nullptr);
        container->removeFromSuperview();
        host->syncNow();
    }
}

// Views laid over the edited view that take touches keep their part of the
// window from the text input: a click there reaches them (a bar over a
// lifted page, a HUD); a label, which takes no touches, cuts nothing.
TEST_F(QtViewHostTest, TheInputLeavesViewsOverItTheirPartAndTheirClicks) {
    auto textView = std::make_shared<UITextView>(CGRectMake(10, 10, 180, 100));
    root->addSubview(textView);
    auto bar = UIButton::buttonWithType(UIButtonType::Custom);
    // The bar covers y 0 to 40 and the text view starts at 10, so they share y 10 to 40, where the
    // click is made later.
    bar->setFrame(CGRectMake(0, 0, 200, 40));
    root->addSubview(bar);
    int taps = 0;
    bar->addAction([&](UIControl&) { ++taps; }, UIControlEventTouchUpInside);
    auto caption = std::make_shared<UILabel>(CGRectMake(10, 80, 180, 20));
    caption->setText(std::string("说明"));
    root->addSubview(caption);
    auto cover = makeView(0, 0, 200, 120);
    cover->setHidden(true);
    root->addSubview(cover);
    ASSERT_TRUE(textView->becomeFirstResponder());
    host->syncNow();
    QPlainTextEdit* input = host->plainTextEdit();
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(input->geometry().contains(QPoint(100, 30))) << "the input's rectangle reaches under the bar";
    // Without a mask the whole rectangle shows. The mask is in the input's own coordinates, so it
    // is moved to the input's place before it is compared with areas of the window.
    const QRegion shown = (input->mask().isEmpty() ? QRegion(input->rect()) : input->mask()).translated(input->pos());
    EXPECT_FALSE(shown.intersects(QRect(0, 0, 200, 40))) << "the bar keeps its part";
    EXPECT_TRUE(shown.contains(QPoint(100, 60)));
    EXPECT_TRUE(shown.contains(QPoint(100, 90))) << "under the label the input stays";

    ASSERT_NE(host->windowHandle(), nullptr);
    // The click goes to the native window, so that Qt itself picks the widget under it and
    // respects the mask. Sent to the host directly it would reach the bar even if the input
    // covered it.
    QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, QPoint(100, 30));
    testenv::runUntilIdle();
    EXPECT_EQ(taps, 1) << "the click on the bar reaches the bar";

    // A shown view over all of it (as a HUD) leaves the input nothing.
    cover->setHidden(false);
    host->syncNow();
    // With the whole field covered there is no part left for an input, so it goes away, but the
    // text view stays first responder and gets an input again once the cover is hidden.
    EXPECT_EQ(host->plainTextEdit(), nullptr);
    cover->setHidden(true);
    host->syncNow();
    EXPECT_NE(host->plainTextEdit(), nullptr);
    EXPECT_TRUE(textView->isFirstResponder());
}

// A text view takes Return as a line break; Escape, Tab and Shift+Tab end
// its editing (no tab is typed), as the phone keyboard's hide key does.
TEST_F(QtViewHostTest, EscapeAndTabEndTheEditingOfATextView) {
    for (auto [k, m] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Backtab, Qt::ShiftModifier}}) {
        SCOPED_TRACE(QKeySequence(k | m).toString().toStdString());
        auto textView = std::make_shared<UITextView>(CGRectMake(10, 10, 180, 100));
        root->addSubview(textView);
        ASSERT_TRUE(textView->becomeFirstResponder());
        host->syncNow();
        QPlainTextEdit* input = host->plainTextEdit();
        ASSERT_NE(input, nullptr);
        QTest::keyClicks(input, "ab");
        QTest::keyClick(input, Qt::Key_Return);
        // Return is typed text here, unlike in a one-line field, and it must not end the editing.
        EXPECT_EQ(textView->text(), "ab\n");
        QTest::keyClick(input, k, m);
        EXPECT_FALSE(textView->isFirstResponder());
        // The text is the same as before the key: ending the editing neither adds a tab nor drops
        // what was typed.
        EXPECT_EQ(textView->text(), "ab\n");
        host->syncNow();
        EXPECT_EQ(host->plainTextEdit(), nullptr);
        textView->removeFromSuperview();
    }
}

} // namespace
