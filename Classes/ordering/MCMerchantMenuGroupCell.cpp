/*
 * Builds a bordered cell around one centred label and passes the assigned group's name, the
 * selected state and the cell's current size on to that label.
 */
#include "Classes/ordering/MCMerchantMenuGroupCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {
} // namespace

MCMerchantMenuGroupCell::MCMerchantMenuGroupCell(const CGRect& frame) : UICollectionViewCell(frame) {
    auto label = std::make_shared<UILabel>(contentView()->bounds());
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextAlignment(NSTextAlignment::Center);
    label->setTextColor(UIColor::colorWithWhite(0, 0.95));
    label->setHighlightedTextColor(rgb(22, 94, 181));
    label->setMinimumScaleFactor(0.5);
    contentView()->addSubview(label);
    // The member is weak, so the view tree keeps the label alive and each later use has to lock it
    // first.
    groupNameLabel_ = label;
    setBackgroundColor(rgb(245, 245, 245));
    layer()->setBorderWidth(0.4);
    layer()->setBorderColor(rgb(214, 214, 214));
}

void MCMerchantMenuGroupCell::setDishGroup(const std::shared_ptr<MCMerchantMenuDishGroup>& group) {
    dishGroup_ = group;
    // A null group passes no text, so a reused cell does not go on showing its previous group's
    // name.
    if (auto label = groupNameLabel_.lock()) label->setText(group ? group->dishGroupName : std::nullopt);
}

void MCMerchantMenuGroupCell::setSelected(bool selected) {
    UICollectionViewCell::setSelected(selected);
    if (auto label = groupNameLabel_.lock()) label->setHighlighted(selected);
}

void MCMerchantMenuGroupCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    if (auto label = groupNameLabel_.lock()) label->setFrame(contentView()->bounds());
}
