#pragma once
// One row of the reduce confirm list and of the reduce success page, worked
// out once when the line is set: the name with attributes (and " [主食]" /
// "[餐位]" for staples and seat fees), the reduce count "xN" (cancellNum), the
// price of one portion "￥-12.00" followed by "/份", the side dishes with
// their reduce counts, and, for a side-dish line, its main line's name for
// the strip that introduces a run of side-dish lines ("配菜").
//
// Layout, W the content width: an optional top strip (0, 0, W, 30) with the
// "配菜" mark (15, 0, 40, 30), the main line's name (W - 215, 0, 200, 30) and
// its line (0, 29, W, 0.5); then, y = the strip's bottom + 10, price
// (W - 135, y, 120, 20), count (W - 145, y, 40, 20), name (L, y, up to the
// count less 10) with L = 30 for a side-dish line and 15 otherwise; the side
// dishes in 13-point text wrapped within W - 30 at (15, y + 30); the row line
// (L, b, W, 0.5) with b 10 below the side dishes when there are some. A row
// without strip and side dishes is 40.5 high.

#include "Classes/kits/KQBaseCellFrame.h"
#include "Classes/order/MCOrderDetailDishList.h"
#include "Platform/UIKit/NSAttributedString.h"

#include <memory>
#include <string>

class MCOrderMinusDishConfirmCellFrame : public KQBaseCellFrame {
public:
    // The price of one portion in fen: with the current side dishes for a
    // line that has some, else the dish's own price.
    static NSDecimalNumber portionPriceByFen(const MCOrderDetailDishList& line);

    const std::shared_ptr<MCOrderDetailDishList>& dish() const { return dish_; }
    // Fills the texts and lays the frame out.
    void setDish(const std::shared_ptr<MCOrderDetailDishList>& dish);

    bool showUnderLine = true;
    bool showTopContent() const { return showTopContent_; }
    // Sets the flag and lays the frame out again.
    void setShowTopContent(bool show);

    const std::string& dishNameStr() const { return dishNameStr_; }
    const std::string& dishCountStr() const { return dishCountStr_; }
    const NSAttributedStringPtr& dishPriceStr() const { return dishPriceStr_; }
    const std::string& dishSubDishName() const { return dishSubDishName_; }
    const std::string& mainDishNameStr() const { return mainDishNameStr_; }

    const CGRect& topWrapperFrame() const { return topWrapperFrame_; }
    const CGRect& subDishFlagLabelFrame() const { return subDishFlagLabelFrame_; }
    const CGRect& mainDishLabelFrame() const { return mainDishLabelFrame_; }
    const CGRect& topWrapperUnderLineFrame() const { return topWrapperUnderLineFrame_; }
    const CGRect& dishNameLabelFrame() const { return dishNameLabelFrame_; }
    const CGRect& dishCountLabelFrame() const { return dishCountLabelFrame_; }
    const CGRect& dishPriceLabelFrame() const { return dishPriceLabelFrame_; }
    const CGRect& subDishNameLabelFrame() const { return subDishNameLabelFrame_; }
    const CGRect& underLineFrame() const { return underLineFrame_; }

private:
    void layout();

    std::shared_ptr<MCOrderDetailDishList> dish_;
    bool showTopContent_ = false;
    std::string dishNameStr_, dishCountStr_, dishSubDishName_, mainDishNameStr_;
    NSAttributedStringPtr dishPriceStr_;
    CGRect topWrapperFrame_{}, subDishFlagLabelFrame_{}, mainDishLabelFrame_{}, topWrapperUnderLineFrame_{},
        dishNameLabelFrame_{}, dishCountLabelFrame_{}, dishPriceLabelFrame_{}, subDishNameLabelFrame_{},
        underLineFrame_{};
};
