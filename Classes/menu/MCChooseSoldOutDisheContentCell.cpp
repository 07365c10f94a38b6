/*
 * Draws a dish as a bordered card with its name and a tick button, and reports each toggle to a
 * delegate. The constructor builds the views without frames, layoutSubviews places them, and
 * soldOut flips the state.
 */
#include "Classes/menu/MCChooseSoldOutDisheContentCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

#include <algorithm>

namespace {
UIColorPtr grey(int white) { return UIColor::colorWithWhite(white / 255.0, 1); }
} // namespace

MCChooseSoldOutDisheContentCell::MCChooseSoldOutDisheContentCell(const CGRect& frame) : UICollectionViewCell(frame) {
    frameView_ = std::make_shared<UIView>();
    frameView_->setBackgroundColor(UIColor::whiteColor());
    frameView_->layer()->setBorderWidth(0.5);
    frameView_->layer()->setBorderColor(grey(214));
    frameView_->layer()->setCornerRadius(4);
    // The card and the label take no touches, which leaves them to the button.
    frameView_->setUserInteractionEnabled(false);
    contentView()->addSubview(frameView_);

    dishName_ = std::make_shared<UILabel>();
    dishName_->setFont(UIFont::systemFontOfSize(15));
    dishName_->setTextColor(UIColor::colorWithWhite(0, 0.87));
    dishName_->setNumberOfLines(2);
    dishName_->setUserInteractionEnabled(false);
    contentView()->addSubview(dishName_);

    soldOutBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    soldOutBtn_->setImage(UIImage::imageNamed("categary_unselect"), UIControlStateNormal);
    soldOutBtn_->setImage(UIImage::imageNamed("categary_select"), UIControlStateSelected);
    soldOutBtn_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Right);
    soldOutBtn_->setImageEdgeInsets(UIEdgeInsets{0, 0, 0, 16});
    soldOutBtn_->addTarget(this, [this](UIControl&) { soldOut(*soldOutBtn_); }, UIControlEventTouchUpInside);
    contentView()->addSubview(soldOutBtn_);
}

void MCChooseSoldOutDisheContentCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    frameView_->setFrame(CGRectInset(b, 5, 5));
    // The name starts at 16 and leaves 48 free on the right for the tick: a cell 200 wide gives it
    // 136.
    dishName_->setFrame(CGRectMake(16, 5, std::max(0.0, b.size.width - 64), std::max(0.0, b.size.height - 10)));
    // The button covers the whole cell, so a tap anywhere toggles it.
    soldOutBtn_->setFrame(b);
}

void MCChooseSoldOutDisheContentCell::soldOut(UIButton& sender) {
    // The state flips before the delegate is told, so 0 means now selected and 1 now cleared.
    // Without a delegate the button still changes.
    sender.setSelected(!sender.isSelected());
    if (auto d = delegate_.lock()) d->chooseTagForBtnWithIndexPath(*this, sender.isSelected() ? 0 : 1);
}
