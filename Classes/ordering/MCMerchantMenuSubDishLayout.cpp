/*
 * Places headers and items one after another, each from the frame of the element placed just
 * before it, so the order of the list is part of the calculation. The delegate supplies a group
 * type per section, which picks the two- or three-column rule in placeItem, and may supply item
 * sizes. The queries and the content size read only the finished list.
 */
#include "Classes/ordering/MCMerchantMenuSubDishLayout.h"

namespace {
constexpr double kGap = 10;
constexpr double kChipMargin = 15;
} // namespace

void MCMerchantMenuSubDishLayout::prepareLayout() {
    UICollectionViewFlowLayout::prepareLayout();
    layoutAttributes_.clear();
    menuGroupType_.clear();
    // Set back on each preparation, so a value assigned from outside lasts only until the next
    // one.
    headerHeigh = 30;
    UICollectionView* cv = collectionView();
    // A delegate of another class becomes null here; then sections count as type 0 and items take
    // itemSize.
    collectonDelegate_ = cv ? dynamic_cast<MCMerchantMeunSubDishLayoutDelegate*>(cv->delegate()) : nullptr;
    if (!cv || !cv->dataSource()) return;
    UICollectionViewDataSource& ds = *cv->dataSource();
    const double W = cv->bounds().size.width;
    const NSInteger sections = ds.numberOfSectionsInCollectionView(*cv);
    for (NSInteger s = 0; s < sections; ++s) {
        const NSInteger type = collectonDelegate_ ? collectonDelegate_->menuGroupTypeForSection(*cv, s) : 0;
        menuGroupType_.push_back(type);
        auto header = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
            UICollectionElementKindSectionHeader, NSIndexPath::indexPathForItem(0, s));
        const double y = layoutAttributes_.empty() ? 0 : CGRectGetMaxY(layoutAttributes_.back()->frame) + kGap;
        header->frame = CGRectMake(0, y, W, headerHeigh);
        // The header has to be in the list before the items, as placeItem reads the last entry
        // without checking for an empty list.
        layoutAttributes_.push_back(header);
        const NSInteger items = ds.numberOfItemsInSection(*cv, s);
        for (NSInteger k = 0; k < items; ++k)
            layoutAttributes_.push_back(placeItem(NSIndexPath::indexPathForItem(k, s), type));
    }
}

UICollectionViewLayoutAttributesPtr MCMerchantMenuSubDishLayout::placeItem(const NSIndexPath& path, NSInteger type) {
    UICollectionView* cv = collectionView();
    CGSize size = itemSize;
    if (cv && collectonDelegate_)
        if (auto asked = collectonDelegate_->sizeForItemAtIndexPath(*cv, *this, path)) size = *asked;
    const CGRect last = layoutAttributes_.back()->frame;
    const NSInteger k = path.item();
    auto a = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(path);
    double x = 0, y = 0;
    if (type == 1) {
        // Two to a row, rows touching.
        y = k % 2 == 0 ? last.origin.y + last.size.height : last.origin.y;
        // The offset is the left neighbour's width. Below a header ending at 30, items of 160 by
        // 70 land at (0, 30), (160, 30) and (0, 100).
        x = static_cast<double>(k % 2) * last.size.width;
    } else {
        // Three to a row, 10 between rows.
        y = k % 3 == 0 ? last.origin.y + last.size.height + kGap : last.origin.y;
        // Multiplying the previous width works because the chips of a row are equally wide: at 100
        // each they start at 15, 130 and 245. For the first of a row the factor is 0, so the
        // header's width does not matter.
        x = kChipMargin + static_cast<double>(k % 3) * (last.size.width + kChipMargin);
    }
    a->frame = CGRectMake(x, y, size.width, size.height);
    return a;
}

std::vector<UICollectionViewLayoutAttributesPtr> MCMerchantMenuSubDishLayout::layoutAttributesForElementsInRect(
    const CGRect& rect) {
    std::vector<UICollectionViewLayoutAttributesPtr> out;
    for (const auto& a : layoutAttributes_)
        if (CGRectIntersectsRect(a->frame, rect) || CGRectContainsRect(rect, a->frame)) out.push_back(a);
    return out;
}

UICollectionViewLayoutAttributesPtr MCMerchantMenuSubDishLayout::layoutAttributesForItemAtIndexPath(
    const NSIndexPath& path) {
    // Headers and cells share the list, so an item number is no index into it. The category check
    // is needed because a header has the same index path as its section's first item.
    for (const auto& a : layoutAttributes_)
        if (a->representedElementCategory == UICollectionElementCategory::Cell && a->indexPath == path) return a;
    return nullptr;
}

CGSize MCMerchantMenuSubDishLayout::collectionViewContentSize() {
    const double W = collectionView() ? collectionView()->bounds().size.width : 0;
    return CGSizeMake(W, layoutAttributes_.empty() ? 0 : CGRectGetMaxY(layoutAttributes_.back()->frame));
}
