/*
 * Works out a pricing row's name, price text and indent from its price record. Nothing is cached,
 * so a changed record shows at the next call.
 */
#include "Classes/menu/MCDishAttrPricingCellItem.h"

#include "Platform/Foundation/NSDecimalNumber.h"

std::string MCDishAttrPricingCellItem::yuanText(const std::optional<NSNumber>& fen) {
    if (!fen) return std::string();
    // The shift by two places is done in decimal, so no binary rounding creeps in: 5 fen gives
    // "0.05".
    return fen->decimalValue().multiplyingByPowerOf10(-2).stringValue();
}

std::string MCDishAttrPricingCellItem::attrCombValue() const {
    return dishPriceProperty_ ? yuanText(dishPriceProperty_->price) : std::string();
}

void MCDishAttrPricingCellItem::setDishPriceProperty(const std::shared_ptr<MCMerchantMenuDishPriceProperty>& record) {
    dishPriceProperty_ = record;
}

std::string MCDishAttrPricingCellItem::attrCombName() const {
    if (!dishPriceProperty_ || !dishPriceProperty_->options) return std::string();
    const std::string& options = *dishPriceProperty_->options;
    // The last bar counts: "a|b|c" gives "c", and a text ending in a bar gives an empty name.
    const auto bar = options.rfind('|');
    return bar == std::string::npos ? options : options.substr(bar + 1);
}

double MCDishAttrPricingCellItem::leftPadding() const {
    const bool several = dishPriceProperty_ && dishPriceProperty_->options &&
                         dishPriceProperty_->options->find('|') != std::string::npos;
    return several ? 30 : 15;
}
