/*
 * Works out the frames of a collection view's items, headers and footers in one pass over the
 * sections, then answers queries from the stored result. prepareLayout() fills the attribute
 * lists, the section starts and the content size; the lookup methods only read them, so their
 * answers are as current as the last preparation. A running position along the scrolling axis is
 * carried through the whole pass, and headers, insets, lines and footers each push it on. Lengths
 * are handled as along and across the scrolling axis, so one algorithm serves both directions.
 */
#include "Platform/UIKit/UICollectionViewFlowLayout.h"

#include <algorithm>

UICollectionViewDelegateFlowLayout* UICollectionViewFlowLayout::flowDelegate() const {
    UICollectionView* cv = collectionView();
    return cv ? dynamic_cast<UICollectionViewDelegateFlowLayout*>(cv->delegate()) : nullptr;
}

void UICollectionViewFlowLayout::prepareLayout() {
    // The old results go before the collection view is checked, so a layout without one reports no
    // elements and a zero size instead of stale frames.
    items_.clear();
    supplementary_.clear();
    sectionStart_.clear();
    contentSize_ = CGSizeZero;
    UICollectionView* cv = collectionView();
    if (!cv) return;
    const bool vertical = scrollDirection == UICollectionViewScrollDirection::Vertical;
    const CGSize box = cv->bounds().size;
    // Remembers the size this pass is built for; shouldInvalidateLayoutForBoundsChange() compares
    // later bounds with it.
    preparedFor_ = box;
    UICollectionViewDelegateFlowLayout* fd = flowDelegate();
    // Work in (along, across) coordinates: "along" is the scrolling axis.
    // A line spans `across`; lines follow one another along the axis.
    const double acrossTotal = vertical ? box.width : box.height;
    double along = 0;
    const NSInteger sections = cv->numberOfSections();
    auto rect = [vertical](double alongPos, double acrossPos, double alongLen, double acrossLen) {
        return vertical ? CGRectMake(acrossPos, alongPos, acrossLen, alongLen)
                        : CGRectMake(alongPos, acrossPos, alongLen, acrossLen);
    };
    for (NSInteger s = 0; s < sections; ++s) {
        fd = flowDelegate();
        const UIEdgeInsets in = (fd ? fd->insetForSectionAtIndex(*cv, *this, s) : std::nullopt).value_or(sectionInset);
        const double lineSpacing =
            (fd ? fd->minimumLineSpacingForSectionAtIndex(*cv, *this, s) : std::nullopt).value_or(minimumLineSpacing);
        const double itemSpacing = (fd ? fd->minimumInteritemSpacingForSectionAtIndex(*cv, *this, s) : std::nullopt)
                                       .value_or(minimumInteritemSpacing);
        const CGSize header =
            (fd ? fd->referenceSizeForHeaderInSection(*cv, *this, s) : std::nullopt).value_or(headerReferenceSize);
        const CGSize footer =
            (fd ? fd->referenceSizeForFooterInSection(*cv, *this, s) : std::nullopt).value_or(footerReferenceSize);
        const double headerLen = vertical ? header.height : header.width;
        const double footerLen = vertical ? footer.height : footer.width;
        // A header or footer across the whole section, at the current place.
        const auto addSupplementary = [&](const std::string& kind, double length) {
            // A length of zero or less creates no attributes and takes up no space. Otherwise the
            // frame runs the full width across, since section insets apply to the items only.
            if (length <= 0) return;
            auto a = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(kind, NSIndexPath{s, 0});
            a->frame = rect(along, 0, length, acrossTotal);
            supplementary_.push_back(a);
            along += length;
        };
        addSupplementary(UICollectionElementKindSectionHeader, headerLen);
        const double startInset = vertical ? in.top : in.left;
        const double endInset = vertical ? in.bottom : in.right;
        const double acrossStart = vertical ? in.left : in.top;
        const double acrossEnd = acrossTotal - (vertical ? in.right : in.bottom);
        along += startInset;
        // Pushed for empty sections too, so that the index into sectionStart_ stays the section
        // number. Sections of 3, 0 and 2 items give starts 0, 3 and 3.
        sectionStart_.push_back(items_.size());
        const NSInteger count = cv->numberOfItemsInSection(s);
        // Items of the current line, with their sizes (along, across).
        std::vector<std::pair<UICollectionViewLayoutAttributesPtr, CGSize>> line;
        double lineAcross = acrossStart;
        double lineThickness = 0;
        auto flush = [&]() {
            for (auto& [a, sz] : line) {
                const double itemAlong = vertical ? sz.height : sz.width;
                const double offset = (lineThickness - itemAlong) / 2;
                a->frame.origin = vertical ? CGPoint{a->frame.origin.x, along + offset}
                                           : CGPoint{along + offset, a->frame.origin.y};
            }
            along += lineThickness;
            line.clear();
            lineAcross = acrossStart;
            lineThickness = 0;
        };
        for (NSInteger i = 0; i < count; ++i) {
            const NSIndexPath p{s, i};
            const CGSize sz = (fd ? fd->sizeForItemAtIndexPath(*cv, *this, p) : std::nullopt).value_or(itemSize);
            const double itemAcross = vertical ? sz.width : sz.height;
            const double itemAlong = vertical ? sz.height : sz.width;
            // With 320 across, no insets, items of 50 and spacing 10, five items end at 290; a
            // sixth would reach 350 and starts a new line. The first item of a line is accepted
            // whatever its size, so an oversized one gets a line to itself. The small tolerance
            // keeps rounding errors from breaking a line that fits exactly.
            if (!line.empty() && lineAcross + itemSpacing + itemAcross > acrossEnd + 0.0001) {
                flush();
                along += lineSpacing;
            }
            if (!line.empty()) lineAcross += itemSpacing;
            auto a = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(p);
            // The 0 is a placeholder for the position along the axis, which flush() fills in.
            a->frame = rect(0, lineAcross, itemAlong, itemAcross);
            line.emplace_back(a, sz);
            items_.push_back(a);
            lineAcross += itemAcross;
            lineThickness = std::max(lineThickness, itemAlong);
        }
        // Line spacing is added only when another line follows, so the last line is followed
        // directly by the end inset. Two lines of 50 with spacing 10 take up 110.
        if (!line.empty()) flush();
        along += endInset;
        addSupplementary(UICollectionElementKindSectionFooter, footerLen);
    }
    contentSize_ = vertical ? CGSize{box.width, along} : CGSize{along, box.height};
}

