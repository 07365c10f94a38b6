/*
 * Draws a hint over an empty text view and asks for a redraw whenever something that affects it
 * changes. Typing arrives through the text-changed notification, other changes through the
 * setters, and all of them only mark the view dirty; drawRect decides whether the hint appears.
 */
#include "Classes/kits/KQPlaceHolderTextView.h"

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/NSAttributedString.h"

KQPlaceHolderTextView::KQPlaceHolderTextView(const CGRect& frame) : UITextView(frame) {
    // Only this view's own changes.
    NSNotificationCenter::defaultCenter().addObserver(this, UITextViewTextDidChangeNotification, this,
                                                      [this](const NSNotification&) { textDidChange(); });
    placeholderColor_ = UIColor::grayColor();
}

// The registered block captures this, so it must not outlast the view.
KQPlaceHolderTextView::~KQPlaceHolderTextView() { NSNotificationCenter::defaultCenter().removeObserver(this); }

void KQPlaceHolderTextView::textDidChange() {
    if (hasPlaceholder()) setNeedsDisplay();
}

void KQPlaceHolderTextView::setPlaceholder(const std::optional<std::string>& p) {
    placeholder_ = p;
    // With text present the hint is not drawn, so a new one needs no redraw.
    if (hasPlaceholder() && text().empty()) setNeedsDisplay();
}

void KQPlaceHolderTextView::setPlaceholderColor(const UIColorPtr& c) {
    placeholderColor_ = c;
    if (hasPlaceholder() && text().empty()) setNeedsDisplay();
}

// Redraws by itself instead of counting on a notification for text set from code.
void KQPlaceHolderTextView::setText(const std::string& text) {
    UITextView::setText(text);
    if (hasPlaceholder()) setNeedsDisplay();
}

bool KQPlaceHolderTextView::isPlaceholderShown() const { return text().empty() && font() && hasPlaceholder(); }

// Insets of 8 points left, top and right: a 200 x 100 rectangle gives 184 x 92 at (8, 8).
CGRect KQPlaceHolderTextView::placeholderRect(const CGRect& rect) {
    return CGRectMake(8, 8, rect.size.width - 16, rect.size.height - 8);
}

void KQPlaceHolderTextView::drawRect(const CGRect& rect) {
    UITextView::drawRect(rect);
    if (!text().empty() || !font() || !placeholder_) return;
    NSTextAttributes attrs;
    attrs.font = font();
    attrs.foregroundColor = placeholderColor_;
    drawTextInRect(*placeholder_, placeholderRect(rect), attrs);
}
