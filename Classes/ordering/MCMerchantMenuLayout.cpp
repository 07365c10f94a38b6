/*
 * Works out the frame of each cell in section 0 once per preparation and answers the grid's later
 * questions from that list. prepareLayout has to run first: until then, or when it returns early
 * for want of a grid, a data source or a section, the list is empty, so the rect query gives
 * nothing, the item query nullptr and the content height 0.
 */
#include "Classes/ordering/MCMerchantMenuLayout.h"

void MCMerchantMenuLayout::prepareLayout() {
    UICollectionViewFlowLayout::prepareLayout();
    layoutAttributes_.clear();
    // Must come before the division and the modulo below, which need a column count above 0.
    if (rowCount == 0) rowCount = 2;
    scrollDirection = UICollectionViewScrollDirection::Vertical;
    minimumInteritemSpacing = 0;
    minimumLineSpacing = 0;
    UICollectionView* cv = collectionView();
    if (!cv || !cv->dataSource()) return;
    UICollectionViewDataSource& ds = *cv->dataSource();
    if (ds.numberOfSectionsInCollectionView(*cv) < 1) return;
    const NSInteger count = ds.numberOfItemsInSection(*cv, 0);
    const double width = cv->bounds().size.width / static_cast<double>(rowCount);
    const auto columns = static_cast<NSInteger>(rowCount);
    layoutAttributes_.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (NSInteger i = 0; i < count; ++i) {
        auto a = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(NSIndexPath::indexPathForItem(i, 0));
        // Items fill a row from left to right: in a grid 320 wide with 2 columns, item 3 gets x
        // 160 and y 72.
        a->frame = CGRectMake(width * static_cast<double>(i % columns), static_cast<double>(i / columns) * kRowHeight,
                              width, kRowHeight);
        layoutAttributes_.push_back(a);
    }
}

std::vector<UICollectionViewLayoutAttributesPtr> MCMerchantMenuLayout::layoutAttributesForElementsInRect(
    const CGRect& rect) {
    std::vector<UICollectionViewLayoutAttributesPtr> out;
    for (const auto& a : layoutAttributes_)
        if (CGRectIntersectsRect(a->frame, rect) || CGRectContainsRect(rect, a->frame)) out.push_back(a);
    return out;
}

UICollectionViewLayoutAttributesPtr MCMerchantMenuLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& path) {
    if (path.section != 0 || path.item() < 0 || static_cast<std::size_t>(path.item()) >= layoutAttributes_.size())
        return nullptr;
    return layoutAttributes_[static_cast<std::size_t>(path.item())];
}

CGSize MCMerchantMenuLayout::collectionViewContentSize() {
    const double width = collectionView() ? collectionView()->bounds().size.width : 0;
    // The last item lies in the lowest row, so its bottom is the full height: 5 items in 2 columns
    // make 3 rows, 216 points.
    return CGSizeMake(width, layoutAttributes_.empty() ? 0 : CGRectGetMaxY(layoutAttributes_.back()->frame));
}
