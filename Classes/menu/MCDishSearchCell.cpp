/*
 * Shows a dish's name with a tick mark in a reusable table row. The subviews are created once, at
 * construction; setDish then refills them for each dish the row is given, and layoutSubviews
 * places them from the current bounds.
 */
#include "Classes/menu/MCDishSearchCell.h"

#include "Platform/UIKit/UIImage.h"

MCDishSearchCell::MCDishSearchCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setup();
}

void MCDishSearchCell::setup() {
    row_ = MCDishSearchRow::addToCell(*this);
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setImage(UIImage::imageNamed("categary_unselect"), UIControlStateNormal);
    button->setImage(UIImage::imageNamed("categary_select"), UIControlStateSelected);
    button->setUserInteractionEnabled(false); // the row takes the tap
    contentView()->addSubview(button);
    // Kept weakly: the content view owns the button, hence the lock() before each use.
    dishSelectBtn_ = button;
}

std::shared_ptr<MCDishSearchCell> MCDishSearchCell::cellWithTableView(UITableView& tableView) {
    if (auto cell = std::dynamic_pointer_cast<MCDishSearchCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCDishSearchCell>(UITableViewCellStyle::Default, kReuseIdentifier);
}

// A null dish clears both name and mark, so a reused row keeps nothing of its last dish. isSelect
// is read only here; after a change, setDish must run again.
void MCDishSearchCell::setDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    dish_ = dish;
    if (auto name = row_.dishNameLabel.lock())
        name->setText(dish_ ? std::optional<std::string>(dish_->formatDishName()) : std::nullopt);
    if (auto button = dishSelectBtn_.lock()) button->setSelected(dish_ && dish_->isSelect);
}

void MCDishSearchCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double buttonX = b.size.width - kSideInset - kButtonSide;
    // Centred vertically: in a row 45 high, the 17-point button starts at (45 - 17) / 2 = 14.
    if (auto button = dishSelectBtn_.lock())
        button->setFrame(CGRectMake(buttonX, (b.size.height - kButtonSide) / 2, kButtonSide, kButtonSide));
    row_.layout(b, buttonX);
}
