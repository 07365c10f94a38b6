#pragma once
// The menu grid's layout: the dishes of section 0 as tiles in `rowCount`
// columns (0 means 2), each as wide as the grid's width shared out and 72
// points high, edge to edge, scrolling vertically. Other sections are not
// shown.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"

#include <vector>

class MCMerchantMenuLayout : public UICollectionViewFlowLayout {
public:
    static constexpr double kRowHeight = 72;

    NSUInteger rowCount = 0; // columns; 0 becomes 2 at the next preparation

    void prepareLayout() override;
    std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const CGRect& rect) override;
    UICollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(const NSIndexPath& path) override;
    CGSize collectionViewContentSize() override;

    // The items' attributes from the last preparation, in order.
    const std::vector<UICollectionViewLayoutAttributesPtr>& layoutAttributes() const { return layoutAttributes_; }

private:
    std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributes_;
};
