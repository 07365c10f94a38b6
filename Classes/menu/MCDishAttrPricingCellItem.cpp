#include "Classes/menu/MCDishAttrPricingCellItem.h"

#include "Platform/Foundation/NSDecimalNumber.h"

std::string MCDishAttrPricingCellItem::yuanText(const std::optional<NSNumber>& fen) {
    if (!fen) return std::string();
    return fen->decimalValue().multiplyingByPowerOf10(-2).stringValue();
}

std::string MCDishAttrPricingCellItem::attrCombValue() const {
    return dishPriceProperty_ ? yuanText(dishPriceProperty_->price) : std::string();
}

void MCDishAttrPricingCellItem::setDishPriceProperty(const std::shared_ptr<MCMerchantMenuDishPriceProperty>& record) {
    dishPriceProperty_ = record;
    static const std::string kNone;
    const std::string& options = record && record->options ? *record->options : kNone;
    const auto bar = options.rfind('|');
    if (bar == std::string::npos) {
        attrCombName_ = options;
        leftPadding_ = 15;
    } else {
        attrCombName_ = options.substr(bar + 1);
        leftPadding_ = 30;
    }
}
