/*
 * Fills and lays out the table cell for one dish of a set meal. setDish writes the texts, works
 * out the price through portionPrice and measures the optional side-dish label, which fixes
 * cellHeight; layoutSubviews then places the three permanent labels from the content view's width.
 * Prices are summed in fen and turned into yuan only for display.
 */
#include "Classes/menu/MCAddNewDishFooterCell.h"

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIScreen.h"
#include "Classes/ordering/MCDishTotalPriceAndCount.h"

namespace {
// Equals the bottom of the price line in layoutSubviews (30 + 15), so the side dishes start right
// below it; move the two together.
constexpr double kSubDishTop = 45;
constexpr double kSubDishX = 10;
constexpr double kSubDishBottomGap = 10;

UIColorPtr grey() { return UIColor::colorWithRed(0, 0, 0, 0.56); }
NSTextAttributes attrs(double size) {
    NSTextAttributes a;
    a.font = UIFont::systemFontOfSize(size);
    a.foregroundColor = grey();
    return a;
}
} // namespace

MCAddNewDishFooterCell::MCAddNewDishFooterCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    dishName_ = std::make_shared<UILabel>();
    dishDesc_ = std::make_shared<UILabel>();
    addNum_ = std::make_shared<UILabel>();
    addNum_->setTextAlignment(NSTextAlignment::Right);
    for (const auto& label : {dishName_, dishDesc_, addNum_}) contentView()->addSubview(label);
    // Gives the content view the screen's width from the start, before any table has sized the
    // cell.
    contentView()->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kContentHeight));
}

std::shared_ptr<MCAddNewDishFooterCell> MCAddNewDishFooterCell::cellFromNib() {
    return std::make_shared<MCAddNewDishFooterCell>(kReuseIdentifier);
}

std::shared_ptr<MCAddNewDishFooterCell> MCAddNewDishFooterCell::cellWithTable(UITableView& table) {
    // The cast gives null both when the table has no cell to reuse and when the cell is of another
    // type; either way a new one is made.
    auto cell = std::dynamic_pointer_cast<MCAddNewDishFooterCell>(table.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    return cell ? cell : cellFromNib();
}

// The dish's own count is not multiplied in: a combination at 2800 fen with sides totalling 300
// gives 3100, however many portions are chosen.
NSDecimalNumber MCAddNewDishFooterCell::portionPrice(const MCMerchantMenuDish& dish) {
    const auto combination = dish.attrComboPrice();
    NSDecimalNumber fen = combination ? combination->decimalValue() : NSDecimalNumber();
    if (dish.subDishList && !dish.subDishList->empty()) {
        const auto sides = MCOrderManager::sharedInstance()->totalSetmealPriceWithDish(*dish.subDishList);
        if (sides && sides->totalPrice) fen = fen.adding(*sides->totalPrice);
    }
    return fen;
}

void MCAddNewDishFooterCell::setDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    dish_ = dish;
    // A reused cell may still carry the previous dish's side-dish label and height, so both are
    // reset before anything else, even for a nil dish.
    if (subDishLabel_) {
        subDishLabel_->removeFromSuperview();
        subDishLabel_.reset();
    }
    cellHeight_ = kContentHeight;
    if (!dish) return;

    // Moving the decimal point two places turns fen into yuan: 2850 becomes 28.5, shown with at
    // least two decimals as 28.50.
    const std::string price = kq_toDecimalStringMinFloatCount(NSNumber(portionPrice(*dish).multiplyingByPowerOf10(-2)), 2);
    auto desc = NSAttributedString::make("￥", attrs(13));
    desc->appendString(price + "/" + dish->dishUnit(), attrs(15));
    dishDesc_->setAttributedText(desc);
    dishName_->setAttributedText(dish->formatAttributeDishName());
    auto count = NSAttributedString::make("x", attrs(13));
    count->appendString(std::to_string(dish->num()), attrs(15));
    addNum_->setAttributedText(count);

    if (dish->subDishList && !dish->subDishList->empty()) {
        std::string text;
        for (const auto& side : *dish->subDishList)
            if (side && side->num() != 0) text += side->dishName().value_or("") + "x" + std::to_string(side->num()) + " ";
        auto label = std::make_shared<UILabel>();
        label->setNumberOfLines(0);
        label->setFont(UIFont::systemFontOfSize(15));
        label->setTextColor(grey());
        label->setText(text);
        const double width = UIScreen::mainScreen().bounds().size.width - 50;
        // The height of 1e6 leaves the text free to wrap to as many lines as it needs. The size 15
        // here must match the label's font, or the measured frame would not fit the drawn text.
        const CGRect bounding =
            boundingRectWithSize(text, CGSizeMake(width, 1e6), NSStringDrawingUsesLineFragmentOrigin, attrs(15));
        label->setFrame(CGRectMake(kSubDishX, kSubDishTop, bounding.size.width, bounding.size.height));
        contentView()->addSubview(label);
        subDishLabel_ = label;
        // Text measured 36 points high gives 45 + 36 + 10 = 91.
        cellHeight_ = kSubDishTop + bounding.size.height + kSubDishBottomGap;
    }
    setNeedsLayout();
}

// With a width of 375, the name and price span 10 to 285 and the count 295 to 365, so they do not
// overlap.
void MCAddNewDishFooterCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    dishName_->setFrame(CGRectMake(10, 8, w - 100, 20));
    dishDesc_->setFrame(CGRectMake(10, 30, w - 100, 15));
    addNum_->setFrame(CGRectMake(w - 80, 0, 70, 45));
}
