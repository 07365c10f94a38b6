/*
 * Turns a dish line into the finished texts and rectangles of one row. setDish builds the texts
 * and then calls layout, while setShowTopContent only repeats the layout. The width in contentSize
 * must be set beforehand; layout reads it and writes the row height back. The texts are a
 * snapshot, so a later change to the line needs another setDish.
 */
#include "Classes/order/MCOrderMinusDishConfirmCellFrame.h"

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {


} // namespace

NSDecimalNumber MCOrderMinusDishConfirmCellFrame::portionPriceByFen(const MCOrderDetailDishList& line) {
    const auto& price = hasSideDishes(line) ? line.mainAndCurrentSubPrice : line.dishPriceByFen;
    // A line without a price counts as zero.
    return price ? price->decimalValue() : NSDecimalNumber::zero();
}

void MCOrderMinusDishConfirmCellFrame::setDish(const std::shared_ptr<MCOrderDetailDishList>& dish) {
    // An empty line stands in for null, so the code below can dereference dish_ freely.
    dish_ = dish ? dish : std::make_shared<MCOrderDetailDishList>();
    const MCOrderDetailDishList& d = *dish_;

    dishNameStr_ = d.formatDishNameWithAttrComboForPrint();
    if (d.groupType == MCDishGroupType::Staple) dishNameStr_ += "[主食]";
    else if (d.groupType == MCDishGroupType::SeatFee) dishNameStr_ += "[餐位]";
    dishCountStr_ = "x" + std::to_string(d.cancellNum);

    // Shifting the decimal point by two places turns fen into yuan exactly: 1250 becomes 12.5. The
    // value keeps its sign; the minus in front is plain text.
    const NSDecimalNumber yuan = portionPriceByFen(d).multiplyingByPowerOf10(-2);
    auto price = std::make_shared<NSAttributedString>();
    NSTextAttributes amount;
    amount.font = UIFont::boldSystemFontOfSize(14);
    amount.foregroundColor = UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1);
    price->appendString("￥-" + kq_toDecimalString(NSNumber(yuan)), amount);
    NSTextAttributes unit;
    unit.font = UIFont::boldSystemFontOfSize(13);
    unit.foregroundColor = UIColor::colorWithRed(0, 0, 0, 0.56);
    price->appendString("/份", unit);
    dishPriceStr_ = price;

    dishSubDishName_ = hasSideDishes(d) ? d.subDishNameWithJoinString(",", true) : std::string();
    // Cleared first, because the main line may be gone or absent and a name from an earlier
    // setDish would otherwise remain.
    mainDishNameStr_.clear();
    if (!hasSideDishes(d)) {
        if (const auto parent = d.parentDishList.lock()) {
            mainDishNameStr_ = parent->dishName.value_or("");
            const std::string combo = parent->formatAttrComboWithSeparator(",");
            if (!combo.empty()) mainDishNameStr_ += "（" + combo + "）";
        }
    }
    // Comes last, since the height depends on the side-dish text set above.
    layout();
}

void MCOrderMinusDishConfirmCellFrame::setShowTopContent(bool show) {
    showTopContent_ = show;
    layout();
}

void MCOrderMinusDishConfirmCellFrame::layout() {
    const double W = contentSize.width;
    if (showTopContent_) {
        topWrapperFrame_ = CGRectMake(0, 0, W, 30);
        subDishFlagLabelFrame_ = CGRectMake(15, 0, 40, 30);
        mainDishLabelFrame_ = CGRectMake(W - 215, 0, 200, 30);
        topWrapperUnderLineFrame_ = CGRectMake(0, 29, W, 0.5);
    } else {
        // The strip keeps its place with zero height, so the y below works out to 10 without it
        // and 40 with it.
        topWrapperFrame_ = CGRectMake(0, 0, W, 0);
        subDishFlagLabelFrame_ = CGRectZero;
        mainDishLabelFrame_ = CGRectZero;
        topWrapperUnderLineFrame_ = CGRectZero;
    }
    const double y = CGRectGetMaxY(topWrapperFrame_) + 10;
    dishPriceLabelFrame_ = CGRectMake(W - 135, y, 120, 20);
    dishCountLabelFrame_ = CGRectMake(W - 145, y, 40, 20);
    // dish_ is still null when setShowTopContent is called before setDish.
    const bool side = dish_ && !dish_->orderDishListId.value_or("").empty();
    const double L = side ? 30 : 15;
    // At W 320 the count starts at 175, so the name is 175 - 15 - 10 = 150 wide, or 135 with the
    // deeper indent.
    dishNameLabelFrame_ = CGRectMake(L, y, dishCountLabelFrame_.origin.x - L - 10, 20);
    double h = 0;
    if (!dishSubDishName_.empty()) {
        NSTextAttributes a;
        a.font = UIFont::systemFontOfSize(13);
        // The huge height means no limit in practice; the width must equal that of the label frame
        // below, or the text would wrap differently than measured.
        h = kt_sizeWithMaxSize(dishSubDishName_, CGSize{W - 30, 1e7}, a).height;
    }
    subDishNameLabelFrame_ = CGRectMake(15, y + 30, W - 30, h);
    const double b = CGRectGetMaxY(subDishNameLabelFrame_) + (h > 0 ? 10 : 0);
    underLineFrame_ = CGRectMake(L, b, W, 0.5);
    // The width is written back unchanged, so layout can run repeatedly with the same result.
    contentSize = CGSize{W, b + 0.5};
}
