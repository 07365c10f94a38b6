#pragma once
// The order remarks grid's flow layout: every element the flow places comes
// out moved down by headerHeight (the diner's message above the sections),
// and the content is taller by headerHeight + footerHeight (the note area
// below them). It prepares again on every bounds change.

#include "Platform/UIKit/UICollectionViewFlowLayout.h"

class MCOrderRemarkLayout : public UICollectionViewFlowLayout {
public:
    double headerHeight = 0;
    double footerHeight = 0;

    std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const CGRect& rect) override;
    UICollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(const NSIndexPath& path) override;
    UICollectionViewLayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                  const NSIndexPath& path) override;
    CGSize collectionViewContentSize() override;
    bool shouldInvalidateLayoutForBoundsChange(const CGRect&) override { return true; }
};
