#pragma once
// The side-dish chooser's layout. Each section starts with a header as wide
// as the grid and 30 high (the first at the top, the others 10 below the
// section before); attribute chips (group type 0) follow three to a row, the
// first row 10 below the header, rows 10 apart, 15 from the left and 15
// between chips; side dishes (group type 1) follow two to a row, half the
// grid's width each, rows touching each other and the header. The content
// ends at the bottom of the last element.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"

#include <vector>

// The grid's delegate tells the group type of each section.
class MCMerchantMeunSubDishLayoutDelegate : public UICollectionViewDelegateFlowLayout {
public:
    virtual NSInteger menuGroupTypeForSection(UICollectionView& collectionView, NSInteger section) = 0;
};

class MCMerchantMenuSubDishLayout : public UICollectionViewFlowLayout {
public:
    void prepareLayout() override;
    std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const CGRect& rect) override;
    // The placed attributes of the item (nullptr for one never placed).
    UICollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(const NSIndexPath& path) override;
    CGSize collectionViewContentSize() override;

    // Headers and items in placing order, from the last preparation.
    const std::vector<UICollectionViewLayoutAttributesPtr>& layoutAttributes() const { return layoutAttributes_; }
    // The group type of each section, from the last preparation.
    const std::vector<NSInteger>& menuGroupType() const { return menuGroupType_; }
    double headerHeigh = 30;

private:
    // Places the item after the last placed element.
    UICollectionViewLayoutAttributesPtr placeItem(const NSIndexPath& path, NSInteger groupType);

    std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributes_;
    std::vector<NSInteger> menuGroupType_;
    MCMerchantMeunSubDishLayoutDelegate* collectonDelegate_ = nullptr;
};
