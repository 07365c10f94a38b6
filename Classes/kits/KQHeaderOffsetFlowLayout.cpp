/*
 * Moves everything the base flow layout places down by headerOffset() and lengthens the content by
 * extraContentHeight(). A rect query is first translated up into the flow's own coordinates, and
 * its answers are moved back down; queries by index path or kind need only the second step. Both
 * amounts are asked of the subclass on every call.
 */
#include "Classes/kits/KQHeaderOffsetFlowLayout.h"

namespace {

// Shifts a copy, so the attributes the base class handed out keep their own frame. Null stays
// null.
UICollectionViewLayoutAttributesPtr movedDown(const UICollectionViewLayoutAttributesPtr& a, double dy) {
    if (!a) return nullptr;
    auto copy = a->copy();
    copy->frame.origin.y += dy;
    return copy;
}

} // namespace

std::vector<UICollectionViewLayoutAttributesPtr> KQHeaderOffsetFlowLayout::layoutAttributesForElementsInRect(
    const CGRect& rect) {
    const double dy = headerOffset();
    std::vector<UICollectionViewLayoutAttributesPtr> out;
    // With dy = 100, a rect starting at y = 300 is looked up from y = 200, and an element found at
    // 250 is returned at 350.
    for (const auto& a : UICollectionViewFlowLayout::layoutAttributesForElementsInRect(
             CGRectMake(rect.origin.x, rect.origin.y - dy, rect.size.width, rect.size.height)))
        out.push_back(movedDown(a, dy));
    return out;
}

UICollectionViewLayoutAttributesPtr KQHeaderOffsetFlowLayout::layoutAttributesForItemAtIndexPath(
    const NSIndexPath& path) {
    return movedDown(UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(path), headerOffset());
}

UICollectionViewLayoutAttributesPtr KQHeaderOffsetFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const NSIndexPath& path) {
    return movedDown(UICollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(kind, path),
                     headerOffset());
}

CGSize KQHeaderOffsetFlowLayout::collectionViewContentSize() {
    CGSize size = UICollectionViewFlowLayout::collectionViewContentSize();
    size.height += extraContentHeight();
    return size;
}
