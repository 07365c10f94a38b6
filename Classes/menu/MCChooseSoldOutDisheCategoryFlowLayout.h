#pragma once
// The group strip of the sold-out chooser: one row of 80 x 51 items side by
// side from the left, no spacing; every item's attributes are given whatever
// part of the strip is asked for.

#include "Platform/UIKit/UICollectionViewFlowLayout.h"

class MCChooseSoldOutDisheCategoryFlowLayout : public UICollectionViewFlowLayout {
public:
    static constexpr double kItemWidth = 80;
    static constexpr double kItemHeight = 51;

    MCChooseSoldOutDisheCategoryFlowLayout();
    void prepareLayout() override;
    std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const CGRect& rect) override;
    UICollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(const NSIndexPath& path) override;
    CGSize collectionViewContentSize() override;

private:
    std::vector<UICollectionViewLayoutAttributesPtr> items_;
};
