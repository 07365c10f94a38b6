#pragma once
// A row of the per-combination pricing screen: the combination's last option
// at the left (its earlier options are the section's header) and a price
// field in yuan. What is typed goes into the row's price record at once, in
// fen; an empty field prices the combination at 0.
//
// The field takes digits with at most one point and two decimals, begins
// with a digit, and refuses a value whose fen do not fit a 64-bit whole
// number. Deleting is always accepted.

#include "Classes/menu/MCDishAttrPricingCellItem.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UITextField.h"

#include <memory>
#include <optional>
#include <string>

class MCDishAttrPricingCell : public UITableViewCell, public UITextFieldDelegate {
public:
    static constexpr const char* kReuseIdentifier = "MCDishAttrPricingCell";
    static constexpr double kRowHeight = 50;

    explicit MCDishAttrPricingCell(const std::string& reuseIdentifier = kReuseIdentifier);
    ~MCDishAttrPricingCell() override;

    const std::shared_ptr<MCDishAttrPricingCellItem>& item() const { return item_; }
    void setItem(const std::shared_ptr<MCDishAttrPricingCellItem>& item);

    UITextField* priceField() const { return priceField_.get(); }
    UILabel* leftLabel() const { return leftLabel_.get(); }
    UILabel* rightLabel() const { return rightLabel_.get(); }
    // Where the field starts and where the bottom line starts (points from
    // the left edge).
    double leftTextFieldPadding() const { return leftTextFieldPadding_; }
    double leftLinePadding() const { return leftLinePadding_; }
    UIView* bottomLine() const { return line_.get(); }

    // Typed yuan to whole fen: nullopt unless the text passes isNumber and
    // the fen fit 64 bits.
    static std::optional<std::int64_t> fenFromYuanText(const std::string& text);
    // Writes the field's text into the record (fen; 0 when it is no price).
    void changePrice();
    bool textFieldShouldChangeCharacters(UITextField& field, NSRange range, const std::string& text) override;

    void layoutSubviews() override;
    std::string className() const override { return "MCDishAttrPricingCell"; }

private:
    std::shared_ptr<MCDishAttrPricingCellItem> item_;
    std::shared_ptr<UITextField> priceField_;
    std::shared_ptr<UILabel> leftLabel_;
    std::shared_ptr<UILabel> rightLabel_;
    std::shared_ptr<UIView> line_;
    double leftTextFieldPadding_ = 15;
    double leftLinePadding_ = 15;
};
