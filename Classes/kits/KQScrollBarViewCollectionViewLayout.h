#pragma once
// The category strip's layout: one row of items edge to edge from the left,
// each as wide as the strip's delegate measures it (the flow layout's item
// width when it does not answer) and as high as the strip. The content ends
// 15 points after the last item.

#include "Platform/UIKit/UICollectionViewFlowLayout.h"

#include <vector>

class KQScrollBarViewCollectionViewLayout : public UICollectionViewFlowLayout {
public:
    KQScrollBarViewCollectionViewLayout() { scrollDirection = UICollectionViewScrollDirection::Horizontal; }

    void prepareLayout() override;
    std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const CGRect& rect) override;
    UICollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(const NSIndexPath& path) override;
    CGSize collectionViewContentSize() override;

    // The items' attributes from the last preparation, in order.
    const std::vector<UICollectionViewLayoutAttributesPtr>& layoutAttributes() const { return layoutAttributes_; }

    static constexpr double kTrailingSpace = 15;

private:
    std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributes_;
};
