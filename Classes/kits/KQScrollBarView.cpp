/*
 * Builds a horizontal title strip with an extend button beside it, and keeps the chosen index in
 * step between the collection view, a stored copy and the delegate. The bar is the strip's data
 * source and delegate: counts, cells and sizes are answered from dataSource, and a spare cell that
 * is never added to the view does the measuring. A tap on an item and a selection from code both
 * end in setSelectedIndex, which tells the delegate. The extend button only toggles its own
 * selected state, runs the owner's action and cross-fades the strip with the label.
 */
#include "Classes/kits/KQScrollBarView.h"

#include "Platform/UIKit/UIImage.h"

#include <cmath>

namespace {
} // namespace

KQScrollBarView::KQScrollBarView(const CGRect& frame) : UIView(frame) { setup(); }

// collectionView() hands out shared ownership, so the strip can outlive this bar and would then
// call into a destroyed object.
KQScrollBarView::~KQScrollBarView() {
    // The strip keeps plain pointers to this bar: cut them before it goes.
    collectionView_->setDataSource(static_cast<UICollectionViewDataSource*>(nullptr));
    collectionView_->setDelegate(static_cast<UICollectionViewDelegate*>(nullptr));
}

void KQScrollBarView::setup() {
    selectedIndex_ = kNoSelection;
    extendBtnWidth = 40;

    extendLabel_ = std::make_shared<UILabel>(CGRectZero);
    extendLabel_->setText(std::string(kExtendText));
    extendLabel_->setFont(UIFont::systemFontOfSize(15));
    extendLabel_->setTextColor(UIColor::colorWithWhite(0, 0.56));
    extendLabel_->setAlpha(0);
    // Added before the strip and so behind it: the label shows through only as the strip fades
    // out.
    addSubview(extendLabel_);

    layout_ = std::make_shared<KQScrollBarViewCollectionViewLayout>();
    collectionView_ = std::make_shared<UICollectionView>(CGRectZero, layout_);
    collectionView_->registerCellFactory(kCellIdentifier, [] { return std::make_shared<KQScrollBarViewCollectionCell>(); });
    collectionView_->setDelegate(static_cast<UICollectionViewDelegate*>(this));
    collectionView_->setDataSource(static_cast<UICollectionViewDataSource*>(this));
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setBackgroundColor(UIColor::whiteColor());
    addSubview(collectionView_);

    extendBtn_ = std::make_shared<KQBorderBtn>(CGRectZero);
    extendBtn_->setBorderColor(rgb(214, 214, 214));
    extendBtn_->setBorderType(KQBorderTypeLeft);
    extendBtn_->setBorderWidth(1);
    extendBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    extendBtn_->setTitleColor(rgb(22, 94, 181), UIControlStateNormal);
    extendBtn_->imageView()->setContentMode(UIViewContentMode::Center);
    extendBtn_->setContentEdgeInsets(UIEdgeInsets{0, 5, 0, 5});
    if (auto arrow = UIImage::imageNamed("extendArrow"))
        extendBtn_->setImage(arrow->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal), UIControlStateNormal);
    // Capturing this is enough here because btnClick needs the bar itself; the button is one of
    // its own parts.
    extendBtn_->addTarget(this, [this](UIControl& sender) { btnClick(static_cast<UIButton&>(sender)); },
                          UIControlEventTouchUpInside);
    addSubview(extendBtn_);

    underLine_ = std::make_shared<UIImageView>(CGRectZero);
    underLine_->setBackgroundColor(rgb(230, 230, 230));
    addSubview(underLine_);

    rightPaddingView_ = KTTopBarGradientColorView::topBarGradientColorViewWithType(
        4, {UIColor::colorWithWhite(1, 0.2), UIColor::colorWithWhite(1, 1)});
    // The gradient is the topmost view and lies over the strip's right end, so it must let touches
    // through to the titles under it.
    rightPaddingView_->setUserInteractionEnabled(false);
    addSubview(rightPaddingView_);

    cacheCell_ = std::make_shared<KQScrollBarViewCollectionCell>(CGRectZero);
}

void KQScrollBarView::layoutSubviews() {
    // With a 320 by 40 bar and a 40 point button, the strip covers x 0 to 280, the button 280 to
    // 320, the label 15 to 280 and the gradient 225 to 280.
    UIView::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    const double e = extendBtnWidth;
    collectionView_->setFrame(CGRectMake(0, 0, w - e, h));
    extendLabel_->setFrame(CGRectMake(15, 0, w - e - 15, h));
    extendBtn_->setFrame(CGRectMake(w - e, 0, e, h));
    underLine_->setFrame(CGRectMake(0, h - 0.5, w, 0.5));
    // Reads the button's frame, so it has to follow the line that sets it. The height stops half a
    // point short to leave the underline uncovered.
    rightPaddingView_->setFrame(CGRectMake(extendBtn_->frame().origin.x - 55, 0, 55, h - 0.5));
}

void KQScrollBarView::reloadData() {
    selectedIndex_ = kNoSelection;
    collectionView_->reloadData();
}

