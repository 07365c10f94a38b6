/*
 * Exercises buttons, labels, text input and switches as a user would, with uitest sending taps,
 * drags and typed characters, and then reads back state, frames and recorded events. Small
 * subclasses and delegates override one decision each to show that the controls really ask them.
 * Typed text passes the delegate first and is announced to listeners only when accepted, while
 * values set from code are silent. Layout checks call layoutIfNeeded or sizeToFit before they read
 * frames.
 */
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UISwitch.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {


TEST(UIControlEvents, TouchDownUpInsideAndOutside) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto b = UIButton::buttonWithType(UIButtonType::Custom);
    b->setFrame(CGRectMake(10, 10, 100, 40));
    root->addSubview(b);
    std::vector<std::string> events;
    // The highlight is already set when the touch-down action runs, so the action can read it from
    // its sender.
    b->addAction([&](UIControl& c) { events.push_back(c.isHighlighted() ? "down(highlighted)" : "down"); },
                 UIControlEventTouchDown);
    b->addAction([&](UIControl&) { events.push_back("up-inside"); }, UIControlEventTouchUpInside);
    b->addAction([&](UIControl&) { events.push_back("up-outside"); }, UIControlEventTouchUpOutside);
    uitest::tap(*b);
    EXPECT_EQ(events, (std::vector<std::string>{"down(highlighted)", "up-inside"}));
    EXPECT_FALSE(b->isHighlighted());
    events.clear();
    // Dragged far away (beyond the 70-point margin) before lifting.
    uitest::pan(*b, {50, 20}, {50, 300});
    // Only the last entry is compared, because the touch down that began the drag is in the list
    // as well.
    EXPECT_EQ(events.back(), "up-outside");
    events.clear();
    // A null target takes off every action, including closures that never had a target.
    b->removeTarget(nullptr);
    uitest::tap(*b);
    EXPECT_TRUE(events.empty());
}

class NeverHighlighted : public UIButton {
public:
    using UIButton::UIButton;
    // Swallows the change. It works only because touch tracking sets the highlight through this
    // virtual method.
    void setHighlighted(bool) override {}
};

TEST(UIButtonState, PerStateValuesFallBackToNormalAndHighlightIsOverridable) {
    auto b = UIButton::buttonWithType(UIButtonType::Custom);
    b->setTitle("关闭", UIControlStateNormal);
    b->setTitle("打开", UIControlStateSelected);
    b->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    b->setTitleColor(UIColor::redColor(), UIControlStateHighlighted);
    EXPECT_EQ(b->currentTitleText(), "关闭");
    b->setSelected(true);
    EXPECT_EQ(b->currentTitleText(), "打开");
    // The label follows the state at once, without a layout pass in between.
    EXPECT_EQ(b->titleLabel()->textValue(), "打开");
    // States combine: the button is now selected and highlighted together. Titles are looked up
    // for exactly that combination and then for normal, so the selected title is not used.
    b->setHighlighted(true);
    EXPECT_EQ(b->currentTitleText(), "关闭") << "selected+highlighted has no title of its own: normal's";
    // This leaves highlighted alone, which has a colour of its own.
    b->setSelected(false);
    EXPECT_TRUE(UIColorEqual(b->currentTitleColor(), UIColor::redColor()));
    // No colour was set for a disabled state, so the lookup ends at normal's black.
    b->setEnabled(false);
    EXPECT_TRUE(UIColorEqual(b->currentTitleColor(), UIColor::blackColor()));

    auto n = std::make_shared<NeverHighlighted>(CGRectMake(0, 0, 50, 50));
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    root->addSubview(n);
    // Starts as true so that the check also fails if the touch-down action never runs.
    bool highlightedOnDown = true;
    n->addAction([&](UIControl& c) { highlightedOnDown = c.isHighlighted(); }, UIControlEventTouchDown);
    uitest::tap(*n);
    EXPECT_FALSE(highlightedOnDown);
}

class FullImageRect : public UIButton {
public:
    using UIButton::UIButton;
    // Fills the size of the content rect but drops its origin, so content insets shrink the image
    // without moving it.
    CGRect imageRectForContentRect(const CGRect& r) const override { return CGRect{{0, 0}, r.size}; }
    CGRect titleRectForContentRect(const CGRect&) const override { return CGRectZero; }
};

