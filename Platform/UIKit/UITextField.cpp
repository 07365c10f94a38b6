/*
 * Implements a single-line editable text control. The text is a byte string, while the selection
 * and the marked (composing) range beside it count UTF-16 units, so every edit has to keep the
 * three in step. Typed edits go through replaceCharactersInRange(), which asks the delegate before
 * changing anything and ends in didChange(), where layout, redraw, control events and the
 * notification start. Gaining or losing first responder flips editing_, which decides through
 * modeShows() which side views appear. Layout and drawing both take their geometry from the
 * ...RectForBounds() methods, so the text stays clear of the side views and the clear button.
 */
#include "Platform/UIKit/UITextField.h"

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UITouch.h"

#include <algorithm>
#include <cmath>

// The clear button is created hidden and stays a subview for good; layoutSubviews() decides when
// it shows. Its action captures a raw this, so the button must not fire once the field is gone.
UITextField::UITextField(const CGRect& frame) : UIControl(frame) {
    font_ = UIFont::systemFontOfSize(17);
    textColor_ = UIColor::blackColor();
    setOpaque(false);
    clearButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    clearButton_->setTitle("×", UIControlStateNormal);
    clearButton_->setTitleColor(UIColor::colorWithWhite(0.6, 1), UIControlStateNormal);
    clearButton_->setHidden(true);
    clearButton_->setAccessibilityIdentifier("UITextField.clearButton");
    clearButton_->addAction([this](UIControl&) { clearText(); }, UIControlEventTouchUpInside);
    addSubview(clearButton_);
}

// Setting text from code asks no delegate and sends no EditingChanged event. The marked range is
// dropped because it indexes the old string, and the caret goes to the end of the new one.
void UITextField::setText(const std::string& text) {
    text_ = text;
    marked_ = NSRange{0, 0};
    selection_ = NSRange{utf16Length(text_), 0};
    setNeedsLayout();
    markDisplayChanged();
    didChangeValueForKey("text");
}
void UITextField::setPlaceholder(const std::optional<std::string>& p) {
    placeholder_ = p;
    // An attributed placeholder wins when drawing, so a stale one must go or the new plain string
    // would never show.
    attributedPlaceholder_.reset();
    markDisplayChanged();
}
void UITextField::setAttributedPlaceholder(const NSAttributedStringPtr& p) {
    attributedPlaceholder_ = p;
    // drawRect() tests the plain placeholder for emptiness before it looks at the attributed one,
    // so both are kept in step.
    if (p) placeholder_ = p->string();
    else placeholder_.reset();
    markDisplayChanged();
}
void UITextField::setFont(const UIFontPtr& f) {
    // Null selects the 17 point system font; drawing and sizeThatFits() dereference font_ without
    // a check.
    font_ = f ? f : UIFont::systemFontOfSize(17);
    markDisplayChanged();
}
void UITextField::setTextColor(const UIColorPtr& c) {
    textColor_ = c ? c : UIColor::blackColor();
    markDisplayChanged();
}
void UITextField::setTextAlignment(NSTextAlignment a) {
    alignment_ = a;
    markDisplayChanged();
}
void UITextField::setBorderStyle(UITextBorderStyle s) {
    borderStyle_ = s;
    markDisplayChanged();
}
void UITextField::setBackground(const UIImagePtr& i) {
    background_ = i;
    markDisplayChanged();
}
void UITextField::setClearButtonMode(UITextFieldViewMode m) {
    clearMode_ = m;
    setNeedsLayout();
}
void UITextField::setLeftView(const std::shared_ptr<UIView>& v) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = v;
    if (v) addSubview(v);
    setNeedsLayout();
}
void UITextField::setLeftViewMode(UITextFieldViewMode m) {
    leftMode_ = m;
    setNeedsLayout();
}
void UITextField::setRightView(const std::shared_ptr<UIView>& v) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = v;
    if (v) addSubview(v);
    setNeedsLayout();
}
void UITextField::setRightViewMode(UITextFieldViewMode m) {
    rightMode_ = m;
    setNeedsLayout();
}

void UITextField::setDelegate(std::weak_ptr<UITextFieldDelegate> d) {
    delegate_.set(std::move(d));
}
void UITextField::setDelegate(UITextFieldDelegate* unowned) {
    delegate_.set(unowned);
}
UITextFieldDelegate* UITextField::delegate() const {
    return delegate_.get();
}