// The strip is asked first and the answer is stored, so a selection made in it directly is picked
// up here. The stored value counts only while the strip reports nothing selected.
std::uint64_t KQScrollBarView::selectedIndex() {
    const auto selected = collectionView_->indexPathsForSelectedItems();
    if (!selected.empty()) selectedIndex_ = static_cast<std::uint64_t>(selected.back().item());
    return selectedIndex_;
}

void KQScrollBarView::setSelectedIndex(std::uint64_t index) {
    // kNoSelection is the largest possible value, so it is turned away here too and cannot be used
    // to clear a selection.
    if (index >= dataSource.size()) return;
    selectedIndex_ = index;
    const auto selected = collectionView_->indexPathsForSelectedItems();
    // After a tap the strip already holds this item, so selecting it again is skipped. The
    // delegate is still told, even when the same index is chosen twice in a row.
    const bool already = !selected.empty() && static_cast<std::uint64_t>(selected.back().item()) == index;
    if (!already)
        collectionView_->selectItemAtIndexPath(NSIndexPath::indexPathForItem(static_cast<NSInteger>(index), 0), true,
                                               UICollectionViewScrollPositionCenteredHorizontally);
    if (auto d = delegate.lock()) d->scrollBar(*this, index, dataSource[index]);
}

void KQScrollBarView::btnClick(UIButton& sender) {
    const bool selected = !sender.isSelected();
    sender.setSelected(selected);
    // Disabled until the arrow animation completes, so a second tap cannot toggle the state
    // halfway through.
    sender.setEnabled(false);
    // The completion block keeps the button alive until it is enabled again. This needs a button
    // that is owned by a shared_ptr.
    auto button = std::static_pointer_cast<UIButton>(sender.shared_from_this());
    auto arrow = button->imageView();
    UIView::animateWithDuration(
        kExtendDuration,
        [arrow, selected] {
            // Minus three pi is one and a half turns, which leaves the arrow pointing the opposite
            // way; the identity brings it back.
            arrow->setTransform(selected ? CGAffineTransformMakeRotation(-3 * M_PI) : CGAffineTransformIdentity);
        },
        [button](bool) { button->setEnabled(true); });

    if (extendAction) {
        // Runs from a copy, so the owner may replace or clear extendAction from inside the action.
        // The button's selected state has already changed by then and tells the action which way
        // it went.
        auto action = extendAction;
        action(extendVC, button);
    }

    // The animation block holds the views themselves and not the bar, so it does not depend on the
    // bar's lifetime.
    auto border = extendBtn_;
    auto line = underLine_;
    auto strip = collectionView_;
    auto label = extendLabel_;
    UIView::animateWithDuration(kExtendDuration, [=] {
        line->setAlpha(selected ? 0 : 1);
        strip->setAlpha(selected ? 0 : 1);
        label->setAlpha(selected ? 1 : 0);
        border->setBorderType(selected ? std::int64_t{0} : std::int64_t{KQBorderTypeLeft});
        border->titleLabel()->setAlpha(selected ? 0 : 1);
    });
    extendBtn_->setNeedsDisplay();
}

// ---- the strip ---------------------------------------------------------------------------

NSInteger KQScrollBarView::numberOfItemsInSection(UICollectionView&, NSInteger) {
    // Read at call time: after changing dataSource, call reloadData so that the strip asks again.
    return static_cast<NSInteger>(dataSource.size());
}

std::shared_ptr<UICollectionViewCell> KQScrollBarView::cellForItemAtIndexPath(UICollectionView& cv,
                                                                              const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<KQScrollBarViewCollectionCell>(
        cv.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
    if (!cell) return nullptr;
    // The keys go in before setData, which uses them at once to start observing and to fill the
    // labels.
    cell->titleKeyPath = itemTitleKeyPath;
    cell->countKeyPath = itemCountKeyPath;
    const auto i = static_cast<std::size_t>(indexPath.item());
    cell->setData(i < dataSource.size() ? dataSource[i] : nullptr);
    cell->setNeedsLayout();
    return cell;
}

std::optional<CGSize> KQScrollBarView::sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                                              const NSIndexPath& indexPath) {
    const auto i = static_cast<std::size_t>(indexPath.item());
    // Same order as for a visible cell: keys, then data, then measure. Only the title decides the
    // size, so a changed count needs no new one.
    cacheCell_->titleKeyPath = itemTitleKeyPath;
    cacheCell_->countKeyPath = itemCountKeyPath;
    cacheCell_->setData(i < dataSource.size() ? dataSource[i] : nullptr);
    cacheCell_->setNeedsLayout();
    return cacheCell_->compressedFittingSize();
}

void KQScrollBarView::didSelectItemAtIndexPath(UICollectionView& cv, const NSIndexPath& indexPath) {
    cv.scrollToItemAtIndexPath(indexPath, UICollectionViewScrollPositionCenteredHorizontally, true);
    // Passes through the same path as a selection from code, which is where the delegate hears of
    // the tap.
    setSelectedIndex(static_cast<std::uint64_t>(indexPath.item()));
}