TEST(UIButtonLayout, ImageAndTitleCentredWithInsetsAndOverridableRects) {
    auto b = UIButton::buttonWithType(UIButtonType::Custom);
    b->setFrame(CGRectMake(0, 0, 200, 44));
    b->setImage(uitest::solidImage(20, 20), UIControlStateNormal);
    b->setTitle("确定", UIControlStateNormal);
    b->layoutIfNeeded();
    const CGRect img = b->imageView()->frame();
    const CGRect title = b->titleLabel()->frame();
    EXPECT_EQ(img.size, CGSizeMake(20, 20));
    // Centred in the height: (44 - 20) / 2 = 12.
    EXPECT_DOUBLE_EQ(img.origin.y, 12);
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(img), title.origin.x) << "title right after the image";
    EXPECT_NEAR(img.origin.x - 0, 200 - CGRectGetMaxX(title), 1e-9) << "the pair is centred";

    // A right inset of -20 makes the room for the image 20 wider on that side, and centring in it
    // moves the image by half of that.
    b->setImageEdgeInsets(UIEdgeInsetsMake(0, 0, 0, -20));  // image moves right by 10
    b->layoutIfNeeded();
    EXPECT_NEAR(b->imageView()->frame().origin.x, img.origin.x + 10, 1e-9);

    auto f = std::make_shared<FullImageRect>(CGRectMake(0, 0, 60, 49));
    f->setImage(uitest::solidImage(10, 10), UIControlStateNormal);
    f->setContentEdgeInsets(UIEdgeInsetsMake(2, 3, 4, 5));
    f->layoutIfNeeded();
    // The insets take 3 + 5 from the width and 2 + 4 from the height, so 60 by 49 becomes 52 by
    // 43.
    EXPECT_EQ(f->imageView()->frame(), CGRectMake(0, 0, 52, 43));
    EXPECT_EQ(f->titleLabel()->frame(), CGRectZero);
}

// A fitted button leaves the phone's padding around its title: 6 points
// above and below (a 15-point title fits 30 points), none when the button has
// content insets of its own, none around an image alone.
TEST(UIButtonLayout, FittedSizeKeepsThePaddingAroundTheTitle) {
    struct Case {
        double fontSize;
        UIEdgeInsets insets;
        bool image;
        double extraHeight;  // over the title's own height
    };
    // Insets of zero get the default 6 + 6 points. Insets of 0.01 on the sides already count as
    // the button's own and switch that padding off, and in the last case only 2 + 4 are added.
    const std::vector<Case> cases = {
        {15, UIEdgeInsets{}, false, 12},
        {14, UIEdgeInsets{}, false, 12},
        {14, UIEdgeInsetsMake(0, 0.01, 0, 0.01), false, 0},
        {14, UIEdgeInsetsMake(2, 3, 4, 5), false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontSize);
        auto b = UIButton::buttonWithType(UIButtonType::Custom);
        b->titleLabel()->setFont(UIFont::systemFontOfSize(c.fontSize));
        b->setTitle("刷新一下", UIControlStateNormal);
        b->setContentEdgeInsets(c.insets);
        // Measured on its own with no bound, to give the height and width that the fitted button
        // is compared with.
        const CGSize title = b->titleLabel()->sizeThatFits(CGSizeZero);
        b->sizeToFit();
        // Fitting rounds up to whole points, so the expected values are rounded the same way after
        // the padding is added.
        EXPECT_DOUBLE_EQ(b->frame().size.height, std::ceil(title.height + c.extraHeight));
        EXPECT_DOUBLE_EQ(b->frame().size.width, std::ceil(title.width + c.insets.left + c.insets.right));
        b->layoutIfNeeded();
        // Only the padded cases have room to check. Half a point less than 6 is accepted because
        // of that rounding.
        if (c.extraHeight == 12) {
            EXPECT_GE(b->titleLabel()->frame().origin.y, 5.5) << "room between the top edge and the glyphs";
            EXPECT_GE(b->frame().size.height - CGRectGetMaxY(b->titleLabel()->frame()), 5.5);
        }
    }
    auto fifteen = UIButton::buttonWithType(UIButtonType::Custom);
    fifteen->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    fifteen->setTitle("刷新一下", UIControlStateNormal);
    fifteen->sizeToFit();
    // The title's own height depends on the font, so this allows 2 points either way.
    EXPECT_NEAR(fifteen->frame().size.height, 30, 2) << "as high as the phone's";

    auto picture = UIButton::buttonWithType(UIButtonType::Custom);
    picture->setImage(uitest::solidImage(20, 24), UIControlStateNormal);
    picture->sizeToFit();
    EXPECT_EQ(picture->frame().size, CGSizeMake(20, 24)) << "an image alone is not padded";
}

