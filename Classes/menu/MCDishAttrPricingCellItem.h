#pragma once
// The row record of the per-combination pricing screen: the combination's
// price record and what its row shows.

#include "Classes/ordering/MCMerchantMenuDishPriceProperty.h"

#include <memory>
#include <optional>
#include <string>

class MCDishAttrPricingCellItem {
public:
    // The label's text: the part of the record's options after the last "|",
    // or the whole options when there is no "|".
    std::string attrCombName() const;
    // The record's price in yuan as plain decimal text (1250 "12.5", 1200
    // "12"); "" for a record without price. Read from the record each time,
    // so it follows every change of the price.
    std::string attrCombValue() const;
    const std::shared_ptr<MCMerchantMenuDishPriceProperty>& dishPriceProperty() const { return dishPriceProperty_; }
    void setDishPriceProperty(const std::shared_ptr<MCMerchantMenuDishPriceProperty>& record);
    bool isLastItem = false;
    // 30 when the combination has more than one option, else 15.
    double leftPadding() const;

    // Yuan as plain decimal text, from fen ("" for nil).
    static std::string yuanText(const std::optional<NSNumber>& fen);

private:
    // Both read the record's options as they are now.
    std::shared_ptr<MCMerchantMenuDishPriceProperty> dishPriceProperty_;
};
