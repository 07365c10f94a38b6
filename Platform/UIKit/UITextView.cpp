/*
 * Shows and edits multi-line text by splitting the work in two: the outer view holds the string,
 * selection and delegate, and an inner content view paints. Typed changes meet in
 * replaceCharactersInRange, which asks the delegate, rewrites the string, puts the caret after the
 * new text and then announces the change; setText skips the delegate and the notification. The
 * setters that change how the text looks mark the content view, since the painting happens there.
 * Layout gives that view its inset frame and keeps it behind the other subviews.
 */
#include "Platform/UIKit/UITextView.h"

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UITouch.h"

#include <algorithm>
#include <cmath>

namespace {
// Draws the owner's text, top-left, wrapped to its width.
class TextContent : public UIView {
public:
    explicit TextContent(UITextView* owner) : owner_(owner) {
        // Touches must land on the text view itself: hitTest passes over a view with interaction
        // off, so the owner becomes the view hit.
        setUserInteractionEnabled(false);
        setOpaque(false);
    }
    void drawRect(const CGRect&) override {
        // The empty check also guards attributesAtIndex(0) below: setAttributedText makes the two
        // strings equal, so a text that is not empty has a first character.
        if (!owner_ || owner_->text().empty() || owner_->textShownByInput()) return;
        const CGRect b = bounds();
        // Five points stay free on each side, so a content view 200 wide wraps its text at 190.
        // sizeThatFits takes off the same 10, and the two must change together or the measured
        // height no longer matches the drawn lines.
        const CGRect area = CGRectMake(b.origin.x + 5, b.origin.y, b.size.width - 10, b.size.height);
        if (auto styled = owner_->attributedText()) {
            const auto first = styled->attributesAtIndex(0);
            // The first character's paragraph style aligns the whole text. Natural there falls
            // back to the view's alignment, and Natural again to Left.
            const NSTextAlignment own = first.paragraphStyle ? first.paragraphStyle->alignment : NSTextAlignment::Natural;
            NSTextAlignment al = own != NSTextAlignment::Natural ? own : owner_->textAlignment();
            if (al == NSTextAlignment::Natural) al = NSTextAlignment::Left;
            NSTextAttributes base;
            base.font = owner_->font();
            base.foregroundColor = owner_->textColor();
            // The view's font and colour go on the whole string first and the text's own runs are
            // added over them; the other way round the view's look would cover the runs.
            NSAttributedString drawn(styled->string(), base);
            for (const auto& run : styled->runs()) drawn.addAttributes(run.attributes, run.range);
            UITextDraw(drawn, area, 0, NSLineBreakMode::ByWordWrapping, al);
            return;
        }
        NSTextAttributes a;
        a.font = owner_->font();
        a.foregroundColor = owner_->textColor();
        NSTextAlignment al = owner_->textAlignment() == NSTextAlignment::Natural ? NSTextAlignment::Left
                                                                                  : owner_->textAlignment();
        UITextDraw(NSAttributedString(owner_->text(), a), area, 0, NSLineBreakMode::ByWordWrapping, al);
    }
    std::string className() const override { return "UITextViewContent"; }
    void changed() { markDisplayChanged(); }

private:
    // Not owning: the text view holds this view through content_, so a shared pointer back would
    // be a cycle.
    UITextView* owner_;
};
} // namespace

UITextView::UITextView(const CGRect& frame) : UIView(frame) {
    font_ = UIFont::systemFontOfSize(12);
    textColor_ = UIColor::blackColor();
    setBackgroundColor(UIColor::whiteColor());
    content_ = std::make_shared<TextContent>(this);
    // The content view starts with a zero frame. Adding it marks this view for layout, and
    // layoutSubviews then gives it its size.
    addSubview(content_);
    setClipsToBounds(true);
}

void UITextView::setText(const std::string& text) {
    attributed_.reset();
    text_ = text;
    // The caret goes behind the last character, counted in UTF-16 units: "abc" gives {3, 0}.
    selection_ = NSRange{utf16Length(text_), 0};
    static_cast<TextContent*>(content_.get())->changed();
    markDisplayChanged();
    didChangeValueForKey("text");
}
void UITextView::setTextShownByInput(bool shown) {
    if (shownByInput_ == shown) return;
    shownByInput_ = shown;
    static_cast<TextContent*>(content_.get())->changed();
}
void UITextView::setFont(const UIFontPtr& f) {
    font_ = f;
    static_cast<TextContent*>(content_.get())->changed();
    markDisplayChanged();
}
void UITextView::setTextColor(const UIColorPtr& c) {
    textColor_ = c ? c : UIColor::blackColor();
    static_cast<TextContent*>(content_.get())->changed();
}
void UITextView::setTextAlignment(NSTextAlignment a) {
    alignment_ = a;
    static_cast<TextContent*>(content_.get())->changed();
}
void UITextView::setTextContainerInset(const UIEdgeInsets& i) {
    inset_ = i;
    setNeedsLayout();
}

