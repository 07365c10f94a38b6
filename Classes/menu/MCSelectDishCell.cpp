/*
 * Shows one dish of the grid and keeps its tick in step with the dish. setDish stores the dish,
 * observes its "num" and refreshes; later changes of "num" run the same refresh,
 * adjusctCountLabel, which reads isSelect and the sold-out state afresh. Code that changes
 * isSelect must therefore also touch "num" or call adjusctCountLabel.
 */
#include "Classes/menu/MCSelectDishCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

namespace {
} // namespace

MCSelectDishCell::MCSelectDishCell(const CGRect& frame) : UICollectionViewCell(frame) {
    contentView()->setBackgroundColor(UIColor::whiteColor());
    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setFont(UIFont::systemFontOfSize(15));
    titleLabel_->setTextColor(UIColor::colorWithWhite(0, 0.87));
    titleLabel_->setNumberOfLines(2);
    contentView()->addSubview(titleLabel_);

    selectBtn_ = std::make_shared<UIButton>();
    selectBtn_->setImage(UIImage::imageNamed("categary_unselect"), UIControlStateNormal);
    selectBtn_->setImage(UIImage::imageNamed("categary_select"), UIControlStateSelected);
    selectBtn_->setUserInteractionEnabled(false); // the grid takes the tap
    contentView()->addSubview(selectBtn_);

    soldOutLabel_ = std::make_shared<UILabel>();
    soldOutLabel_->setText(std::string(kSoldOutText));
    soldOutLabel_->setFont(UIFont::systemFontOfSize(12));
    soldOutLabel_->setTextColor(rgb(178, 178, 178));
    soldOutLabel_->setTextAlignment(NSTextAlignment::Right);
    soldOutLabel_->setHidden(true);
    contentView()->addSubview(soldOutLabel_);

    line_ = std::make_shared<UIView>();
    line_->setBackgroundColor(rgb(230, 230, 230));
    contentView()->addSubview(line_);
}

// The observer's callback holds a bare this, so it is ended before the labels it updates are
// destroyed.
MCSelectDishCell::~MCSelectDishCell() { observation_.reset(); }

void MCSelectDishCell::setDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    // Ends the watch on the previous dish while dish_ still holds it, so a reused cell no longer
    // follows that dish.
    observation_.reset();
    dish_ = dish;
    if (dish_)
        observation_ = kt_addObserver(*dish_, "num", [this](const KTObject&, const std::string&) { adjusctCountLabel(); });
    titleLabel_->setText(dish_ ? dish_->dishName().value_or("") : std::string());
    adjusctCountLabel();
}

void MCSelectDishCell::setDish(const std::shared_ptr<MCMerchantMenuDish>& dish, const std::optional<std::string>& type) {
    // The type is set first because setDish refreshes the labels from it. The one-argument setDish
    // keeps the type given earlier.
    type_ = type;
    setDish(dish);
}

void MCSelectDishCell::adjusctCountLabel() {
    selectBtn_->setSelected(dish_ && dish_->isSelect);
    // Both must hold: mode "9" and isSoldOut "1". Without a dish the cell shows an empty tick.
    const bool soldOut = type_ == std::optional<std::string>("9") && dish_ &&
                         dish_->isSoldOut == std::optional<std::string>("1");
    soldOutLabel_->setHidden(!soldOut);
    selectBtn_->setHidden(soldOut);
}

void MCSelectDishCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double w = b.size.width, h = b.size.height;
    // In a cell 200 wide the tick spans 160 to 200, the sold-out text 140 to 190 and the title 15
    // to 140, so the title meets neither. The max keeps the title's width from going negative in
    // cells under 75 wide.
    selectBtn_->setFrame(CGRectMake(w - 40, 0, 40, h));
    soldOutLabel_->setFrame(CGRectMake(w - 60, 0, 50, h));
    titleLabel_->setFrame(CGRectMake(15, 0, std::max(0.0, w - 75), h));
    line_->setFrame(CGRectMake(0, h - 0.5, w, 0.5));
}
