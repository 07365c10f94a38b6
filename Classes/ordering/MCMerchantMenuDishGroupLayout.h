#pragma once
// The dish-group grid's tag layout: tags of their own widths placed left to
// right, 13 apart, in lines 13 apart; the first line starts at x 13, y 0. A
// tag whose right edge would pass the grid's width starts a new line (one
// that exactly reaches it stays). The content ends 13 below the last tag.

#include "Platform/UIKit/UICollectionViewFlowLayout.h"

#include <vector>

class MCMerchantMenuDishGroupLayout : public UICollectionViewFlowLayout {
public:
    double padding = 13;
    double itemHeight = 35;

    void prepareLayout() override;
    std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const CGRect& rect) override;
    UICollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(const NSIndexPath& path) override;
    CGSize collectionViewContentSize() override;

    // The placed tags in order, from the last preparation.
    const std::vector<UICollectionViewLayoutAttributesPtr>& items() const { return items_; }

private:
    std::vector<UICollectionViewLayoutAttributesPtr> items_;
};
