#pragma once
// The desk grid's flow layout. It makes room above the grid for the desk
// entry view: every element the flow places comes out moved down (105 when
// the diner block is left out, 190 with it), and the content is taller by
// that and 70 more, which leave room for the confirm button below the last
// row. It prepares again on every bounds change.

#include "Platform/UIKit/UICollectionViewFlowLayout.h"

class MCChooseDeskFlowLayout : public UICollectionViewFlowLayout {
public:
    bool notShowTopWrapper = false;

    // How far the flow's elements move down, and how much the content grows.
    double topOffset() const { return notShowTopWrapper ? 105 : 190; }
    double extraHeight() const { return notShowTopWrapper ? 175 : 260; }

    std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const CGRect& rect) override;
    UICollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(const NSIndexPath& path) override;
    UICollectionViewLayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                  const NSIndexPath& path) override;
    CGSize collectionViewContentSize() override;
    bool shouldInvalidateLayoutForBoundsChange(const CGRect&) override { return true; }
};
