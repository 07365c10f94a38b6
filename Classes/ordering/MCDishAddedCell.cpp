#include "Classes/ordering/MCDishAddedCell.h"

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

#include <algorithm>
#include <cmath>

namespace {

// The name's left margin: side dishes are indented.
double nameMarginFor(const MCMerchantMenuDish& dish) { return isSideDish(dish) ? 30 : 15; }

// The name's width in a row of that width: what is left of the buttons.
double nameWidthFor(double rowWidth, double margin) { return std::max(0.0, rowWidth - 205 - margin + 15); }

// The price takes a 22-pt strip 4 pt above the row's bottom; the name's
// label runs from 4 pt below the top 6 pt into that strip, its text centred
// in it. At 56 pt that is one line of name with air around it.
constexpr double kNameTop = 4;
constexpr double kPriceHeight = 22;
constexpr double kPriceBottom = 4;
constexpr double kNameIntoPrice = 6;
// A name of more lines makes the row its height plus 36 pt: its label gets
// 6 pt above and below the text, which ends where the price's strip begins.
constexpr double kAroundTallName = 36;

} // namespace

double MCDishAddedCell::heightForDish(const std::shared_ptr<MCMerchantMenuDish>& dish, double rowWidth) {
    if (!dish) return kMinHeight;
    // Measured as the row's own label lays the name out.
    UILabel measure;
    measure.setNumberOfLines(0);
    measure.setAttributedText(dish->formatAttributeDishName());
    const double width = nameWidthFor(rowWidth, nameMarginFor(*dish));
    const double name = measure.sizeThatFits(CGSizeMake(width, 0)).height;
    return std::max(kMinHeight, std::ceil(name) + kAroundTallName);
}

MCDishAddedCell::MCDishAddedCell() : UITableViewCell(UITableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    dishName_ = std::make_shared<UILabel>();
    dishName_->setNumberOfLines(0);
    // The name's own size (its text carries it too): the lines drawn are
    // counted in the label font's line height.
    dishName_->setFont(UIFont::systemFontOfSize(15));
    count_ = std::make_shared<UILabel>();
    count_->setTextAlignment(NSTextAlignment::Center);
    count_->setFont(UIFont::systemFontOfSize(15));
    price_ = std::make_shared<UILabel>();
    minusBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    addBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    editBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    editBtn_->setImage(UIImage::imageNamed("dish_edit"), UIControlStateNormal);
    hasSubDishFlag_ = std::make_shared<UIImageView>(UIImage::imageNamed("has_sub_dish_flag"));
    underLine_ = std::make_shared<UIImageView>();
    underLine_->setBackgroundColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
    soldOutFlag_ = std::make_shared<UILabel>();
    soldOutFlag_->setText(std::string("售罄"));
    soldOutFlag_->setFont(UIFont::systemFontOfSize(13));
    soldOutFlag_->setTextColor(UIColor::colorWithRed(230 / 255.0, 60 / 255.0, 50 / 255.0, 1));
    soldOutFlag_->setHidden(true);
    for (const UIView::Ptr& v : std::initializer_list<UIView::Ptr>{dishName_, count_, price_, minusBtn_, addBtn_,
                                                                   editBtn_, hasSubDishFlag_, underLine_, soldOutFlag_})
        contentView()->addSubview(v);
    minusBtn_->addTarget(this, [this](UIControl&) { btnClick(minusBtn_.get()); }, UIControlEventTouchUpInside);
    addBtn_->addTarget(this, [this](UIControl&) { btnClick(addBtn_.get()); }, UIControlEventTouchUpInside);
    editBtn_->addTarget(this, [this](UIControl&) { editBtnClick(); }, UIControlEventTouchUpInside);
}

