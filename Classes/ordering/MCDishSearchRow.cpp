/*
 * Creates the shared views of a search row and places them. The cell's content view owns them,
 * while the returned struct keeps weak references, so layout skips a view that is gone.
 */
#include "Classes/ordering/MCDishSearchRow.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

#include <algorithm>

MCDishSearchRow MCDishSearchRow::addToCell(UITableViewCell& cell) {
    cell.setSelectionStyle(UITableViewCellSelectionStyle::None);
    auto name = std::make_shared<UILabel>();
    name->setFont(UIFont::systemFontOfSize(15));
    name->setNumberOfLines(0);
    name->setTextColor(UIColor::colorWithWhite(0, 0.95));
    name->setMinimumScaleFactor(0.5);
    cell.contentView()->addSubview(name);
    auto line = std::make_shared<UIImageView>();
    line->setBackgroundColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
    cell.contentView()->addSubview(line);
    return MCDishSearchRow{name, line};
}

void MCDishSearchRow::layout(const CGRect& bounds, double nameEnd) const {
    // With nameEnd 300 the name runs from 25 to 290, 265 wide; a nameEnd below 35 gives width 0,
    // not a negative one.
    if (auto name = dishNameLabel.lock())
        name->setFrame(CGRectMake(kNameInset, 0, std::max(0.0, nameEnd - 10 - kNameInset), bounds.size.height));
    if (auto line = underLine.lock()) line->setFrame(CGRectMake(0, bounds.size.height - 0.5, bounds.size.width, 0.5));
}
