/*
 * Wraps a text field with an optional view at its left and a used/limit counter at its right.
 * Typing arrives through the editing-changed target and text set by code through the "text"
 * observer; both paths keep lastText_ and the counter up to date. Typing past maxLength_ is undone
 * or cut, while text set by code is cut just when cutsTextSetByCode_ is on. A limit below 1 means
 * no limit and no count.
 */
#include "Classes/menu/MCAdvanceEditField.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/UIView+KTBorderCorner.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

MCAdvanceEditField::MCAdvanceEditField(const CGRect& frame) : UIView(frame) { setup(); }

MCAdvanceEditField::~MCAdvanceEditField() {
    // The observer and the target both capture this object, and the field may outlive it when
    // someone else holds it, so they are taken off here.
    if (auto field = textField_.lock()) {
        field->removeObserver(this);
        field->removeTarget(this);
    }
}

void MCAdvanceEditField::setup() {
    auto field = std::make_shared<UITextField>();
    field->adjustsFontSizeToFitWidth = true;
    field->minimumFontSize = 9;
    setKt_borderWidth(*field, 0.4);
    setKt_borderColor(*field, UIColor::colorWithRed(216 / 255.0, 216 / 255.0, 216 / 255.0, 1));
    setKt_corner(*field, 2);
    field->setLeftView(std::make_shared<UIView>(CGRectMake(0, 0, 10, 1)));
    field->setLeftViewMode(UITextFieldViewMode::Always);
    field->setRightViewMode(UITextFieldViewMode::Always);
    field->addObserver(this, "text", [this](UIView&, const std::string&) { textSetByCode(); });
    addSubview(field);
    field->addTarget(
        this,
        [this](UIControl& sender) {
            if (auto* f = dynamic_cast<UITextField*>(&sender)) textFieldChangeText(*f);
        },
        UIControlEventEditingChanged);
    textField_ = field;

    textFieldRightLabel_ = std::make_shared<KQContentPaddingLabel>(CGRectMake(0, 0, 80, 1));
    textFieldRightLabel_->setContentInsets(UIEdgeInsets{0, 8, 0, 8});
    textFieldRightLabel_->setTextAlignment(NSTextAlignment::Center);
    textFieldRightLabel_->setMinimumScaleFactor(0.5);
    textFieldRightLabel_->setFont(UIFont::systemFontOfSize(12));
    textFieldRightLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    textFieldRightLabel_->setText(std::string());
    field->setRightView(textFieldRightLabel_);
}

void MCAdvanceEditField::setLeftView(const std::shared_ptr<UIView>& view) {
    // The superview owns the left view and leftView_ is weak, so the old one must leave the
    // hierarchy or it would stay visible. Null simply removes it.
    if (auto old = leftView_.lock()) old->removeFromSuperview();
    if (view) addSubview(view);
    leftView_ = view;
    setNeedsLayout();
}

void MCAdvanceEditField::setContentInsets(const UIEdgeInsets& insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}

void MCAdvanceEditField::layoutSubviews() {
    UIView::layoutSubviews();
    const CGSize size = bounds().size;
    const UIEdgeInsets in = contentInsets_;
    const double h = size.height - in.top - in.bottom;
    double x = in.left;
    if (auto left = leftView_.lock()) {
        left->setFrame(CGRectMake(in.left, in.top, left->frame().size.width, h));
        // The field starts 5 after the left view. With insets of 10 and a left view 60 wide it
        // starts at 75, and at a width of 320 it is 235 wide.
        x = CGRectGetMaxX(left->frame()) + 5;
    }
    if (auto field = textField_.lock()) {
        field->setFrame(CGRectMake(x, in.top, size.width - x - in.right, h));
        textFieldRightLabel_->setFrame(CGRectMake(0, 0, counterWidth(), h));
        field->setNeedsLayout();
    }
}

double MCAdvanceEditField::counterWidth() const {
    const UIEdgeInsets in = textFieldRightLabel_->contentInsets();
    // The text width is rounded up before the insets are added, so a width of 30.2 needs 31 + 8 +
    // 8 = 47, unless the minimum is larger.
    const double text = std::ceil(kt_sizeWithFont(textFieldRightLabel_->textValue(), textFieldRightLabel_->font()).width);
    return std::max(kMinCounterWidth, text + in.left + in.right);
}

void MCAdvanceEditField::showCount(const std::string& text) {
    char buf[48];
    // Length is counted in UTF-16 units, as the limit is: a common Chinese character counts 1,
    // most emoji 2 or more. Two ints and the slash fit the buffer easily.
    std::snprintf(buf, sizeof buf, "%i/%i", static_cast<int>(utf16Length(text)), static_cast<int>(maxLength_));
    setCounterText(std::string(buf));
}

void MCAdvanceEditField::setCounterText(const std::string& text) {
    textFieldRightLabel_->setText(text);
    // The counter widens for a long count ("12/15") instead of cutting it;
    // the text field gives the room up from its text.
    const double width = counterWidth();
    CGRect frame = textFieldRightLabel_->frame();
    // An unchanged width needs no new layout, which is the usual case while typing.
    if (frame.size.width == width) return;
    frame.size.width = width;
    textFieldRightLabel_->setFrame(frame);
    if (auto field = textField_.lock()) field->setNeedsLayout();
}

void MCAdvanceEditField::textFieldChangeText(UITextField& field) {
    // While an input method is composing, its provisional text is neither limited nor counted.
    // lastText_ keeps the text from before, which is what an overlong result falls back to.
    const bool composing = field.hasMarkedText();
    if (maxLength_ >= 1 && !composing) {
        const auto limit = static_cast<std::size_t>(maxLength_);
        const std::size_t length = utf16Length(field.text());
        if (length > limit) {
            if (cutsTextSetByCode_) field.setText(utf16Substring(field.text(), NSRange{0, limit}));
            else if (length > utf16Length(lastText_)) field.setText(lastText_);
        }
        if (!field.text().empty()) showCount(field.text());
    }
    if (!composing) lastText_ = field.text();
    if (field.text().empty()) setCounterText(std::string());
}

void MCAdvanceEditField::textSetByCode() {
    auto field = textField_.lock();
    if (!field) return;
    const std::string text = field->text();
    // Remembered even when over the limit, so that typing is later measured against the text the
    // code put in.
    lastText_ = text;
    if (text.empty() || maxLength_ < 1) {
        setCounterText(std::string());
        return;
    }
    const auto limit = static_cast<std::size_t>(maxLength_);
    // The cut text is observed again, and then fits.
    if (cutsTextSetByCode_ && utf16Length(text) > limit) {
        field->setText(utf16Substring(text, NSRange{0, limit}));
        // Returns because setting the cut text has already run this method again, which stored
        // lastText_ and showed the count; going on would count the uncut text.
        return;
    }
    showCount(text);
}
