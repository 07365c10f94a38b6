/*
 * Shows one MCChangePriceCellFrame: setup() builds every subview once, and setFrameData() then
 * places, fills and hides them for a privilege row or the custom-amount row. What the staff enter
 * flows back into that same frame, so it outlasts the cell's reuse. A touch on the choice mark
 * only goes to the delegate, which changes the frames and has the table fill its cells again. The
 * cell never alters isClick itself.
 */
#include "Classes/order/MCChangePriceCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

namespace {


} // namespace

MCChangePriceCell::MCChangePriceCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setup();
}

// The cast gives null both for an empty reuse queue and for a cell of another type, and either way
// a new cell is made. A reused cell still shows its former row until setFrameData() is called.
std::shared_ptr<MCChangePriceCell> MCChangePriceCell::cellWithTableView(UITableView& tableView) {
    auto cell =
        std::dynamic_pointer_cast<MCChangePriceCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCChangePriceCell>(UITableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void MCChangePriceCell::setup() {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    wrapperView_ = std::make_shared<UIImageView>();
    wrapperView_->setBackgroundColor(UIColor::whiteColor());
    wrapperView_->setUserInteractionEnabled(true);
    contentView()->addSubview(wrapperView_);

    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setFont(UIFont::systemFontOfSize(15));
    wrapperView_->addSubview(titleLabel_);

    // Both buttons share this action, and btnClick() tells them apart by tag alone, so each needs
    // its tag from MCChangePriceCellButton.
    auto action = [this](UIControl& c) { btnClick(static_cast<UIButton&>(c)); };
    clickBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    clickBtn_->setTag(MCChangePriceCellButton::Choose);
    clickBtn_->setBackgroundImage(UIImage::imageNamed("privilege_unselected"), UIControlStateNormal);
    clickBtn_->setBackgroundImage(UIImage::imageNamed("privilege_selected"), UIControlStateSelected);
    clickBtn_->addTarget(this, action, UIControlEventTouchUpInside);
    wrapperView_->addSubview(clickBtn_);

    amountLabel_ = std::make_shared<UILabel>();
    amountLabel_->setFont(UIFont::systemFontOfSize(17));
    amountLabel_->setTextColor(rgb(50, 177, 108));
    wrapperView_->addSubview(amountLabel_);

    noSureBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    noSureBtn_->setTag(MCChangePriceCellButton::NotSure);
    noSureBtn_->setBackgroundImage(UIImage::imageNamed("price_unselected"), UIControlStateNormal);
    noSureBtn_->setBackgroundImage(UIImage::imageNamed("price_selected"), UIControlStateSelected);
    noSureBtn_->addTarget(this, action, UIControlEventTouchUpInside);
    wrapperView_->addSubview(noSureBtn_);

    noSureLabel_ = std::make_shared<UILabel>();
    noSureLabel_->setFont(UIFont::systemFontOfSize(13));
    noSureLabel_->setTextColor(rgb(150, 150, 150));
    wrapperView_->addSubview(noSureLabel_);

    changePrice_ = std::make_shared<UITextField>();
    changePrice_->setFont(UIFont::systemFontOfSize(17));
    changePrice_->layer()->setBorderWidth(1);
    changePrice_->layer()->setBorderColor(rgb(214, 214, 214, 0.56));
    changePrice_->setPlaceholder(std::string("请输入顾客要支付的金额"));
    changePrice_->keyboardType = UIKeyboardType::DecimalPad;
    changePrice_->setLeftView(std::make_shared<UIView>(CGRectMake(0, 0, 10, 10)));
    changePrice_->setLeftViewMode(UITextFieldViewMode::Always);
    // The cell owns the field, so it outlives it as its delegate.
    changePrice_->setDelegate(static_cast<UITextFieldDelegate*>(this));
    // Each edit is stored at once, without waiting for the editing to end, so the confirm button
    // reads the current amount even while the keyboard is up.
    changePrice_->addTarget(
        this,
        [this](UIControl&) {
            if (frameData_) frameData_->changePriceText = changePrice_->text();
        },
        UIControlEventEditingChanged);
    wrapperView_->addSubview(changePrice_);

    lineView_ = std::make_shared<UIView>();
    lineView_->setBackgroundColor(rgb(216, 216, 216));
    wrapperView_->addSubview(lineView_);
}

void MCChangePriceCell::setFrameData(const std::shared_ptr<MCChangePriceCellFrame>& frameData) {
    frameData_ = frameData;
    // A null frame is kept, which stops entries from being written anywhere, but the views go on
    // showing the former row.
    if (!frameData_) return;
    const MCChangePriceCellFrame& f = *frameData_;
    wrapperView_->setFrame(CGRectMake(0, 0, f.contentSize.width, f.contentSize.height));
    if (f.isChangeText) {
        changePrice_->setFrame(f.changePriceFrame());
        // The field appears only while the custom row is chosen; the frame's height grows and
        // shrinks to match.
        changePrice_->setHidden(!f.isClick);
        // Setting equal text again during typing would move the caret, so the field is written
        // only when it differs, as after reuse.
        if (changePrice_->text() != f.changePriceText) changePrice_->setText(f.changePriceText);
        amountLabel_->setHidden(true);
        noSureBtn_->setHidden(true);
        noSureLabel_->setHidden(true);
    } else {
        // A cell reused from the custom row may still hold the keyboard; it is given up before the
        // field is hidden.
        if (changePrice_->isFirstResponder()) changePrice_->resignFirstResponder();
        changePrice_->setHidden(true);
        amountLabel_->setHidden(false);
        amountLabel_->setFrame(f.amountFrame());
        noSureBtn_->setFrame(f.noSureBtnFrame());
        noSureLabel_->setFrame(f.noSureLabelFrame());
        noSureBtn_->setHidden(!f.isClick);
        noSureLabel_->setHidden(!f.isClick);
    }
    titleLabel_->setFrame(f.titleFrame());
    clickBtn_->setFrame(f.isClickFrame());
    lineView_->setFrame(f.lineFrame());
    titleLabel_->setText(f.fTitleText());
    amountLabel_->setText(f.fAmountText());
    noSureLabel_->setText(f.fNoSureText());
    noSureBtn_->setSelected(f.isNoSure);
    clickBtn_->setSelected(f.isClick);
    // The custom row is the last one, and the line under it is left out.
    lineView_->setHidden(f.isChangeText);
}

void MCChangePriceCell::btnClick(UIButton& btn) {
    if (btn.tag() == MCChangePriceCellButton::NotSure) {
        // The check box is settled here: the button flips first, then the frame takes the new
        // state, and the delegate hears nothing.
        btn.setSelected(!btn.isSelected());
        if (frameData_) frameData_->isNoSure = btn.isSelected();
        return;
    }
    // The delegate may reload the table during the call, which can release this cell; the extra
    // reference keeps it and the button alive until the call returns.
    auto keep = self();
    if (auto* d = delegate()) d->changePriceCellDidClickBtn(*this, btn, btn.tag());
}

bool MCChangePriceCell::textFieldShouldChangeCharacters(UITextField& field, NSRange range, const std::string& text) {
    // The field still holds the text before the change here; the filter works out the result from
    // the range and the new piece.
    return MCChangePriceAcceptsChange(field.text(), range, text);
}

void MCChangePriceCell::textFieldDidBeginEditing(UITextField& field) {
    if (auto* d = delegate()) d->changePriceCellDidEdite(*this, field, 0);
}

void MCChangePriceCell::textFieldDidEndEditing(UITextField& field) {
    if (auto* d = delegate()) d->changePriceCellDidEdite(*this, field, 1);
}

bool MCChangePriceCell::textFieldShouldReturn(UITextField& field) {
    // Resigning ends the editing as well, so one press of return can report type 1 twice; a
    // delegate has to bear the repeat.
    if (auto* d = delegate()) d->changePriceCellDidEdite(*this, field, 1);
    field.resignFirstResponder();
    return true;
}
