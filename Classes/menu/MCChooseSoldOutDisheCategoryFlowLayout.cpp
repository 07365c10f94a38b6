/*
 * Places the items of section 0 in a fixed horizontal row. prepareLayout computes the attributes
 * once per pass into items_, and the other methods only read them, so it has to run first.
 */
#include "Classes/menu/MCChooseSoldOutDisheCategoryFlowLayout.h"

MCChooseSoldOutDisheCategoryFlowLayout::MCChooseSoldOutDisheCategoryFlowLayout() {
    scrollDirection = UICollectionViewScrollDirection::Horizontal;
    minimumLineSpacing = 0;
    minimumInteritemSpacing = 0;
    sectionInset = UIEdgeInsets{};
    itemSize = CGSizeMake(kItemWidth, kItemHeight);
}

// Clears the old items before the early return, so a strip without sections ends up with none and
// a content width of 0.
void MCChooseSoldOutDisheCategoryFlowLayout::prepareLayout() {
    UICollectionViewFlowLayout::prepareLayout();
    items_.clear();
    UICollectionView* strip = collectionView();
    if (!strip || strip->numberOfSections() < 1) return;
    const NSInteger count = strip->numberOfItemsInSection(0);
    for (NSInteger i = 0; i < count; ++i) {
        auto a = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(NSIndexPath::indexPathForItem(i, 0));
        // Item 3, for example, starts at x = 240.
        a->frame = CGRectMake(kItemWidth * static_cast<double>(i), 0, kItemWidth, kItemHeight);
        items_.push_back(a);
    }
}

std::vector<UICollectionViewLayoutAttributesPtr> MCChooseSoldOutDisheCategoryFlowLayout::layoutAttributesForElementsInRect(
    const CGRect&) {
    return items_;
}

UICollectionViewLayoutAttributesPtr MCChooseSoldOutDisheCategoryFlowLayout::layoutAttributesForItemAtIndexPath(
    const NSIndexPath& path) {
    // Only section 0 has attributes; anything else gives nullptr.
    if (path.section != 0 || path.row < 0 || static_cast<std::size_t>(path.row) >= items_.size()) return nullptr;
    return items_[static_cast<std::size_t>(path.row)];
}

CGSize MCChooseSoldOutDisheCategoryFlowLayout::collectionViewContentSize() {
    // Ten items give a width of 800.
    return CGSizeMake(kItemWidth * static_cast<double>(items_.size()), kItemHeight);
}
