/*
 * Draws one dish tile and keeps its count badge in step with the dish's num. setDish swaps the
 * observation and fills the labels; refreshCount runs at its end and again on each observed
 * change, and has the last word on whether the badge shows. notShowSoldOut must be set before
 * setDish, which reads it when choosing the title colour and the tag.
 */
#include "Classes/ordering/MCMerchantMenuCell.h"

#include "Classes/kits/UIView+KTAniamtion.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {


constexpr double kTitleInset = 10;
constexpr double kBadgeMargin = 6;
constexpr double kFlagWidth = 32;
constexpr double kFlagHeight = 16;

} // namespace

MCMerchantMenuCell::MCMerchantMenuCell(const CGRect& frame) : UICollectionViewCell(frame) {
    contentView()->setBackgroundColor(UIColor::whiteColor());

    auto title = std::make_shared<UILabel>(CGRectZero);
    title->setFont(UIFont::systemFontOfSize(15));
    title->setTextColor(UIColor::colorWithWhite(0, 0.95));
    title->setTextAlignment(NSTextAlignment::Center);
    title->setNumberOfLines(2);
    contentView()->addSubview(title);
    titleLabel_ = title;

    auto count = std::make_shared<UILabel>(CGRectZero);
    count->setFont(UIFont::systemFontOfSize(12));
    count->setTextColor(UIColor::whiteColor());
    count->setBackgroundColor(rgb(0, 201, 225));
    count->setTextAlignment(NSTextAlignment::Center);
    count->setAdjustsFontSizeToFitWidth(true);
    count->setHidden(true);
    contentView()->addSubview(count);
    countLabel_ = count;

    auto flag = std::make_shared<UILabel>(CGRectZero);
    flag->setText(std::string("售罄"));
    flag->setFont(UIFont::systemFontOfSize(11));
    flag->setTextColor(UIColor::whiteColor());
    flag->setBackgroundColor(rgb(178, 178, 178));
    flag->setTextAlignment(NSTextAlignment::Center);
    flag->setHidden(true);
    contentView()->addSubview(flag);
    soldOutFlagLabel_ = flag;

    // Both hairlines are built alike, so the loop goes over the addresses of the weak members and
    // fills each one; the content view owns the lines.
    for (auto* slot : {&underLine_, &leftLine_}) {
        auto line = std::make_shared<UIView>(CGRectZero);
        line->setBackgroundColor(rgb(230, 230, 230));
        contentView()->addSubview(line);
        *slot = line;
    }
}

// The token goes first, while the label references used by its block still exist.
MCMerchantMenuCell::~MCMerchantMenuCell() { observation_.reset(); }

// The views are built in code, so awakeFromNib is called by hand. A cell made by the constructor
// alone has a square badge until that call.
std::shared_ptr<MCMerchantMenuCell> MCMerchantMenuCell::loadFromNib() {
    auto cell = std::make_shared<MCMerchantMenuCell>();
    cell->awakeFromNib();
    return cell;
}

void MCMerchantMenuCell::awakeFromNib() {
    if (auto count = countLabel_.lock()) {
        count->setClipsToBounds(true);
        // A radius of half the side turns the square badge into a circle.
        count->layer()->setCornerRadius(kBadgeSide / 2);
    }
}

void MCMerchantMenuCell::setDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    // Ends the old observation before the dish changes; otherwise a reused tile would still react
    // to its former dish.
    observation_.reset();
    dish_ = dish;
    if (dish_) {
        // The cell holds both the token and the dish, so the block never
        // outlives either.
        observation_ = kt_addObserver(*dish_, "num", [this](const KTObject&, const std::string&) {
            refreshCount();
            // The bubble plays on a change of num, not when setDish first fills the tile.
            if (auto count = countLabel_.lock()) kt_bubbleAnimation(*count);
        });
    }
    auto title = titleLabel_.lock();
    auto count = countLabel_.lock();
    auto flag = soldOutFlagLabel_.lock();
    if (title) title->setText(dish_ ? dish_->dishName() : std::nullopt);
    if (!notShowSoldOut && title && count && flag) {
        const bool soldOut = dish_ && dish_->isSoldOut == "1";
        title->setTextColor(UIColor::colorWithWhite(0, soldOut ? 0.56 : 0.95));
        // Provisional: refreshCount below decides again and also hides a count of zero.
        count->setHidden(soldOut);
        flag->setHidden(!soldOut);
    }
    refreshCount();
    setNeedsLayout();
}

void MCMerchantMenuCell::refreshCount() {
    auto count = countLabel_.lock();
    if (!count) return;
    const NSUInteger num = dish_ ? dish_->num() : 0;
    count->setText(std::to_string(num));
    // A sold-out tile shows its 售罄 tag where the count would be: the count
    // stays hidden even while the cart still holds the dish.
    const bool soldOutShown = !notShowSoldOut && dish_ && dish_->isSoldOut == "1";
    // A num of 3 shows "3", or nothing while the sold-out tag is up; 0, which also stands for no
    // dish, hides the badge.
    count->setHidden(num == 0 || soldOutShown);
}

void MCMerchantMenuCell::setHighlighted(bool highlighted) {
    UICollectionViewCell::setHighlighted(highlighted);
    contentView()->setBackgroundColor(highlighted ? rgb(245, 245, 245) : UIColor::whiteColor());
}

void MCMerchantMenuCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double W = b.size.width, H = b.size.height;
    if (auto title = titleLabel_.lock()) {
        // A tile 15 wide cannot lose 10 on each side, so CGRectInset gives the null rectangle,
        // whose origin is infinite; an empty frame is used instead.
        const CGRect inner = CGRectInset(b, kTitleInset, kTitleInset);
        title->setFrame(CGRectIsNull(inner) ? CGRectZero : inner);
    }
    if (auto count = countLabel_.lock())
        count->setFrame(CGRectMake(W - kBadgeSide - kBadgeMargin, kBadgeMargin, kBadgeSide, kBadgeSide));
    // The tag sits flush in the top right corner and overlaps the badge's place, which is why the
    // two are never shown together.
    if (auto flag = soldOutFlagLabel_.lock())
        flag->setFrame(CGRectMake(W - kFlagWidth, 0, kFlagWidth, kFlagHeight));
    // Lines on the bottom and left edges alone keep adjoining tiles from drawing a double line.
    if (auto line = underLine_.lock()) line->setFrame(CGRectMake(0, H - 0.5, W, 0.5));
    if (auto line = leftLine_.lock()) line->setFrame(CGRectMake(0, 0, 0.5, H));
}
