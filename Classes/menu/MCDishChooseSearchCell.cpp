/*
 * Builds a search row from a name label and a grey hairline along the bottom edge. setDish
 * supplies the text and layoutSubviews sets the frames, which the constructor leaves empty; the
 * content view owns both subviews and the cell holds them weakly.
 */
#include "Classes/menu/MCDishChooseSearchCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

MCDishChooseSearchCell::MCDishChooseSearchCell() : UITableViewCell(UITableViewCellStyle::Default, kReuseIdentifier) {
    auto name = std::make_shared<UILabel>();
    name->setFont(UIFont::systemFontOfSize(15));
    name->setTextColor(UIColor::colorWithWhite(0, 0.95));
    name->setNumberOfLines(0);
    contentView()->addSubview(name);
    dishNameLabel_ = name;
    auto line = std::make_shared<UIView>();
    line->setBackgroundColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
    contentView()->addSubview(line);
    underLine_ = line;
}

void MCDishChooseSearchCell::setDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    dish_ = dish;
    // formatDishName is wrapped in an optional so that both branches have one type; a null dish
    // clears the text of a reused row.
    if (auto name = dishNameLabel_.lock())
        name->setText(dish_ ? std::optional<std::string>(dish_->formatDishName()) : std::nullopt);
}

void MCDishChooseSearchCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    // The label starts at 25 and stops 10 short of the right edge: a width of 320 gives 285,
    // clamped at 0 for very narrow rows.
    if (auto name = dishNameLabel_.lock()) name->setFrame(CGRectMake(25, 0, std::max(0.0, b.size.width - 35), b.size.height));
    if (auto line = underLine_.lock()) line->setFrame(CGRectMake(0, b.size.height - 0.5, b.size.width, 0.5));
}
