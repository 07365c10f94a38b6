#pragma once
// A search field with a magnifier on the left: text, caret and placeholder
// start 35 points from the left edge and stop 5 points before the right edge.

#include "Platform/UIKit/UITextField.h"

class KQSearchTextField : public UITextField {
public:
    explicit KQSearchTextField(const CGRect& frame = CGRectZero);

    CGRect textRectForBounds(const CGRect& bounds) const override;
    CGRect editingRectForBounds(const CGRect& bounds) const override { return textRectForBounds(bounds); }
    CGRect placeholderRectForBounds(const CGRect& bounds) const override { return textRectForBounds(bounds); }
    std::string className() const override { return "KQSearchTextField"; }

private:
    void setupView();
};