void UITextField::setSelectedRange(const NSRange& r) {
    selection_ = utf16CharacterRange(text_, r);
}

bool UITextField::modeShows(UITextFieldViewMode m) const {
    switch (m) {
    case UITextFieldViewMode::Never: return false;
    case UITextFieldViewMode::WhileEditing: return editing_;
    case UITextFieldViewMode::UnlessEditing: return !editing_;
    case UITextFieldViewMode::Always: return true;
    }
    return false;
}

bool UITextField::isClearButtonShown() const { return !text_.empty() && modeShows(clearMode_); }

// Common end of the edits made by typing, composing and clearing. Layout is needed as well as
// redraw because the clear button depends on whether the text is empty. The local reference keeps
// the field alive while handlers run, since one of them may release it.
void UITextField::didChange() {
    setNeedsLayout();
    markDisplayChanged();
    auto keep = self();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification,
                                                               std::static_pointer_cast<void>(keep));
}

// The delegate is asked before any state changes, so a refusal leaves text, marked range and
// selection as they were. The caret lands after the inserted text: replacing {1, 2} in "abcd" with
// "X" gives "aXd" and a caret at 2. Returns false when the field is disabled or the delegate
// refuses.
bool UITextField::replaceCharactersInRange(const NSRange& range, const std::string& text) {
    if (!isEnabled()) return false;
    const NSRange r = utf16CharacterRange(text_, range);
    if (auto* d = delegate(); d && !d->textFieldShouldChangeCharacters(*this, r, text)) return false;
    marked_ = NSRange{0, 0};
    text_ = utf16Replace(text_, r, text);
    selection_ = NSRange{r.location + utf16Length(text), 0};
    didChange();
    return true;
}

bool UITextField::insertText(const std::string& text) { return replaceCharactersInRange(selection_, text); }

bool UITextField::deleteBackward() {
    if (selection_.length > 0) return replaceCharactersInRange(selection_, "");
    if (selection_.location == 0) return false;
    // One character back: both units of a character made of two.
    const std::size_t from = utf16PreviousCharacter(text_, selection_.location);
    return replaceCharactersInRange(NSRange{from, selection_.location - from}, "");
}

// Each call replaces the previous composing text, or the selection when nothing is being composed,
// without asking the delegate. With "ab" and the caret at 2, "k" gives "abk" with marked {2, 1};
// "ka" then replaces that range, giving "abka", marked {2, 2} and the caret at 4.
void UITextField::setMarkedText(const std::string& text) {
    if (!isEnabled()) return;
    const NSRange r = utf16CharacterRange(text_, marked_.length > 0 ? marked_ : selection_);
    text_ = utf16Replace(text_, r, text);
    const std::size_t length = utf16Length(text);
    marked_ = NSRange{r.location, length};
    selection_ = NSRange{r.location + length, 0};
    didChange();
}

bool UITextField::commitMarkedText(const std::string& commit) {
    if (!isEnabled()) return false;
    if (marked_.length == 0) return !commit.empty() && insertText(commit);
    // The composing text leaves first; the committed one is then an
    // ordinary insertion where it stood.
    const NSRange r = utf16CharacterRange(text_, marked_);
    text_ = utf16Replace(text_, r, "");
    marked_ = NSRange{0, 0};
    selection_ = NSRange{r.location, 0};
    // A successful replacement has already called didChange(). With an empty or refused commit the
    // composing text is still gone, so the change is announced here; false then means that nothing
    // was committed, not that the text is unchanged.
    if (!commit.empty() && replaceCharactersInRange(selection_, commit)) return true;
    didChange();
    return false;
}

// Asks textFieldShouldClear rather than textFieldShouldChangeCharacters, and runs from the clear
// button's action.
bool UITextField::clearText() {
    if (auto* d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
    marked_ = NSRange{0, 0};
    text_.clear();
    selection_ = NSRange{0, 0};
    didChange();
    return true;
}

// The EditingDidEndOnExit event goes out whatever the delegate answers; the answer only becomes
// the return value, which is true without a delegate. This method does not itself resign first
// responder.
bool UITextField::returnKey() {
    auto keep = self();
    bool ok = true;
    if (auto* d = delegate()) ok = d->textFieldShouldReturn(*this);
    sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
    return ok;
}

bool UITextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto* d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!UIControl::becomeFirstResponder()) return false;
    // Set only after the delegate and the base class have agreed, and before the callbacks, so
    // that they already see the editing state. Clearing on begin asks no delegate and sends no
    // EditingChanged.
    editing_ = true;
    if (clearsOnBeginEditing) text_.clear();
    selection_ = NSRange{utf16Length(text_), 0};
    auto keep = self();
    if (auto* d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidBeginEditingNotification,
                                                               std::static_pointer_cast<void>(keep));
    setNeedsLayout();
    markDisplayChanged();
    return true;
}

