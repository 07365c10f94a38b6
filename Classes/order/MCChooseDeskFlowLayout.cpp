/*
 * Shifts what the base flow layout computes by topOffset(), leaving a free strip above the first
 * section. The rect query, both single-element queries and the content size must agree on this
 * shift, or elements would jump or be cut off.
 */
#include "Classes/order/MCChooseDeskFlowLayout.h"

namespace {

// Moves a copy, so the base layout's own attributes stay unshifted and a repeated query cannot add
// dy twice. Null stays null.
UICollectionViewLayoutAttributesPtr movedDown(const UICollectionViewLayoutAttributesPtr& a, double dy) {
    if (!a) return nullptr;
    auto copy = a->copy();
    copy->frame.origin.y += dy;
    return copy;
}

} // namespace

std::vector<UICollectionViewLayoutAttributesPtr> MCChooseDeskFlowLayout::layoutAttributesForElementsInRect(
    const CGRect& rect) {
    const double dy = topOffset();
    std::vector<UICollectionViewLayoutAttributesPtr> out;
    // The base knows only unshifted positions: with dy 190, a rect starting at 200 is asked for
    // from 10, and an item at 20 comes out at 210.
    for (const auto& a : UICollectionViewFlowLayout::layoutAttributesForElementsInRect(
             CGRectMake(rect.origin.x, rect.origin.y - dy, rect.size.width, rect.size.height)))
        out.push_back(movedDown(a, dy));
    return out;
}

UICollectionViewLayoutAttributesPtr MCChooseDeskFlowLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& path) {
    return movedDown(UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(path), topOffset());
}

UICollectionViewLayoutAttributesPtr MCChooseDeskFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const NSIndexPath& path) {
    return movedDown(UICollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(kind, path), topOffset());
}

CGSize MCChooseDeskFlowLayout::collectionViewContentSize() {
    CGSize size = UICollectionViewFlowLayout::collectionViewContentSize();
    size.height += extraHeight();
    return size;
}
