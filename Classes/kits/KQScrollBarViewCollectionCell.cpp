/*
 * Shows one record's title and count, read by key, and keeps the badge in step with the record.
 * setData swaps the observed record and refreshes; a later count change comes back through
 * countDidChange, which refreshes, animates a visible badge and reapplies the selection look.
 * Layout and measuring share the title margin, so a cell given its compressed size fits its title
 * exactly.
 */
#include "Classes/kits/KQScrollBarViewCollectionCell.h"

#include "Classes/kits/UIView+KTAniamtion.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNumber.h"

namespace {


// The value under the key as display text: a text unchanged, a number by its
// description, anything else (nil included) the empty text. nullopt when the
// object has no such key.
std::optional<std::string> textForKey(const NSObject& object, const std::string& key) {
    // An empty key and an object that is not a KTObject count as having no such key. The caller
    // then keeps the old title, or hides the badge.
    if (key.empty()) return std::nullopt;
    const auto* record = dynamic_cast<const KTObject*>(&object);
    if (!record || !kt_respondsToKey(*record, key)) return std::nullopt;
    const std::optional<Json> value = kt_valueForKey(*record, key);
    if (!value) return std::string();
    if (value->is_string()) return value->get<std::string>();
    if (auto n = NSNumber::fromJson(*value)) return n->stringValue();
    return std::string();
}

} // namespace

KQScrollBarViewCollectionCell::KQScrollBarViewCollectionCell(const CGRect& frame) : UICollectionViewCell(frame) {
    setBackgroundColor(UIColor::whiteColor());

    titleLabel_ = std::make_shared<UILabel>(CGRectZero);
    titleLabel_->setTextColor(UIColor::colorWithWhite(0, 0.95));
    titleLabel_->setHighlightedTextColor(rgb(22, 94, 181));
    titleLabel_->setFont(UIFont::systemFontOfSize(16));
    contentView()->addSubview(titleLabel_);

    countLabel_ = std::make_shared<UILabel>(CGRectZero);
    countLabel_->setTextColor(UIColor::whiteColor());
    countLabel_->setFont(UIFont::systemFontOfSize(9));
    countLabel_->setBackgroundColor(rgb(0, 201, 225));
    countLabel_->setMinimumScaleFactor(0.5);
    countLabel_->setAdjustsFontSizeToFitWidth(true);
    countLabel_->setTextAlignment(NSTextAlignment::Center);
    // Half of the 12 point side gives a radius of 6, a full circle; clipping makes the background
    // follow it.
    countLabel_->layer()->setCornerRadius(kBadgeSide / 2);
    countLabel_->setClipsToBounds(true);
    countLabel_->setHidden(true);
    contentView()->addSubview(countLabel_);

    underLine_ = std::make_shared<UIView>(CGRectZero);
    underLine_->setBackgroundColor(rgb(22, 94, 181));
    underLine_->setHidden(true);
    contentView()->addSubview(underLine_);
}

// observation_ is declared after data_ and is therefore destroyed before it, so the token goes
// while its object is still held.
KQScrollBarViewCollectionCell::~KQScrollBarViewCollectionCell() = default;

void KQScrollBarViewCollectionCell::setData(const std::shared_ptr<NSObject>& data) {
    // Ends the old observation before data_ lets go of the object it watches. countKeyPath must
    // already be set, since a later change of it does not move the observation.
    observation_.reset();
    data_ = data;
    if (data_ && !countKeyPath.empty()) {
        if (const auto* record = dynamic_cast<const KTObject*>(data_.get())) {
            // The cell owns the token and the object, so the block never
            // outlives either.
            observation_ = kt_addObserver(*record, countKeyPath,
                                          [this](const KTObject&, const std::string&) { countDidChange(); });
        }
    }
    refershToDisplay();
}

void KQScrollBarViewCollectionCell::refershToDisplay() {
    if (!data_) return;
    if (auto title = textForKey(*data_, titleKeyPath)) titleLabel_->setText(*title);
    if (auto count = textForKey(*data_, countKeyPath)) {
        countLabel_->setText(*count);
        // A count of 3 shows the badge; 0 or an empty text hides it.
        countLabel_->setHidden(count->empty() || *count == "0");
    } else {
        countLabel_->setHidden(true);
    }
    setNeedsLayout();
}

void KQScrollBarViewCollectionCell::countDidChange() {
    const bool wasSelected = isSelected();
    refershToDisplay();
    // Tested after the refresh, so a count that drops to 0 hides the badge without a bubble.
    if (!countLabel_->isHidden()) kt_bubbleAnimation(*countLabel_);
    setSelected(wasSelected);
}

void KQScrollBarViewCollectionCell::setSelected(bool selected) {
    UICollectionViewCell::setSelected(selected);
    underLine_->setHidden(!selected);
    titleLabel_->setHighlighted(selected);
}

void KQScrollBarViewCollectionCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const CGRect title = CGRectInset(b, kTitleMargin, kTitleMargin);
    // A cell under 30 points wide or high has no room for both margins: the inset gives the null
    // rectangle, whose origin is infinite, so zero is used instead.
    titleLabel_->setFrame(CGRectIsNull(title) ? CGRectZero : title);
    // The badge fits in the right margin: it starts 12 points from the edge while the title ends
    // 15 points from it, leaving a gap of 3.
    countLabel_->setFrame(CGRectMake(CGRectGetMaxX(b) - kBadgeSide, b.origin.y + 7, kBadgeSide, kBadgeSide));
    underLine_->setFrame(CGRectMake(titleLabel_->frame().origin.x, CGRectGetMaxY(b) - 2, titleLabel_->frame().size.width, 2));
}

CGSize KQScrollBarViewCollectionCell::compressedFittingSize() const {
    // The huge limit keeps the title from being wrapped or cut. A title of 32 by 19 gives a cell
    // of 62 by 49.
    const CGSize title = titleLabel_->sizeThatFits(CGSizeMake(1e6, 1e6));
    return CGSizeMake(title.width + 2 * kTitleMargin, title.height + 2 * kTitleMargin);
}
