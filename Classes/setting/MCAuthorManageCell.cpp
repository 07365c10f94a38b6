/*
 * Builds the whole row once in the constructor, since table cells are reused, and afterwards only
 * refills it through the setters. layoutSubviews derives every frame from the content view's size.
 * A new name asks for another layout, while new rights do not, because the three icon slots have
 * the same frames whether they are shown or hidden. Button taps go out through the weak delegate
 * with the cell itself as the argument, so the receiver works out which device is meant.
 */
#include "Classes/setting/MCAuthorManageCell.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

#include <algorithm>
#include <cmath>

namespace {


std::shared_ptr<UIButton> outlinedButton(const std::string& title) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 0, 60, 25));
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(rgb(85, 118, 187), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    button->layer()->setBorderColor(rgb(85, 118, 187));
    button->layer()->setBorderWidth(0.5);
    button->layer()->setCornerRadius(2);
    return button;
}

} // namespace

MCAuthorManageCell::MCAuthorManageCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : MCBaseCell(style, reuseIdentifier) {
    phoneIconImageView = std::make_shared<UIImageView>(UIImage::imageNamed("device_phone"));
    contentView()->addSubview(phoneIconImageView);

    deviceNameLabel = std::make_shared<UILabel>(CGRectMake(0, 0, 200, 30));
    deviceNameLabel->setFont(UIFont::systemFontOfSize(17));
    deviceNameLabel->setNumberOfLines(1);
    deviceNameLabel->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
    contentView()->addSubview(deviceNameLabel);

    // The order here must match the rights array given to setRightsStatusWithArray, which uses one
    // index for both.
    for (const char* name : {"check_coupon_icon", "return_coupon_icon", "order_icon_2"})
        rightsImageArray.push_back(UIImage::imageNamed(name));
    for (int i = 0; i < 3; ++i) {
        auto icon = std::make_shared<UIImageView>(CGRectMake(0, 0, kRightIconSide, kRightIconSide));
        icon->setContentMode(UIViewContentMode::ScaleAspectFit);
        icon->setHidden(true);
        contentView()->addSubview(icon);
        rightsImageViewArray.push_back(icon);
    }

    // The cell owns the buttons and the buttons keep these handlers, so a strong reference to the
    // cell would be a cycle. The weak one is tested at each tap.
    const UIWeakView<MCAuthorManageCell> weakMe(this);
    modifyButton = outlinedButton("修改");
    modifyButton->addTarget(this, [weakMe](UIControl&) { if (auto* me = weakMe.get()) me->modifyBtnAction(); },
                            UIControlEventTouchUpInside);
    contentView()->addSubview(modifyButton);
    removeButton = outlinedButton("踢出");
    removeButton->addTarget(this, [weakMe](UIControl&) { if (auto* me = weakMe.get()) me->removeBtnAction(); },
                            UIControlEventTouchUpInside);
    contentView()->addSubview(removeButton);
}

void MCAuthorManageCell::setDeviceName(const std::optional<std::string>& name) {
    deviceNameLabel->setText(name);
    setNeedsLayout(); // the name's height is measured from its text
}

// Hides all views first, because a reused cell still shows the rights of its former row. With
// {false, true, true} the first view gets the return icon, the second the orders icon, and the
// third stays hidden. The slot index never passes the right's index, so it stays within the three
// views.
void MCAuthorManageCell::setRightsStatusWithArray(const std::array<bool, 3>& rights) {
    for (auto& view : rightsImageViewArray) view->setHidden(true);
    std::size_t next = 0;
    for (std::size_t i = 0; i < rights.size(); ++i) {
        if (!rights[i]) continue;
        rightsImageViewArray[next]->setImage(rightsImageArray[i]);
        rightsImageViewArray[next]->setHidden(false);
        ++next;
    }
}

void MCAuthorManageCell::setVerifyVoucherHidden(bool hidden) { rightsImageViewArray[0]->setHidden(hidden); }
void MCAuthorManageCell::setReturnVoucherHidden(bool hidden) { rightsImageViewArray[1]->setHidden(hidden); }
void MCAuthorManageCell::setOrderHidden(bool hidden) { rightsImageViewArray[2]->setHidden(hidden); }

// Does nothing once the delegate is gone; the lock keeps it alive for the length of the call.
void MCAuthorManageCell::modifyBtnAction() {
    if (auto d = delegate.lock()) d->didSelectModifyButtonAtUITableViewCell(*this);
}

void MCAuthorManageCell::removeBtnAction() {
    if (auto d = delegate.lock()) d->didSelectRemoveButtonAtUITableViewCell(*this);
}

void MCAuthorManageCell::layoutSubviews() {
    MCBaseCell::layoutSubviews();
    const CGRect box = contentView()->bounds();
    // The size falls back to 24 x 24 when the icon image is missing, so the name still starts at
    // 10 + 24 + 17 = 51.
    const CGSize iconSize = phoneIconImageView->image() ? phoneIconImageView->image()->size() : CGSizeMake(24, 24);
    phoneIconImageView->setFrame(CGRectMake(10, 13, iconSize.width, iconSize.height));
    const double nameX = CGRectGetMaxX(phoneIconImageView->frame()) + 17;

    const double bottom = box.size.height - 12;
    double x = nameX;
    for (auto& icon : rightsImageViewArray) {
        icon->setFrame(CGRectMake(x, bottom - kRightIconSide, kRightIconSide, kRightIconSide));
        x += kRightIconSide + 6;
    }
    removeButton->setFrame(CGRectMake(box.size.width - 8 - 60, bottom - 25, 60, 25));
    modifyButton->setFrame(CGRectMake(removeButton->frame().origin.x - 8 - 60, bottom - 25, 60, 25));

    // The name is as high as its line of text, centred on the phone icon
    // unless that would bring it down onto the rights icons or the buttons:
    // then it ends 2 points above the icons. It reaches at most 200 points,
    // and never over the buttons when it sits as low as they start.
    const std::string name = deviceNameLabel->textValue();
    // An empty name is measured as one space, so the label is sized from a line of text and not
    // from an empty string.
    const double nameHeight = std::ceil(kt_sizeWithFont(name.empty() ? " " : name, deviceNameLabel->font()).height);
    const double iconsTop = bottom - kRightIconSide;
    // With a 24 point icon and a 21 point line, a content height of 80 gives min(14.5, 25), so the
    // name is centred on the icon. A height of 60 gives min(14.5, 5) and lifts it to 5. The outer
    // max stops it at the top of the cell.
    const double nameY =
        std::max(0.0, std::min(13 + (iconSize.height - nameHeight) / 2, iconsTop - 2 - nameHeight));
    double nameWidth = 200;
    // In that 60 point high cell, 320 wide, the name ends at 26 and the buttons start at 23, so
    // the width drops from 200 to 184 - 8 - 51 = 125.
    if (nameY + nameHeight > modifyButton->frame().origin.y)
        nameWidth = std::min(nameWidth, modifyButton->frame().origin.x - 8 - nameX);
    deviceNameLabel->setFrame(CGRectMake(nameX, nameY, std::max(0.0, nameWidth), nameHeight));
}