bool UITextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    // A forced resignation skips the delegate's veto; otherwise a refusal keeps the field in
    // editing.
    if (auto* d = delegate(); d && !UIResponder::isForcingResign() && !d->textFieldShouldEndEditing(*this)) return false;
    if (!UIControl::resignFirstResponder()) return false;
    editing_ = false;
    auto keep = self();
    if (auto* d = delegate()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidEndEditingNotification,
                                                               std::static_pointer_cast<void>(keep));
    setNeedsLayout();
    markDisplayChanged();
    return true;
}

void UITextField::touchesEnded(const UITouchList& touches, UIEvent* event) {
    // Tested before the base class handles the touch, so that actions it runs cannot alter the
    // result by moving the field.
    const bool inside = !touches.empty() && CGRectContainsPoint(bounds(), touches.front()->locationInView(this));
    UIControl::touchesEnded(touches, event);
    if (inside && isEnabled()) becomeFirstResponder();
}

// ---- rectangles -------------------------------------------------------------------
CGRect UITextField::borderRectForBounds(const CGRect& b) const { return b; }

CGRect UITextField::leftViewRectForBounds(const CGRect& b) const {
    if (!leftView_) return CGRectZero;
    const CGSize s = leftView_->frame().size;
    return CGRectMake(b.origin.x, b.origin.y + (b.size.height - s.height) / 2, s.width, s.height);
}

CGRect UITextField::rightViewRectForBounds(const CGRect& b) const {
    if (!rightView_) return CGRectZero;
    const CGSize s = rightView_->frame().size;
    return CGRectMake(CGRectGetMaxX(b) - s.width, b.origin.y + (b.size.height - s.height) / 2, s.width, s.height);
}

// The button sits 5 points from the right edge, or from a visible right view. In bounds 200 wide
// and 31 high it gets x = 200 - 5 - 19 = 176 and y = 6; a visible right view 30 wide moves x to
// 146.
CGRect UITextField::clearButtonRectForBounds(const CGRect& b) const {
    const double side = 19;
    double right = CGRectGetMaxX(b) - 5;
    if (rightView_ && modeShows(rightMode_)) right -= rightView_->frame().size.width;
    return CGRectMake(right - side, b.origin.y + (b.size.height - side) / 2, side, side);
}

// Side views compete with the 7 point border margin instead of adding to it: a left view 30 wide
// starts the text at 30, not 37. With a rounded border, width 200 and only the clear button
// showing, the text runs from 7 to min(193, 176 - 2) = 174, so it is 167 wide. The width never
// goes below zero.
CGRect UITextField::textRectForBounds(const CGRect& b) const {
    double left = b.origin.x, right = CGRectGetMaxX(b);
    if (borderStyle_ == UITextBorderStyle::RoundedRect || borderStyle_ == UITextBorderStyle::Bezel ||
        borderStyle_ == UITextBorderStyle::Line) {
        left += 7;
        right -= 7;
    }
    if (leftView_ && modeShows(leftMode_)) left = std::max(left, CGRectGetMaxX(leftViewRectForBounds(b)));
    if (rightView_ && modeShows(rightMode_)) right = std::min(right, CGRectGetMinX(rightViewRectForBounds(b)));
    if (isClearButtonShown()) right = std::min(right, CGRectGetMinX(clearButtonRectForBounds(b)) - 2);
    return CGRectMake(left, b.origin.y, std::max(0.0, right - left), b.size.height);
}

CGRect UITextField::placeholderRectForBounds(const CGRect& b) const { return textRectForBounds(b); }
CGRect UITextField::editingRectForBounds(const CGRect& b) const { return textRectForBounds(b); }

// Secure text shows one dot per UTF-16 unit, so a character made of two units gives two dots and
// offsets in selection_ still match the dots.
std::string UITextField::displayedText() const {
    if (!secureTextEntry) return text_;
    std::string dots;
    for (std::size_t i = 0; i < utf16Length(text_); ++i) dots += "•";
    return dots;
}

