#pragma once
// A text view that draws a grey placeholder while its text is empty.

#include "Platform/UIKit/UITextView.h"

#include <optional>
#include <string>

class KQPlaceHolderTextView : public UITextView {
public:
    explicit KQPlaceHolderTextView(const CGRect& frame = CGRectZero);
    ~KQPlaceHolderTextView() override;

    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::optional<std::string>& p);
    UIColorPtr placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const UIColorPtr& c);
    void setText(const std::string& text) override;

    // Whether drawRect draws the placeholder now.
    bool isPlaceholderShown() const;
    // Where the placeholder is drawn in a rectangle.
    static CGRect placeholderRect(const CGRect& rect);

    void textDidChange();
    void drawRect(const CGRect& rect) override;
    std::string className() const override { return "KQPlaceHolderTextView"; }

private:
    bool hasPlaceholder() const { return placeholder_ && !placeholder_->empty(); }
    std::optional<std::string> placeholder_;
    UIColorPtr placeholderColor_;
};