TEST(UILabelText, TruncatesWrapsAndShrinksWithTheFixedFont) {
    auto l = std::make_shared<UILabel>(CGRectMake(0, 0, 100, 20));
    l->setFont(UIFont::systemFontOfSize(14));
    // Twenty characters of 14 points are 280 points wide, far more than the 100 available, and the
    // label starts out limited to one line.
    l->setText(std::string("一二三四五六七八九十一二三四五六七八九十"));
    ASSERT_TRUE(l->isTruncated());
    auto lines = l->displayedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("…"), std::string::npos);

    // Zero means no limit on lines. The text then breaks into 7, 7 and 6 characters.
    l->setNumberOfLines(0);
    l->setFrame(CGRectMake(0, 0, 100, 200));
    EXPECT_FALSE(l->isTruncated());
    EXPECT_EQ(l->displayedLines().size(), 3u) << "20 characters of 14 points in 100 points: 7 a line";
    // A height of 0 does not bound the answer, which is the full three lines for the given width.
    EXPECT_NEAR(l->sizeThatFits(CGSizeMake(100, 0)).height, 3 * UIFont::systemFontOfSize(14)->lineHeight(), 1.0);

    auto s = std::make_shared<UILabel>(CGRectMake(0, 0, 70, 20));
    s->setFont(UIFont::systemFontOfSize(14));
    s->setText(std::string("一二三四五六七"));  // 98 points wide
    s->setAdjustsFontSizeToFitWidth(true);
    s->setMinimumScaleFactor(0.5);
    // The text needs 70 / 98, about 0.71, to fit, which lies above the minimum of 0.5, so nothing
    // is cut.
    EXPECT_LT(s->displayedFontScale(), 0.75);
    EXPECT_GE(s->displayedFontScale(), 0.5);
    EXPECT_FALSE(s->isTruncated());
    s->setMinimumScaleFactor(0.9);
    // The scale stops at its minimum. At 0.9 the text is still about 88 points wide in a label of
    // 70, so it is cut as well as shrunk.
    EXPECT_DOUBLE_EQ(s->displayedFontScale(), 0.9);
    EXPECT_TRUE(s->isTruncated()) << "not allowed to shrink enough: cut";
}

TEST(TextMeasuring, OneLineAndBoundedSizesWithTheFixedFont) {
    NSTextAttributes a;
    a.font = UIFont::systemFontOfSize(16);
    const CGSize one = sizeWithAttributes("中文", a);
    EXPECT_NEAR(one.width, 32, 0.5) << "CJK glyphs are one em wide";
    // Two 16-point characters take 32 of the 40 points and a third would need 48, so six
    // characters make three lines.
    const CGRect bounded = boundingRectWithSize("中文中文中文", CGSizeMake(40, 1000), NSStringDrawingUsesLineFragmentOrigin, a);
    EXPECT_NEAR(bounded.size.height, 3 * one.height, 0.5);
    EXPECT_LE(bounded.size.width, 40);
    NSTextAttributes bold;
    bold.font = UIFont::boldSystemFontOfSize(16);
    // Equal widths pass too, since bold CJK glyphs may keep the same one-em width.
    EXPECT_GE(sizeWithAttributes("中文", bold).width, one.width);
}

