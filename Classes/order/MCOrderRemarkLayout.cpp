/*
 * Moves what the flow layout places down by a header height and enlarges the content for header
 * and footer. The overrides call UICollectionViewFlowLayout directly, so the immediate base class
 * takes no part in the shift.
 */
#include "Classes/order/MCOrderRemarkLayout.h"

namespace {

UICollectionViewLayoutAttributesPtr movedDown(const UICollectionViewLayoutAttributesPtr& a, double dy) {
    if (!a) return nullptr;
    // Moves a copy, since shifting an object the flow layout keeps could add the offset again at
    // the next query.
    auto copy = a->copy();
    copy->frame.origin.y += dy;
    return copy;
}

} // namespace

std::vector<UICollectionViewLayoutAttributesPtr> MCOrderRemarkLayout::layoutAttributesForElementsInRect(
    const CGRect& rect) {
    std::vector<UICollectionViewLayoutAttributesPtr> out;
    // The rect goes up before the query and the results come down after it: with a header of 100,
    // a rect from 300 asks from 200, and an element at 220 comes out at 320.
    for (const auto& a : UICollectionViewFlowLayout::layoutAttributesForElementsInRect(
             CGRectMake(rect.origin.x, rect.origin.y - headerHeight, rect.size.width, rect.size.height)))
        out.push_back(movedDown(a, headerHeight));
    return out;
}

UICollectionViewLayoutAttributesPtr MCOrderRemarkLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& path) {
    return movedDown(UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(path), headerHeight);
}

UICollectionViewLayoutAttributesPtr MCOrderRemarkLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const NSIndexPath& path) {
    return movedDown(UICollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(kind, path), headerHeight);
}

CGSize MCOrderRemarkLayout::collectionViewContentSize() {
    CGSize size = UICollectionViewFlowLayout::collectionViewContentSize();
    size.height += headerHeight + footerHeight;
    return size;
}