void UITextField::layoutSubviews() {
    UIControl::layoutSubviews();
    const CGRect b = bounds();
    if (leftView_) {
        leftView_->setHidden(!modeShows(leftMode_));
        leftView_->setFrame(leftViewRectForBounds(b));
    }
    if (rightView_) {
        rightView_->setHidden(!modeShows(rightMode_));
        rightView_->setFrame(rightViewRectForBounds(b));
    }
    clearButton_->setHidden(!isClearButtonShown());
    clearButton_->setFrame(clearButtonRectForBounds(b));
    // Side views set later are added above the button, so it is raised again on each layout.
    bringSubviewToFront(clearButton_.get());
}

void UITextField::drawRect(const CGRect&) {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx) return;
    const CGRect b = bounds();
    if (background_) {
        ctx->drawImage(borderRectForBounds(b), *background_);
    } else if (borderStyle_ == UITextBorderStyle::RoundedRect || borderStyle_ == UITextBorderStyle::Line ||
               borderStyle_ == UITextBorderStyle::Bezel) {
        ctx->saveGState();
        ctx->setStrokeColor(UIColor::colorWithWhite(0.8, 1));
        ctx->setLineWidth(borderStyle_ == UITextBorderStyle::RoundedRect ? 0.5 : 1);
        // The half-point inset keeps the stroke, which is centred on the path, inside the bounds:
        // a 1 point line covers 0 to 1. The rounded shape is filled first so that the fill does
        // not cover the inner half of the line.
        auto path = borderStyle_ == UITextBorderStyle::RoundedRect
                        ? UIBezierPath::bezierPathWithRoundedRect(CGRectInset(b, 0.5, 0.5), 5)
                        : UIBezierPath::bezierPathWithRect(CGRectInset(b, 0.5, 0.5));
        if (borderStyle_ == UITextBorderStyle::RoundedRect) {
            ctx->setFillColor(UIColor::whiteColor());
            ctx->fillPath(*path);
        }
        ctx->strokePath(*path, borderStyle_ == UITextBorderStyle::RoundedRect ? 0.5 : 1);
        ctx->restoreGState();
    }
    // The border or background is still drawn, but neither text nor placeholder.
    if (textShownByInput) return;
    NSTextAlignment al = alignment_ == NSTextAlignment::Natural ? NSTextAlignment::Left : alignment_;
    if (text_.empty()) {
        if (!placeholder_ || placeholder_->empty()) return;
        NSAttributedString s = attributedPlaceholder_ ? *attributedPlaceholder_ : NSAttributedString(*placeholder_);
        NSTextAttributes base;
        base.font = font_;
        base.foregroundColor = UIColor::colorWithWhite(0.7, 1);
        // The field's font and grey go on first, then the placeholder's own runs over them, so
        // attributes it leaves out fall back to these.
        NSAttributedString shown(s.string(), base);
        for (const auto& r : s.runs()) shown.addAttributes(r.attributes, r.range);
        const CGRect r = placeholderRectForBounds(b);
        const double h = font_->lineHeight();
        UITextDraw(shown, CGRectMake(r.origin.x, r.origin.y + (r.size.height - h) / 2, r.size.width, h), 1,
                   NSLineBreakMode::ByTruncatingTail, al);
        return;
    }
    NSTextAttributes a;
    a.font = font_;
    a.foregroundColor = textColor_;
    // While editing, overflowing text is cut at the edge instead of ending in an ellipsis. The box
    // is one line high and centred: a 20 point line in a 30 point field starts 5 points down.
    const CGRect r = editing_ ? editingRectForBounds(b) : textRectForBounds(b);
    const double h = font_->lineHeight();
    ctx->saveGState();
    ctx->clipToRect(r);
    UITextDraw(NSAttributedString(displayedText(), a), CGRectMake(r.origin.x, r.origin.y + (r.size.height - h) / 2, r.size.width, h), 1,
               editing_ ? NSLineBreakMode::ByClipping : NSLineBreakMode::ByTruncatingTail, al);
    ctx->restoreGState();
}

CGSize UITextField::sizeThatFits(const CGSize& size) const {
    const double h = std::ceil(font_->lineHeight()) + (borderStyle_ == UITextBorderStyle::RoundedRect ? 12 : 0);
    return CGSize{size.width > 0 ? size.width : 100, h};
}
