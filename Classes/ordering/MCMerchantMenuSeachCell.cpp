/*
 * Shows one dish as a search row and keeps the count badge in step with it. The constructor builds
 * the labels once, since a row is reused for many dishes; setDish then swaps the dish, the
 * observation of its "num" key and the texts. The content view owns the labels and the cell holds
 * them weakly, so they are locked before use.
 */
#include "Classes/ordering/MCMerchantMenuSeachCell.h"

#include "Classes/kits/UIView+KTAniamtion.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {
constexpr double kBadgeSide = 20;
} // namespace

MCMerchantMenuSeachCell::MCMerchantMenuSeachCell() : UITableViewCell(UITableViewCellStyle::Default, kReuseIdentifier) {
    row_ = MCDishSearchRow::addToCell(*this);
    auto count = std::make_shared<UILabel>();
    count->setFont(UIFont::systemFontOfSize(14));
    count->setTextColor(UIColor::whiteColor());
    count->setTextAlignment(NSTextAlignment::Center);
    count->setBackgroundColor(rgb(0, 201, 225));
    count->layer()->setCornerRadius(kBadgeSide / 2);
    count->setClipsToBounds(true);
    count->setMinimumScaleFactor(0.5);
    count->setHidden(true);
    contentView()->addSubview(count);
    dishCountLabel_ = count;

    auto soldOut = std::make_shared<UILabel>();
    soldOut->setFont(UIFont::systemFontOfSize(13));
    soldOut->setText(std::string("已售完"));
    soldOut->setTextColor(UIColor::colorWithWhite(0, 0.56));
    soldOut->setHidden(true);
    contentView()->addSubview(soldOut);
    dishSoldOutLabel_ = soldOut;
}

// Ends the observation while the labels its block uses are still members; left to member
// destruction, they would go first.
MCMerchantMenuSeachCell::~MCMerchantMenuSeachCell() { observation_.reset(); }

std::shared_ptr<MCMerchantMenuSeachCell> MCMerchantMenuSeachCell::cellWithTableView(UITableView& tableView) {
    // The cast gives null both for an empty reuse queue and for a cell of another class, and
    // either way a new cell is made.
    if (auto cell = std::dynamic_pointer_cast<MCMerchantMenuSeachCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCMerchantMenuSeachCell>();
}

void MCMerchantMenuSeachCell::setDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    // The old observation goes before dish_ is replaced, because the assignment may release the
    // dish it watches.
    observation_.reset();
    dish_ = dish;
    if (dish_) {
        // The row holds the token and the dish, so the block never outlives either.
        observation_ = kt_addObserver(*dish_, "num", [this](const KTObject&, const std::string&) {
            refreshCount();
            if (auto count = dishCountLabel_.lock()) kt_bubbleAnimation(*count);
        });
    }
    auto name = row_.dishNameLabel.lock();
    auto soldOut = dishSoldOutLabel_.lock();
    if (name) name->setText(dish_ ? std::optional<std::string>(dish_->formatDishName()) : std::nullopt);
    // With the flag set, neither the colour nor the label is touched, so the flag has to be set
    // before the dish. Only the text "1" means sold out; an unset value does not.
    if (!notShowSoldOutLabel && name && soldOut) {
        const bool isSoldOut = dish_ && dish_->isSoldOut == std::optional<std::string>("1");
        name->setTextColor(UIColor::colorWithWhite(0, isSoldOut ? 0.56 : 0.95));
        soldOut->setHidden(!isSoldOut);
    }
    refreshCount();
}

void MCMerchantMenuSeachCell::refreshCount() {
    auto count = dishCountLabel_.lock();
    if (!count) return;
    const NSUInteger num = dish_ ? dish_->num() : 0;
    // A count of 0, or no dish at all, hides the badge.
    count->setHidden(num == 0);
    count->setText(std::to_string(num));
}

void MCMerchantMenuSeachCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double w = b.size.width, h = b.size.height;
    // Label and badge share one centre: at a width of 320 the label spans 265 to 305 and the badge
    // 275 to 295.
    const double soldOutX = w - 15 - 40;
    if (auto soldOut = dishSoldOutLabel_.lock()) soldOut->setFrame(CGRectMake(soldOutX, (h - 20) / 2, 40, 20));
    if (auto count = dishCountLabel_.lock())
        count->setFrame(CGRectMake(w - 25 - kBadgeSide, (h - kBadgeSide) / 2, kBadgeSide, kBadgeSide));
    row_.layout(b, soldOutX);
}