class DigitsOnly : public UITextFieldDelegate {
public:
    // Judges the text as it would be after the edit, not just the new piece, so the limit of four
    // holds for pasted text and replaced ranges too. Lengths are in UTF-16 units, as in NSRange.
    // An empty piece has no character that is not a digit, so deletions pass.
    bool textFieldShouldChangeCharacters(UITextField& f, NSRange r, const std::string& s) override {
        asked.push_back(s);
        const std::string next = utf16Replace(f.text(), r, s);
        if (utf16Length(next) > 4) return false;
        return s.find_first_not_of("0123456789") == std::string::npos;
    }
    std::vector<std::string> asked;
};

TEST(UITextFieldInput, DelegateFiltersTypingAndChangesAreAnnounced) {
    auto f = std::make_shared<UITextField>(CGRectMake(0, 0, 200, 30));
    auto d = std::make_shared<DigitsOnly>();
    f->setDelegate(d);
    int changedEvents = 0, notifications = 0;
    f->addAction([&](UIControl&) { ++changedEvents; }, UIControlEventEditingChanged);
    // Passing the field as the object limits the observer to this field's notifications.
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(
        UITextFieldTextDidChangeNotification, f.get(), [&](const NSNotification&) { ++notifications; });
    // The letter is refused as no digit and the 5 as a fifth character, which leaves four
    // accepted. Refused characters raise neither the event nor the notification.
    EXPECT_EQ(uitest::typeText(*f, "12a345"), 4);
    EXPECT_EQ(f->text(), "1234");
    EXPECT_EQ(changedEvents, 4);
    EXPECT_EQ(notifications, 4);
    EXPECT_TRUE(f->isEditing());
    uitest::deleteBackward(*f);
    EXPECT_EQ(f->text(), "123");
    f->setText("9");
    // Four typed characters and one deletion make five. Setting the text from code adds none.
    EXPECT_EQ(changedEvents, 5) << "setText is silent";
    // The observer's closure refers to a local counter, so it has to be gone before the test
    // returns.
    NSNotificationCenter::defaultCenter().removeObserver(token);
}

TEST(UITextFieldInput, EditingNeverSplitsACharacterOfTwoUnits) {
    auto f = std::make_shared<UITextField>(CGRectMake(0, 0, 200, 30));
    auto tv = std::make_shared<UITextView>(CGRectMake(0, 0, 200, 100));
    f->setText("a😀");
    tv->setText("a😀");
    // Ranges count UTF-16 units: the letter takes one and the emoji two, so 3 is the end of the
    // text.
    f->setSelectedRange(NSRange{3, 0});
    tv->setSelectedRange(NSRange{3, 0});
    EXPECT_TRUE(f->deleteBackward());
    EXPECT_TRUE(tv->deleteBackward());
    EXPECT_EQ(f->text(), "a") << "one backspace removes the whole emoji";
    EXPECT_EQ(tv->text(), "a");

    f->setText("a😀b");
    f->setSelectedRange(NSRange{2, 0});
    EXPECT_EQ(f->selectedRange().location, 1u) << "a cursor between the two units moves to before the emoji";
    EXPECT_TRUE(f->insertText("x"));
    EXPECT_EQ(f->text(), "ax😀b");
    // In the new text the emoji covers units 2 and 3. The range names only the second of them and
    // is widened to both, as removing one would leave half a character.
    EXPECT_TRUE(f->replaceCharactersInRange(NSRange{3, 1}, ""));
    EXPECT_EQ(f->text(), "axb") << "a range starting inside the emoji takes it whole";
}

TEST(UITextFieldInput, ClearButtonLeftViewRectsAndEndEditing) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto f = std::make_shared<UITextField>(CGRectMake(10, 10, 200, 30));
    root->addSubview(f);
    f->setLeftView(std::make_shared<UIView>(CGRectMake(0, 0, 30, 30)));
    f->setLeftViewMode(UITextFieldViewMode::Always);
    f->setClearButtonMode(UITextFieldViewMode::WhileEditing);
    // The left view is 30 points wide and always shown, so the text starts right after it.
    EXPECT_EQ(f->textRectForBounds(f->bounds()).origin.x, 30);
    uitest::tap(*f);
    EXPECT_TRUE(f->isFirstResponder()) << "a tap begins editing";
    uitest::typeText(*f, "abc");
    // The clear button is shown or hidden during layout, so a pass is needed after typing before
    // its view can be checked and tapped.
    f->layoutIfNeeded();
    ASSERT_TRUE(f->isClearButtonShown());
    EXPECT_FALSE(f->clearButton()->isHidden());
    uitest::tap(*f->clearButton());
    EXPECT_EQ(f->text(), "");
    EXPECT_TRUE(root->endEditing(true));
    EXPECT_FALSE(f->isEditing());
    // Again a layout pass, this time to hide the button once editing has ended.
    f->layoutIfNeeded();
    EXPECT_TRUE(f->clearButton()->isHidden());
}