void MCDishAddedCell::setDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    dish_ = dish;
    soldOutFlag_->setHidden(true);
    if (!dish) return;
    soldOutFlag_->setHidden(!showsSoldOut || isSideDish(*dish) || dish->isSoldOut != std::optional<std::string>("1"));
    dishName_->setAttributedText(dish->formatAttributeDishName());
    count_->setText(std::to_string(dish->num()));
    const auto grey = UIColor::colorWithWhite(0, 0.56);
    NSTextAttributes small;
    small.font = UIFont::systemFontOfSize(13);
    small.foregroundColor = grey;
    NSTextAttributes large = small;
    large.font = UIFont::systemFontOfSize(15);
    auto priceText = NSAttributedString::make("￥", small);
    const auto unitPrice = dish->attrComboPrice().value_or(NSNumber(0)).decimalValue().multiplyingByPowerOf10(-2);
    const std::string unit = dish->dishUnit().empty() ? std::string("份") : dish->dishUnit();
    priceText->appendAttributedString(NSAttributedString(
        kq_toDecimalStringMinFloatCount(NSNumber(unitPrice), 2) + "/" + unit, large));
    price_->setAttributedText(priceText);

    if (isSideDish(*dish)) {
        hasSubDishFlag_->setHidden(true);
        dishNameLabelMargin_ = nameMarginFor(*dish);
        // The line under the last counted side dish of the parent line only.
        bool last = false;
        if (auto parent = dish->parentDish.lock(); parent && parent->auxiliary) {
            std::shared_ptr<MCMerchantMenuDish> lastCounted;
            for (const auto& side : *parent->auxiliary)
                if (side && side->num() > 0) lastCounted = side;
            last = lastCounted == dish;
        }
        underLine_->setHidden(!last);
        underLineLeftMargin_ = 0;
        minusBtn_->setImage(UIImage::imageNamed("minus_flag_2"), UIControlStateNormal);
        minusBtn_->setImage(nullptr, UIControlStateHighlighted);
        addBtn_->setImage(UIImage::imageNamed("plus_flag_2"), UIControlStateNormal);
        addBtn_->setImage(nullptr, UIControlStateHighlighted);
        contentView()->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    } else {
        underLine_->setHidden(false);
        const bool hasSides = dish->subDishCount() > 0;
        hasSubDishFlag_->setHidden(!hasSides);
        underLineLeftMargin_ = hasSides ? 0 : 15;
        dishNameLabelMargin_ = nameMarginFor(*dish);
        minusBtn_->setImage(UIImage::imageNamed("dish_minus"), UIControlStateNormal);
        minusBtn_->setImage(UIImage::imageNamed("dish_minus_highlight"), UIControlStateHighlighted);
        addBtn_->setImage(UIImage::imageNamed("plus_normal"), UIControlStateNormal);
        addBtn_->setImage(UIImage::imageNamed("plus_press"), UIControlStateHighlighted);
        contentView()->setBackgroundColor(UIColor::whiteColor());
    }
    const bool choosable = (dish->auxiliary && !dish->auxiliary->empty()) || dish->propsListAvaliable();
    editBtn_->setHidden(!choosable);
    setNeedsLayout();
}

void MCDishAddedCell::btnClick(UIButton* sender) {
    if (!dish_) return;
    if (sender == minusBtn_.get()) {
        if (dish_->num() == 0) return;
        dish_->setNum(dish_->num() - 1);
    } else if (sender == addBtn_.get()) {
        if (dish_->subDishCount() > 0) {
            auto copy = dish_->copy();
            copy->setNum(1);
            for (const auto& side : copy->auxiliary.value_or(MCMerchantMenuDishArray{}))
                for (const auto& source : dish_->auxiliary.value_or(MCMerchantMenuDishArray{}))
                    if (source->dishId == side->dishId) side->setNum(source->num());
            if (delegate) delegate->dishAddedCellDidAddDish(*this, copy);
            return;
        }
        dish_->setNum(dish_->num() + 1);
    } else {
        return;
    }
    // The count is written before the delegate hears of it: the delegate
    // reloads the table, which may hand this cell to another row.
    count_->setText(std::to_string(dish_->num()));
    auto dish = dish_;
    if (delegate) delegate->dishAddedCellDidChangeDishNum(*this, dish);
}

void MCDishAddedCell::editBtnClick() {
    if (dish_ && delegate) delegate->dishAddedCellUpdateBtnClicke(*this, dish_);
}

void MCDishAddedCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double w = b.size.width, h = b.size.height;
    hasSubDishFlag_->setFrame(CGRectMake(0, 0, 4, h));
    addBtn_->setFrame(CGRectMake(w - 44, (h - 44) / 2, 44, 44));
    count_->setFrame(CGRectMake(w - 74, 0, 30, h));
    minusBtn_->setFrame(CGRectMake(w - 118, (h - 44) / 2, 44, 44));
    editBtn_->setFrame(CGRectMake(w - 162, (h - 44) / 2, 44, 44));
    const double nameWidth = nameWidthFor(w, dishNameLabelMargin_);
    const double priceTop = h - kPriceBottom - kPriceHeight;
    dishName_->setFrame(CGRectMake(dishNameLabelMargin_, kNameTop, nameWidth, std::max(0.0, priceTop + kNameIntoPrice - kNameTop)));
    price_->setFrame(CGRectMake(dishNameLabelMargin_, priceTop, nameWidth, kPriceHeight));
    // Just after the price's text.
    const double priceText = std::min(nameWidth, std::ceil(price_->sizeThatFits(CGSizeMake(nameWidth, kPriceHeight)).width));
    soldOutFlag_->setFrame(CGRectMake(dishNameLabelMargin_ + priceText + 6, priceTop, 30, kPriceHeight));
    underLine_->setFrame(CGRectMake(underLineLeftMargin_, h - 0.5, w - underLineLeftMargin_, 0.5));
}
