/*
 * Edits the price of one option combination in a text field, showing yuan and storing fen. An item
 * fills the field through setItem; from then on each edit is first checked as a whole text, then
 * written straight into the item's price record, with no separate save step. Both the check and
 * the write use fenFromYuanText, so what may be typed and what can be stored follow one rule. The
 * indents chosen in setItem take effect in the next layout pass.
 */
#include "Classes/menu/MCDishAttrPricingCell.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

#include <algorithm>

namespace {
constexpr double kLeftLabelWidth = 65;
constexpr double kRightMargin = 15;
} // namespace

// Gives the amount in fen, or nullopt for text that is no number: "12.5" becomes 1250 and "12."
// becomes 1200.
std::optional<std::int64_t> MCDishAttrPricingCell::fenFromYuanText(const std::string& text) {
    if (!isNumber(text)) return std::nullopt;
    // isNumber lets a trailing point through ("12.").
    std::string digits = text;
    if (!digits.empty() && digits.back() == '.') digits.pop_back();
    const auto yuan = NSDecimalNumber::fromString(digits);
    if (!yuan) return std::nullopt;
    // Shifting the decimal point keeps the amount exact; in binary floating point 0.29 * 100 falls
    // just below 29 and would cut to 28.
    return yuan->multiplyingByPowerOf10(2).int64Value();
}

MCDishAttrPricingCell::MCDishAttrPricingCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setBackgroundColor(UIColor::whiteColor());
    UIView& content = *contentView();

    priceField_ = std::make_shared<UITextField>();
    priceField_->setFont(UIFont::systemFontOfSize(16));
    priceField_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    priceField_->setTextAlignment(NSTextAlignment::Right);
    priceField_->setPlaceholder(std::string("0"));
    priceField_->keyboardType = UIKeyboardType::DecimalPad;
    priceField_->setDelegate(static_cast<UITextFieldDelegate*>(this));
    priceField_->addTarget(this, [this](UIControl&) { changePrice(); }, UIControlEventEditingChanged);

    leftLabel_ = std::make_shared<UILabel>(CGRectMake(0, 0, kLeftLabelWidth, kRowHeight));
    leftLabel_->setFont(UIFont::systemFontOfSize(16));
    leftLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    leftLabel_->setTextAlignment(NSTextAlignment::Left);
    leftLabel_->setAdjustsFontSizeToFitWidth(true);
    leftLabel_->setMinimumScaleFactor(0.5);
    // The name is part of the field, so moving the field's left edge indents name and price
    // together.
    priceField_->setLeftView(leftLabel_);
    priceField_->setLeftViewMode(UITextFieldViewMode::Always);

    rightLabel_ = std::make_shared<UILabel>(CGRectMake(0, 0, 24, kRowHeight));
    rightLabel_->setText(std::string("元"));
    rightLabel_->setFont(UIFont::systemFontOfSize(15));
    rightLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    rightLabel_->setTextAlignment(NSTextAlignment::Right);
    priceField_->setRightView(rightLabel_);
    priceField_->setRightViewMode(UITextFieldViewMode::Always);
    content.addSubview(priceField_);

    line_ = std::make_shared<UIView>();
    line_->setBackgroundColor(UIColor::colorWithRed(216 / 255.0, 216 / 255.0, 216 / 255.0, 1));
    content.addSubview(line_);
}

// The field is shared and may outlive the cell, while its delegate and its edit action both point
// back at the cell, so both are detached here.
MCDishAttrPricingCell::~MCDishAttrPricingCell() {
    if (priceField_) {
        priceField_->removeTarget(this);
        priceField_->setDelegate(static_cast<UITextFieldDelegate*>(nullptr));
    }
}

void MCDishAttrPricingCell::setItem(const std::shared_ptr<MCDishAttrPricingCellItem>& item) {
    item_ = item;
    leftLabel_->setText(item ? std::optional<std::string>(item->attrCombName()) : std::nullopt);
    priceField_->setText(item ? item->attrCombValue() : std::string());
    const double padding = item ? item->leftPadding() : 15;
    leftTextFieldPadding_ = padding;
    // The last item's line runs from the left edge; the others start at the item's indent.
    leftLinePadding_ = item && item->isLastItem ? 0 : padding;
    setNeedsLayout();
}

bool MCDishAttrPricingCell::textFieldShouldChangeCharacters(UITextField& field, NSRange range, const std::string& text) {
    // Deletions always pass, so the field can be emptied. Other edits are judged by the text they
    // would produce: typing "2" after "1.5" tests "1.52".
    if (&field != priceField_.get() || text.empty()) return true;
    return MCDishAttrPricingCell::fenFromYuanText(utf16Replace(field.text(), range, text)).has_value();
}

void MCDishAttrPricingCell::changePrice() {
    // Without an item or a price record there is nowhere to write, and the edit stays in the field
    // only.
    if (!item_ || !item_->dishPriceProperty()) return;
    const auto fen = MCDishAttrPricingCell::fenFromYuanText(priceField_->text());
    // Text that does not parse, which a deletion can leave behind, stores a price of 0.
    item_->dishPriceProperty()->price = NSNumber(fen.value_or(0));
}

void MCDishAttrPricingCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double w = b.size.width, h = b.size.height;
    // With a width of 375 and an indent of 15 the field is 345 wide. The lower bound of 0 avoids a
    // negative width while the cell is still narrower than its margins.
    priceField_->setFrame(CGRectMake(leftTextFieldPadding_, 0, std::max(0.0, w - leftTextFieldPadding_ - kRightMargin), h));
    leftLabel_->setFrame(CGRectMake(0, 0, kLeftLabelWidth, h));
    rightLabel_->setFrame(CGRectMake(0, 0, 24, h));
    line_->setFrame(CGRectMake(leftLinePadding_, h - 0.5, std::max(0.0, w - leftLinePadding_), 0.5));
}
