/*
 * Places variable-width tags in wrapping lines. prepareLayout computes each frame from the one
 * before and stores it in items_; the other methods only read that list, so their answers are as
 * current as the last preparation.
 */
#include "Classes/ordering/MCMerchantMenuDishGroupLayout.h"

void MCMerchantMenuDishGroupLayout::prepareLayout() {
    UICollectionViewFlowLayout::prepareLayout();
    // Both values are reset on each preparation, so a value assigned from outside does not survive
    // it.
    padding = 13;
    itemHeight = 35;
    items_.clear();
    scrollDirection = UICollectionViewScrollDirection::Vertical;
    UICollectionView* cv = collectionView();
    if (!cv || !cv->dataSource()) return;
    UICollectionViewDataSource& ds = *cv->dataSource();
    auto* sizes = dynamic_cast<UICollectionViewDelegateFlowLayout*>(cv->delegate());
    const double width = cv->bounds().size.width;
    const NSInteger sections = ds.numberOfSectionsInCollectionView(*cv);
    // The previous frame carries over between sections, so a new section continues on the current
    // line. Starting from the zero rectangle puts the first tag at x 0 + 13.
    CGRect previous = CGRectZero;
    for (NSInteger s = 0; s < sections; ++s) {
        const NSInteger count = ds.numberOfItemsInSection(*cv, s);
        for (NSInteger i = 0; i < count; ++i) {
            const NSIndexPath path = NSIndexPath::indexPathForItem(i, s);
            // The delegate may override the width per tag; the height it returns is ignored in
            // favour of itemHeight.
            double w = itemSize.width;
            if (sizes)
                if (auto asked = sizes->sizeForItemAtIndexPath(*cv, *this, path)) w = asked->width;
            double x = CGRectGetMaxX(previous) + padding;
            double y = previous.origin.y;
            // In a grid 320 wide, a 60 wide tag after one ending at 250 would span 263 to 323, so
            // it moves to x 13 and, from the first line, y 0 + 35 + 13 = 48.
            if (x + w > width) {
                x = padding;
                y = CGRectGetMaxY(previous) + padding;
            }
            auto a = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(path);
            a->frame = CGRectMake(x, y, w, itemHeight);
            items_.push_back(a);
            previous = a->frame;
        }
    }
}

std::vector<UICollectionViewLayoutAttributesPtr> MCMerchantMenuDishGroupLayout::layoutAttributesForElementsInRect(
    const CGRect& rect) {
    std::vector<UICollectionViewLayoutAttributesPtr> out;
    for (const auto& a : items_)
        if (CGRectIntersectsRect(a->frame, rect) || CGRectContainsRect(rect, a->frame)) out.push_back(a);
    return out;
}

UICollectionViewLayoutAttributesPtr MCMerchantMenuDishGroupLayout::layoutAttributesForItemAtIndexPath(
    const NSIndexPath& path) {
    for (const auto& a : items_)
        if (a->indexPath == path) return a;
    return nullptr;
}

CGSize MCMerchantMenuDishGroupLayout::collectionViewContentSize() {
    const double width = collectionView() ? collectionView()->bounds().size.width : 0;
    // The last tag is enough to find the bottom, because y never decreases and the heights are
    // equal.
    return CGSizeMake(width, items_.empty() ? 0 : CGRectGetMaxY(items_.back()->frame) + padding);
}
