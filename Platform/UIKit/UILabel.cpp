/*
 * Turns a label's text and style into lines and draws them. effectiveText merges the label's style
 * with an attributed text's runs, displayedFontScale measures that to choose a shrink factor, and
 * textRectForBounds sizes the text rectangle from both. drawRect passes shownTextRect to
 * drawTextInRect, which lays out through layoutInRect; displayedLines and isTruncated use the same
 * rectangle and layout, so they agree with the drawing done here. text_ mirrors the attributed
 * string, which is why the early exits test it alone.
 */
#include "Platform/UIKit/UILabel.h"

#include "Platform/UIKit/CGContext.h"

#include <algorithm>
#include <cmath>

UILabel::UILabel(const CGRect& frame) : UIView(frame) {
    font_ = UIFont::systemFontOfSize(17);
    textColor_ = UIColor::blackColor();
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void UILabel::setText(const std::optional<std::string>& text) {
    text_ = text;
    // effectiveText prefers attributed_, so an old attributed text left here would hide the new
    // plain one.
    attributed_.reset();
    markDisplayChanged();
    didChangeValueForKey("text");
}

NSAttributedStringPtr UILabel::attributedText() const {
    if (attributed_) return attributed_;
    if (!text_) return nullptr;
    // Plain text is wrapped afresh in the current style at full size, so later style changes do
    // not reach a value already returned.
    return std::make_shared<NSAttributedString>(effectiveText(1.0));
}

void UILabel::setAttributedText(const NSAttributedStringPtr& text) {
    attributed_ = text;
    // text() and the empty checks read only text_, so it must follow the attributed text, and null
    // clears both.
    if (text) text_ = text->string();
    else text_.reset();
    markDisplayChanged();
}

void UILabel::setFont(const UIFontPtr& font) {
    // effectiveText calls through font_, so null falls back to the constructor's font instead of
    // being stored.
    font_ = font ? font : UIFont::systemFontOfSize(17);
    markDisplayChanged();
}
void UILabel::setTextColor(const UIColorPtr& color) {
    textColor_ = color ? color : UIColor::blackColor();
    markDisplayChanged();
}
void UILabel::setHighlightedTextColor(const UIColorPtr& color) {
    highlightedTextColor_ = color;
    markDisplayChanged();
}
void UILabel::setHighlighted(bool h) {
    highlighted_ = h;
    markDisplayChanged();
}
void UILabel::setEnabled(bool e) {
    enabled_ = e;
    markDisplayChanged();
}
void UILabel::setTextAlignment(NSTextAlignment a) {
    alignment_ = a;
    markDisplayChanged();
}
void UILabel::setNumberOfLines(int n) {
    // A negative count becomes 0, which means no line limit.
    lines_ = std::max(0, n);
    markDisplayChanged();
}
void UILabel::setLineBreakMode(NSLineBreakMode m) {
    lineBreak_ = m;
    markDisplayChanged();
}
void UILabel::setAdjustsFontSizeToFitWidth(bool v) {
    adjusts_ = v;
    markDisplayChanged();
}
void UILabel::setMinimumScaleFactor(double v) {
    minScale_ = std::clamp(v, 0.0, 1.0);
    markDisplayChanged();
}

NSAttributedString UILabel::effectiveText(double scale) const {
    NSTextAttributes base;
    base.font = scale == 1.0 ? font_ : font_->fontWithSize(font_->pointSize() * scale);
    base.foregroundColor = highlighted_ && highlightedTextColor_ ? highlightedTextColor_ : textColor_;
    // The dimming multiplies the colour's own alpha: 0.5 becomes 0.225.
    if (!enabled_) base.foregroundColor = base.foregroundColor->colorWithAlphaComponent(base.foregroundColor->alpha() * 0.45);
    if (!attributed_) return NSAttributedString(text_.value_or(""), base);
    // Label-wide values under the attributed text's own.
    NSAttributedString out(attributed_->string(), base);
    for (const auto& r : attributed_->runs()) {
        NSTextAttributes a = r.attributes;
        // Scaling the base font does not reach a run that brings its own, so that one is scaled
        // here: 20 points at 0.8 become 16.
        if (a.font && scale != 1.0) a.font = a.font->fontWithSize(a.font->pointSize() * scale);
        out.addAttributes(a, r.range);
    }
    return out;
}

double UILabel::displayedFontScale() const {
    if (!adjusts_ || !text_ || text_->empty()) return 1.0;
    const double width = bounds().size.width;
    if (width <= 0) return 1.0;
    const NSAttributedString full = effectiveText(1.0);
    // Measured as a single clipped line with no width given, so the result is the text's full
    // width and not a wrapped one.
    const double natural = UITextLayoutText(full, 0, 1, NSLineBreakMode::ByClipping).size.width;
    if (natural <= width) return 1.0;
    // A minimum of 0 counts as unset and becomes 0.5.
    const double minimum = minScale_ > 0 ? minScale_ : 0.5;
    // Shrink step by step until one line fits, not below the minimum.
    double scale = std::max(minimum, width / natural);
    // Text 125 wide in 100 starts at 0.8; if it still measures over 100, 0.79 is tried, then 0.78,
    // for at most 40 steps. At the minimum the loop ends even if the text is too wide, leaving the
    // line break mode to cut it.
    for (int i = 0; i < 40 && scale > minimum; ++i) {
        const double w = UITextLayoutText(effectiveText(scale), 0, 1, NSLineBreakMode::ByClipping).size.width;
        if (w <= width) break;
        scale = std::max(minimum, scale - 0.01);
    }
    return scale;
}

CGRect UILabel::textRectForBounds(const CGRect& b, int numberOfLines) const {
    if (!text_ || text_->empty()) return CGRect{b.origin, {0, 0}};
    const NSAttributedString s = effectiveText(displayedFontScale());
    const int lines = numberOfLines > 0 ? numberOfLines : 0;
    // Without a line limit the rectangle holds the lines that fit the height,
    // each as high as its own fonts make it.
    const double maxHeight = lines == 0 ? std::max(b.size.height, 0.0) : 0;
    UITextLayoutResult r = UITextLayoutText(s, b.size.width, lines, lineBreak_, maxHeight);
    CGSize size = r.size;
    size.width = std::min(size.width, b.size.width);
    // With a line limit the layout is given no height, so the rectangle is cut to the bounds only
    // here.
    if (size.height > b.size.height) size.height = std::max(b.size.height, 0.0);
    return CGRect{b.origin, size};
}

UILabel::TextLayout UILabel::layoutInRect(const CGRect& rect) const {
    // The height limit is passed only when there is no line limit: in a rectangle 40 high, 3 lines
    // give 3 and 0, and 0 lines give 0 and 40.
    TextLayout t{effectiveText(displayedFontScale()), lines_, lines_ > 0 ? 0.0 : std::max(rect.size.height, 0.0), {}};
    t.laid = UITextLayoutText(t.text, rect.size.width, t.maxLines, lineBreak_, t.maxHeight);
    return t;
}

void UILabel::drawTextInRect(const CGRect& rect) {
    if (!text_ || text_->empty()) return;
    const TextLayout t = layoutInRect(rect);
    const UITextLayoutResult& r = t.laid;
    // Vertically centred in the rectangle.
    const double h = std::min(r.size.height, rect.size.height > 0 ? std::max(rect.size.height, r.size.height) : r.size.height);
    // Text 20 high in a rectangle 30 high starts 5 down. Text 40 high keeps its height and starts
    // 5 above, so the overflow is shared between top and bottom.
    const double y = rect.origin.y + (rect.size.height - h) / 2;
    NSTextAlignment al = alignment_;
    if (al == NSTextAlignment::Natural) al = NSTextAlignment::Left;
    // Takes the limits from the layout above, so the lines drawn are the ones measured.
    UITextDraw(t.text, CGRectMake(rect.origin.x, y, rect.size.width, h), t.maxLines, lineBreak_, al, t.maxHeight);
}

CGRect UILabel::shownTextRect() const {
    const CGRect b = bounds();
    // This call is virtual, so a subclass can inset the text; its left origin is kept while its
    // vertical one is replaced below.
    CGRect r = textRectForBounds(b, lines_);
    // The phone centres the text rectangle vertically within the bounds.
    // Alignment works across the width left by the text rectangle's left
    // inset, taken to be mirrored on the right.
    r.origin.y = b.origin.y + (b.size.height - r.size.height) / 2;
    // Bounds 200 wide with a left inset of 10 give 200 - 20 = 180 even for text 50 wide, which
    // leaves centre and right alignment room to act.
    const double width = std::max(r.size.width, b.size.width - 2 * (r.origin.x - b.origin.x));
    return CGRectMake(r.origin.x, r.origin.y, width, r.size.height);
}

void UILabel::drawRect(const CGRect&) {
    const CGRect b = bounds();
    // A label without width or height shows nothing, whatever its text.
    if (b.size.width <= 0 || b.size.height <= 0) return;
    drawTextInRect(shownTextRect());
}

std::vector<std::string> UILabel::displayedLines() const {
    if (!text_ || text_->empty()) return {};
    return layoutInRect(shownTextRect()).laid.lines;
}

bool UILabel::isTruncated() const {
    if (!text_ || text_->empty()) return false;
    return layoutInRect(shownTextRect()).laid.truncated;
}

CGSize UILabel::sizeThatFits(const CGSize& size) const {
    if (!text_ || text_->empty()) return CGSizeZero;
    const double width = size.width > 0 ? size.width : 0;
    // Measures at full size, because the shrink factor depends on the current bounds, which the
    // caller may be about to change.
    const UITextLayoutResult r = UITextLayoutText(effectiveText(1.0), width, lines_, lineBreak_);
    // Rounds up, 41.2 to 42, so the text is not wrapped or cut for want of a fraction of a point.
    return CGSize{std::ceil(r.size.width), std::ceil(r.size.height)};
}

// sizeThatFits reads only the width, so the 0 height has no effect.
CGSize UILabel::intrinsicContentSize() const { return sizeThatFits(CGSize{preferredMaxWidth_, 0}); }
