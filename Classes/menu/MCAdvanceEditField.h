#pragma once
// A one-line edit field with a length limit and a live counter ("3/12") at
// its right end, with an optional view (a caption) at its left.
//
// Lengths are counted in UTF-16 units. Typed text and text set by code are
// cut to maxLength, never inside a character of two units (such a character
// at the limit is kept whole or dropped whole). While an input method is
// composing, the text is left alone and the counter stays; the cut comes with
// the commit. A maxLength below 1 means no limit and no count.

#include "Classes/kits/KQContentPaddingLabel.h"
#include "Platform/UIKit/UITextField.h"

#include <memory>

class MCAdvanceEditField : public UIView {
public:
    explicit MCAdvanceEditField(const CGRect& frame = CGRectZero);
    ~MCAdvanceEditField() override;

    UITextField* textField() const { return textField_.lock().get(); }
    KQContentPaddingLabel* textFieldRightLabel() const { return textFieldRightLabel_.get(); }
    UIView* leftView() const { return leftView_.lock().get(); }
    void setLeftView(const std::shared_ptr<UIView>& view);

    NSInteger maxLength() const { return maxLength_; }
    void setMaxLength(NSInteger length) { maxLength_ = length; }
    // When false, the limit holds for typing only: text set by code stays
    // whole, and a typed change that makes the text longer than the limit
    // and than it was is undone (deleting from a longer stored text keeps
    // the rest of it). Default true.
    bool cutsTextSetByCode() const { return cutsTextSetByCode_; }
    void setCutsTextSetByCode(bool cuts) { cutsTextSetByCode_ = cuts; }
    UIEdgeInsets contentInsets() const { return contentInsets_; }
    void setContentInsets(const UIEdgeInsets& insets);

    // The handler of the text field's editing changes.
    void textFieldChangeText(UITextField& field);

    void layoutSubviews() override;
    std::string className() const override { return "MCAdvanceEditField"; }

private:
    void setup();
    void textSetByCode();
    void showCount(const std::string& text);
    void setCounterText(const std::string& text);
    // The counter's width: 40, or its text's measured width and insets when wider.
    double counterWidth() const;
    static constexpr double kMinCounterWidth = 40;

    std::weak_ptr<UITextField> textField_;
    std::shared_ptr<KQContentPaddingLabel> textFieldRightLabel_;
    std::weak_ptr<UIView> leftView_;
    NSInteger maxLength_ = -1;
    bool cutsTextSetByCode_ = true;
    std::string lastText_; // the text after the last change
    UIEdgeInsets contentInsets_{5, 10, 5, 10};
};