std::vector<UICollectionViewLayoutAttributesPtr> UICollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const CGRect& rect) {
    std::vector<UICollectionViewLayoutAttributesPtr> out;
    for (auto& a : supplementary_)
        if (CGRectIntersectsRect(a->frame, rect)) out.push_back(a);
    for (auto& a : items_)
        if (CGRectIntersectsRect(a->frame, rect)) out.push_back(a);
    return out;
}

UICollectionViewLayoutAttributesPtr UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const NSIndexPath& path) {
    if (path.section < 0 || path.section >= static_cast<NSInteger>(sectionStart_.size()) || path.row < 0) return nullptr;
    const std::size_t i = sectionStart_[static_cast<std::size_t>(path.section)] + static_cast<std::size_t>(path.row);
    // The section ends where the next one starts, or at the end of items_ for the last. Without
    // this limit a row past the end would return an item of a following section.
    const std::size_t end = static_cast<std::size_t>(path.section) + 1 < sectionStart_.size()
                                ? sectionStart_[static_cast<std::size_t>(path.section) + 1]
                                : items_.size();
    return i < end ? items_[i] : nullptr;
}

UICollectionViewLayoutAttributesPtr UICollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const NSIndexPath& path) {
    // Only the section of the path counts; its row is ignored, as a section has at most one header
    // and one footer.
    for (auto& a : supplementary_)
        if (a->representedElementKind == kind && a->indexPath.section == path.section) return a;
    return nullptr;
}

CGSize UICollectionViewFlowLayout::collectionViewContentSize() { return contentSize_; }

bool UICollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) {
    // Scrolling alone changes the origin and not the size, so it keeps the prepared frames.
    return newBounds.size != preparedFor_;
}
