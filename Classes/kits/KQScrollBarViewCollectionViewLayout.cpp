/*
 * Lays a single section out as one horizontal row, measuring everything in prepareLayout and
 * caching the attributes. The other methods only read that cache, so their answers date from the
 * last preparation. Items of width 50 and 70 get x = 0 and 50, and the content is 50 + 70 + 15 =
 * 135 wide.
 */
#include "Classes/kits/KQScrollBarViewCollectionViewLayout.h"

void KQScrollBarViewCollectionViewLayout::prepareLayout() {
    UICollectionViewFlowLayout::prepareLayout();
    minimumInteritemSpacing = 0;
    minimumLineSpacing = 0;
    // Cleared before the early return, so a layout without a view or data source holds no stale
    // items and reports just the trailing space as its width.
    layoutAttributes_.clear();
    UICollectionView* cv = collectionView();
    if (!cv || !cv->dataSource()) return;
    const NSInteger count = cv->dataSource()->numberOfItemsInSection(*cv, 0);
    const double height = cv->bounds().size.height;
    double x = 0;
    for (NSInteger i = 0; i < count; ++i) {
        const NSIndexPath path = NSIndexPath::indexPathForItem(i, 0);
        double width = itemSize.width;
        if (auto* d = flowDelegate())
            if (auto size = d->sizeForItemAtIndexPath(*cv, *this, path)) width = size->width;
        auto a = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(path);
        a->frame = CGRectMake(x, 0, width, height);
        layoutAttributes_.push_back(a);
        x += width;
    }
}

std::vector<UICollectionViewLayoutAttributesPtr> KQScrollBarViewCollectionViewLayout::layoutAttributesForElementsInRect(
    const CGRect&) {
    // The rectangle is ignored: every item is returned, including those scrolled out of view.
    return layoutAttributes_;
}

UICollectionViewLayoutAttributesPtr KQScrollBarViewCollectionViewLayout::layoutAttributesForItemAtIndexPath(
    const NSIndexPath& path) {
    // The negative test must precede the cast, which would turn -1 into a huge unsigned index.
    if (path.section != 0 || path.item() < 0 || static_cast<std::size_t>(path.item()) >= layoutAttributes_.size())
        return nullptr;
    return layoutAttributes_[static_cast<std::size_t>(path.item())];
}

CGSize KQScrollBarViewCollectionViewLayout::collectionViewContentSize() {
    const double right = layoutAttributes_.empty() ? 0 : CGRectGetMaxX(layoutAttributes_.back()->frame);
    const double height = collectionView() ? collectionView()->bounds().size.height : 0;
    return CGSizeMake(right + kTrailingSpace, height);
}