void UITextView::setAttributedText(const NSAttributedStringPtr& text) {
    setText(text ? text->string() : std::string());
    // This has to follow setText, which clears attributed_. The view keeps an object of its own,
    // not the caller's.
    if (text) attributed_ = std::make_shared<NSAttributedString>(*text);
    static_cast<TextContent*>(content_.get())->changed();
}
void UITextView::setContentInset(const UIEdgeInsets& i) {
    contentInset_ = i;
    setNeedsLayout();
}

void UITextView::setDelegate(std::weak_ptr<UITextViewDelegate> d) {
    delegate_.set(std::move(d));
}
void UITextView::setDelegate(UITextViewDelegate* unowned) {
    delegate_.set(unowned);
}
UITextViewDelegate* UITextView::delegate() const {
    return delegate_.get();
}

void UITextView::setSelectedRange(const NSRange& r) {
    selection_ = utf16CharacterRange(text_, r);
}

void UITextView::didChange() {
    static_cast<TextContent*>(content_.get())->changed();
    markDisplayChanged();
    // A delegate may let go of the last reference to this view; keep holds it until the
    // notification, whose object it also is, has gone out.
    auto keep = self();
    if (auto* d = delegate()) d->textViewDidChange(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidChangeNotification,
                                                               std::static_pointer_cast<void>(keep));
}

bool UITextView::replaceCharactersInRange(const NSRange& range, const std::string& text) {
    if (!editable_) return false;
    const NSRange r = utf16CharacterRange(text_, range);
    // The delegate sees the range already fitted to the text, and sees it before anything changes,
    // so a refusal leaves text, style and selection as they were.
    if (auto* d = delegate(); d && !d->textViewShouldChangeText(*this, r, text)) return false;
    text_ = utf16Replace(text_, r, text);
    attributed_.reset();
    // Replacing {1, 3} of "hello" by "ipp" gives "hippo" with the caret at 1 + 3 = 4.
    selection_ = NSRange{r.location + utf16Length(text), 0};
    didChange();
    return true;
}

bool UITextView::insertText(const std::string& text) { return replaceCharactersInRange(selection_, text); }

bool UITextView::deleteBackward() {
    if (selection_.length > 0) return replaceCharactersInRange(selection_, "");
    // At the very start there is nothing to delete, and the delegate is not asked.
    if (selection_.location == 0) return false;
    // One character back: both units of a character made of two.
    const std::size_t from = utf16PreviousCharacter(text_, selection_.location);
    return replaceCharactersInRange(NSRange{from, selection_.location - from}, "");
}

bool UITextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto* d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    if (!UIView::becomeFirstResponder()) return false;
    // Set before the callbacks, so that isEditing() already answers true inside them.
    editing_ = true;
    auto keep = self();
    if (auto* d = delegate()) d->textViewDidBeginEditing(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidBeginEditingNotification,
                                                               std::static_pointer_cast<void>(keep));
    return true;
}

bool UITextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    // During endEditing(true) the delegate is not asked, but it still hears below that editing
    // ended.
    if (auto* d = delegate(); d && !UIResponder::isForcingResign() && !d->textViewShouldEndEditing(*this)) return false;
    if (!UIView::resignFirstResponder()) return false;
    editing_ = false;
    auto keep = self();
    if (auto* d = delegate()) d->textViewDidEndEditing(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidEndEditingNotification,
                                                               std::static_pointer_cast<void>(keep));
    return true;
}

void UITextView::touchesEnded(const UITouchList& touches, UIEvent* event) {
    if (editable_ && !touches.empty() && CGRectContainsPoint(bounds(), touches.front()->locationInView(this)))
        becomeFirstResponder();
    else
        UIView::touchesEnded(touches, event);
}

void UITextView::layoutSubviews() {
    UIView::layoutSubviews();
    // Both insets add up on each side: a container inset of 8 and a content inset of 10 at the top
    // start the content at 18.
    const UIEdgeInsets in{inset_.top + contentInset_.top, inset_.left + contentInset_.left,
                          inset_.bottom + contentInset_.bottom, inset_.right + contentInset_.right};
    content_->setFrame(UIEdgeInsetsInsetRect(CGRect{{0, 0}, bounds().size}, in));
    // Repeated at each layout so that subviews added later stay above the text. It does not mark
    // the view for layout again, so it cannot loop.
    sendSubviewToBack(content_.get());
}

CGSize UITextView::sizeThatFits(const CGSize& size) const {
    NSTextAttributes a;
    a.font = font_;
    const double width = (size.width > 0 ? size.width : bounds().size.width) - 10 - inset_.left - inset_.right;
    // An empty text is measured as one letter, which keeps the height of one line. The width is
    // held at 1 or more in case the insets use it up.
    const CGRect r = boundingRectWithSize(text_.empty() ? std::string("A") : text_, CGSize{std::max(1.0, width), 0},
                                          NSStringDrawingUsesLineFragmentOrigin, a);
    return CGSize{size.width > 0 ? size.width : bounds().size.width,
                  std::ceil(r.size.height + inset_.top + inset_.bottom)};
}