TEST(UITextFieldInput, EndEditingAsksTheDelegateUnlessForced) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto f = std::make_shared<UITextField>(CGRectMake(10, 10, 200, 30));
    root->addSubview(f);
    // Refuses to end editing and counts how often it is told that editing did end.
    struct Stubborn : UITextFieldDelegate {
        bool textFieldShouldEndEditing(UITextField&) override { return false; }
        void textFieldDidEndEditing(UITextField&) override { ++ended; }
        int ended = 0;
    } d;
    f->setDelegate(&d);
    ASSERT_TRUE(f->becomeFirstResponder());
    // Unforced, the refusal is respected: the call reports false and the field goes on editing.
    EXPECT_FALSE(root->endEditing(false));
    EXPECT_TRUE(f->isEditing());
    EXPECT_TRUE(root->endEditing(true));
    EXPECT_FALSE(f->isEditing());
    EXPECT_FALSE(f->isFirstResponder());
    // Forcing overrides the delegate's answer but still tells it about the end. The refused
    // attempt before it has not been counted.
    EXPECT_EQ(d.ended, 1);
}

TEST(UITextViewInput, DidChangeGoesToDelegateAndObservers) {
    auto tv = std::make_shared<UITextView>(CGRectMake(0, 0, 200, 100));
    struct D : UITextViewDelegate {
        void textViewDidChange(UITextView& t) override { seen.push_back(t.text()); }
        // Turns down line breaks, as a screen with a one-paragraph text would.
        bool textViewShouldChangeText(UITextView&, NSRange, const std::string& s) override { return s != "\n"; }
        std::vector<std::string> seen;
    } d;
    tv->setDelegate(&d);
    int notes = 0;
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(UITextViewTextDidChangeNotification, tv.get(),
                                                                          [&](const NSNotification&) { ++notes; });
    // Three characters are typed one by one, the middle one is refused, and the result counts the
    // two accepted.
    EXPECT_EQ(uitest::typeText(*tv, "好\n吃"), 2);
    // Each entry is the whole text at the time of the call, so the delegate sees the view already
    // changed.
    EXPECT_EQ(d.seen, (std::vector<std::string>{"好", "好吃"}));
    EXPECT_EQ(notes, 2);
    NSNotificationCenter::defaultCenter().removeObserver(token);
}

TEST(UISwitchToggle, TapTogglesAnimatedAndSendsValueChanged) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto sw = std::make_shared<UISwitch>(CGRectMake(10, 10, 100, 100));
    root->addSubview(sw);
    // A switch has a fixed size and ignores the 100 by 100 it was given, keeping only the origin.
    EXPECT_EQ(sw->frame().size, CGSizeMake(51, 31));
    std::vector<bool> values;
    // The cast holds because the sender passed to an action is the control it was added to. The
    // new value can already be read at this point.
    sw->addAction([&](UIControl& c) { values.push_back(static_cast<UISwitch&>(c).isOn()); }, UIControlEventValueChanged);
    uitest::tap(*sw);
    EXPECT_EQ(values, std::vector<bool>{true});
    // The value changes with the tap while the thumb still slides, so isOn and thumbPosition
    // differ until the toggle time is over.
    EXPECT_LT(sw->thumbPosition(), 1.0) << "still sliding";
    testenv::advance(UISwitch::kToggleDuration);
    EXPECT_EQ(sw->thumbPosition(), 1.0);
    sw->setOn(false);
    EXPECT_EQ(values.size(), 1u) << "setOn is silent";
}

} // namespace
