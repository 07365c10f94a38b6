#pragma once
// A flow layout that leaves room above its grid for a view of the screen's
// own (a header that is not a section header): every element the flow places
// comes out moved down by headerOffset(), and the content is taller by
// extraContentHeight() (the offset and whatever the screen keeps below the
// grid). It prepares again on every bounds change.

#include "Platform/UIKit/UICollectionViewFlowLayout.h"

class KQHeaderOffsetFlowLayout : public UICollectionViewFlowLayout {
public:
    // How far the flow's elements move down, and how much the content grows.
    virtual double headerOffset() const = 0;
    virtual double extraContentHeight() const = 0;

    std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const CGRect& rect) override;
    UICollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(const NSIndexPath& path) override;
    UICollectionViewLayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                  const NSIndexPath& path) override;
    CGSize collectionViewContentSize() override;
    bool shouldInvalidateLayoutForBoundsChange(const CGRect&) override { return true; }
};
