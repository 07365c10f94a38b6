#include "Classes/menu/MCDishSearchCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

MCDishSearchCell::MCDishSearchCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setup();
}

void MCDishSearchCell::setup() {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    auto name = std::make_shared<UILabel>();
    name->setFont(UIFont::systemFontOfSize(15));
    name->setNumberOfLines(0);
    name->setTextColor(UIColor::colorWithWhite(0, 0.95));
    name->setMinimumScaleFactor(0.5);
    contentView()->addSubview(name);
    dishNameLabel_ = name;

    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setImage(UIImage::imageNamed("categary_unselect"), UIControlStateNormal);
    button->setImage(UIImage::imageNamed("categary_select"), UIControlStateSelected);
    button->setUserInteractionEnabled(false); // the row takes the tap
    contentView()->addSubview(button);
    dishSelectBtn_ = button;

    auto line = std::make_shared<UIImageView>();
    line->setBackgroundColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
    contentView()->addSubview(line);
    underLine_ = line;
}

std::shared_ptr<MCDishSearchCell> MCDishSearchCell::cellWithTableView(UITableView& tableView) {
    if (auto cell = std::dynamic_pointer_cast<MCDishSearchCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCDishSearchCell>(UITableViewCellStyle::Default, kReuseIdentifier);
}

void MCDishSearchCell::setDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    dish_ = dish;
    if (auto name = dishNameLabel_.lock())
        name->setText(dish_ ? std::optional<std::string>(dish_->formatDishName()) : std::nullopt);
    if (auto button = dishSelectBtn_.lock()) button->setSelected(dish_ && dish_->isSelect);
}

void MCDishSearchCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double buttonX = b.size.width - kSideInset - kButtonSide;
    if (auto button = dishSelectBtn_.lock())
        button->setFrame(CGRectMake(buttonX, (b.size.height - kButtonSide) / 2, kButtonSide, kButtonSide));
    if (auto name = dishNameLabel_.lock())
        name->setFrame(CGRectMake(kSideInset, 0, std::max(0.0, buttonX - 10 - kSideInset), b.size.height));
    if (auto line = underLine_.lock()) line->setFrame(CGRectMake(0, b.size.height - 0.5, b.size.width, 0.5));
}
