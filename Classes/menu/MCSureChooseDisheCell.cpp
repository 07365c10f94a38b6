/*
 * Builds one row of the confirm list in code: the name at the left, the tick button in the right
 * 50 points, a hairline at the bottom. A press flips the button's selected state and passes it to
 * the weakly held delegate. The row keeps no other record of the choice, so a reused row shows its
 * old tick until the state is set again.
 */
#include "Classes/menu/MCSureChooseDisheCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

#include <algorithm>

MCSureChooseDisheCell::MCSureChooseDisheCell() : UITableViewCell(UITableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    soldOutDisheName_ = std::make_shared<UILabel>();
    soldOutDisheName_->setFont(UIFont::systemFontOfSize(15));
    soldOutDisheName_->setTextColor(UIColor::colorWithWhite(0, 0.87));
    contentView()->addSubview(soldOutDisheName_);
    sureBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    sureBtn_->setImage(UIImage::imageNamed("categary_select"), UIControlStateNormal);
    // Selected means left out; a new button is unselected and so shows the tick.
    sureBtn_->setImage(UIImage::imageNamed("categary_unselect"), UIControlStateSelected);
    sureBtn_->addTarget(this, [this](UIControl&) { chlikBtn(*sureBtn_); }, UIControlEventTouchUpInside);
    contentView()->addSubview(sureBtn_);
    line_ = std::make_shared<UIView>();
    line_->setBackgroundColor(UIColor::colorWithWhite(230 / 255.0, 1));
    contentView()->addSubview(line_);
}

void MCSureChooseDisheCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    sureBtn_->setFrame(CGRectMake(b.size.width - 50, 0, 50, b.size.height));
    // 65 is the left margin of 15 plus the button's 50.
    soldOutDisheName_->setFrame(CGRectMake(15, 0, std::max(0.0, b.size.width - 65), b.size.height));
    line_->setFrame(CGRectMake(15, b.size.height - 0.5, std::max(0.0, b.size.width - 15), 0.5));
}

void MCSureChooseDisheCell::chlikBtn(UIButton& sender) {
    sender.setSelected(!sender.isSelected());
    if (auto d = delegate_.lock()) d->chooseTagForBtnWithIndexPath(*this, sender.isSelected() ? 1 : 0);
}
