#pragma once
// The flow layout: items in lines (rows when scrolling vertically, columns
// when scrolling horizontally), each section starting on a new line after its
// header and ending with its footer.
//
// Sizes and spacings come from the collection view's delegate when it is a
// UICollectionViewDelegateFlowLayout and answers (nullopt: the layout's own
// property). Items fill a line from its start, minimumInteritemSpacing apart,
// centred across the line's thickness; a line that cannot take the next item
// ends and the next begins minimumLineSpacing further on. Headers and footers
// span the section's width (vertical) or height (horizontal).
//
// Subclasses override prepareLayout() (calling the base first),
// layoutAttributesForElementsInRect() and collectionViewContentSize(), and
// may copy and move the base's attributes.

#include "Platform/UIKit/UICollectionView.h"

enum class UICollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

class UICollectionViewFlowLayout;

class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
public:
    virtual std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                                         const NSIndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<UIEdgeInsets> insetForSectionAtIndex(UICollectionView&, UICollectionViewLayout&, NSInteger) {
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(UICollectionView&, UICollectionViewLayout&,
                                                                      NSInteger) {
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(UICollectionView&, UICollectionViewLayout&,
                                                                           NSInteger) {
        return std::nullopt;
    }
    virtual std::optional<CGSize> referenceSizeForHeaderInSection(UICollectionView&, UICollectionViewLayout&,
                                                                  NSInteger) {
        return std::nullopt;
    }
    virtual std::optional<CGSize> referenceSizeForFooterInSection(UICollectionView&, UICollectionViewLayout&,
                                                                  NSInteger) {
        return std::nullopt;
    }
};

class UICollectionViewFlowLayout : public UICollectionViewLayout {
public:
    CGSize itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    UIEdgeInsets sectionInset{};
    CGSize headerReferenceSize{};
    CGSize footerReferenceSize{};
    UICollectionViewScrollDirection scrollDirection = UICollectionViewScrollDirection::Vertical;

    void prepareLayout() override;
    std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const CGRect& rect) override;
    UICollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(const NSIndexPath& path) override;
    UICollectionViewLayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                  const NSIndexPath& path) override;
    CGSize collectionViewContentSize() override;
    // Bounds size changes re-flow the items.
    bool shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) override;

protected:
    // The flow's own delegate answers (nullptr when the collection view's
    // delegate is not a flow delegate).
    UICollectionViewDelegateFlowLayout* flowDelegate() const;

private:
    std::vector<UICollectionViewLayoutAttributesPtr> items_;      // all cells, in index order
    std::vector<UICollectionViewLayoutAttributesPtr> supplementary_;
    std::vector<std::size_t> sectionStart_;  // index of each section's first item in items_
    CGSize contentSize_{};
    CGSize preparedFor_{};
};
