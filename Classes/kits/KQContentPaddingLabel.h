/*
 * Declares a label that stores insets and applies them when its text rectangle is asked for.
 */
#pragma once
// A label whose text rectangle is inset by contentInsets.

#include "Platform/UIKit/UILabel.h"

class KQContentPaddingLabel : public UILabel {
public:
    using UILabel::UILabel;

    UIEdgeInsets contentInsets() const { return contentInsets_; }
    // Only stores the insets; it requests no layout or redraw itself.
    void setContentInsets(const UIEdgeInsets& i) { contentInsets_ = i; }

    CGRect textRectForBounds(const CGRect& bounds, int numberOfLines) const override;
    std::string className() const override { return "KQContentPaddingLabel"; }

private:
    UIEdgeInsets contentInsets_{};
};
