/*
 * Shows a data source's items at places computed by a separate layout object, with views only for
 * what meets the visible bounds. reloadData() reads the counts, prepare() runs the layout and sets
 * the content size, and tile() recycles views that have left and requests new ones. The flags
 * needsReload_, needsPrepare_ and the layout's invalidated_ record which steps are due, and
 * ensureLayout() carries them out before a layout pass or query. Cells turn touches into
 * highlighting and report taps to userDidTapCell(), which consults the delegate and updates the
 * selected paths.
 */
#include "Platform/UIKit/UICollectionView.h"

#include "Platform/UIKit/UIBackgroundView.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UITouch.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ============================================================================
// Attributes and the base layout
// ============================================================================
UICollectionViewLayoutAttributesPtr UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(
    const NSIndexPath& path) {
    auto a = std::make_shared<UICollectionViewLayoutAttributes>();
    a->indexPath = path;
    return a;
}

UICollectionViewLayoutAttributesPtr UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const NSIndexPath& path) {
    auto a = std::make_shared<UICollectionViewLayoutAttributes>();
    a->indexPath = path;
    a->representedElementCategory = UICollectionElementCategory::SupplementaryView;
    a->representedElementKind = kind;
    return a;
}

namespace {
// Used to ask a layout for all its elements. The limits are large but finite, because the right
// edge of an infinite rectangle would be -infinity + infinity, which is not a number.
CGRect everything() {
    const double big = 1e9;
    return CGRectMake(-big, -big, 2 * big, 2 * big);
}
} // namespace

// This base version lists all elements and searches them one by one, so each call costs a full
// pass over the layout. It returns null when no cell has the path.
UICollectionViewLayoutAttributesPtr UICollectionViewLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& path) {
    for (auto& a : layoutAttributesForElementsInRect(everything()))
        if (a && a->representedElementCategory == UICollectionElementCategory::Cell && a->indexPath == path) return a;
    return nullptr;
}

UICollectionViewLayoutAttributesPtr UICollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const NSIndexPath& path) {
    // Kind and path both have to match, since a header and a footer can share one index path.
    for (auto& a : layoutAttributesForElementsInRect(everything()))
        if (a && a->representedElementCategory == UICollectionElementCategory::SupplementaryView &&
            a->representedElementKind == kind && a->indexPath == path)
            return a;
    return nullptr;
}

void UICollectionViewLayout::invalidateLayout() {
    // The collection view prepares again on its next layout or query.
    invalidated_ = true;
    // collectionView_ is null until a collection view takes this layout and again after that view
    // lets go of it, so a detached layout only records the flag.
    if (collectionView_) collectionView_->setNeedsLayout();
}

// ============================================================================
// Cells
// ============================================================================
UICollectionViewCell::UICollectionViewCell(const CGRect& frame) : UICollectionReusableView(frame) {
    contentView_ = std::make_shared<UIView>(bounds());
    // The mask makes the content view follow the cell's size; layoutSubviews() sets the same frame
    // again.
    contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(contentView_);
}

void UICollectionViewCell::setBackgroundView(const std::shared_ptr<UIView>& v) {
    UIReplaceBackgroundView(*this, backgroundView_, v);
}

// The old view is detached before its pointer is replaced, or it would stay in the cell with
// nothing left to remove it. The new one enters the cell only if that is selected or highlighted
// now.
void UICollectionViewCell::setSelectedBackgroundView(const std::shared_ptr<UIView>& v) {
    if (v == selectedBackgroundView_) return;
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = v;
    updateBackground();
}

// Keeps the selected background in the view tree only while the cell is selected or highlighted.
void UICollectionViewCell::updateBackground() {
    if (!selectedBackgroundView_) return;
    if (selected_ || highlighted_) {
        selectedBackgroundView_->setFrame(bounds());
        // Placed directly below the content view so that it doesn't cover the content. The
        // superview test avoids a second insertion when a highlighted cell also becomes selected.
        if (selectedBackgroundView_->superview() != this) insertSubviewBelowSubview(selectedBackgroundView_, contentView_.get());
    } else {
        selectedBackgroundView_->removeFromSuperview();
    }
}

// Changes only the cell's look. The collection view keeps the selected paths itself, so calling
// this directly doesn't select the item.
void UICollectionViewCell::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    updateBackground();
    markDisplayChanged();
}

void UICollectionViewCell::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    updateBackground();
    markDisplayChanged();
}

// Clears the look left by the previous item. tile() sets the selected state again once the cell
// has a new path.
void UICollectionViewCell::prepareForReuse() {
    setHighlighted(false);
    setSelected(false);
}

// Walks up all superviews, so a cell wrapped in another view still finds its collection view.
// Callers have to expect null for a cell that isn't inside one.
UICollectionView* UICollectionViewCell::collectionView() const {
    for (UIView* v = superview(); v; v = v->superview())
        if (auto* c = dynamic_cast<UICollectionView*>(v)) return c;
    return nullptr;
}

void UICollectionViewCell::layoutSubviews() {
    contentView_->setFrame(bounds());
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
}

void UICollectionViewCell::touchesBegan(const UITouchList&, UIEvent*) {
    UICollectionView* cv = collectionView();
    if (!cv || !cv->allowsSelection()) return;
    // Set before the delegate is asked, so tracking_ doesn't depend on the answer about
    // highlighting.
    tracking_ = true;
    auto p = cv->indexPathForCell(*this);
    if (p)
        if (auto* d = cv->delegate(); d && !d->shouldHighlightItemAtIndexPath(*cv, *p)) return;
    setHighlighted(true);
}

// Leaving the bounds ends tracking for the rest of the touch: moving back in doesn't highlight the
// cell again, and touchesEnded() then reports no tap.
void UICollectionViewCell::touchesMoved(const UITouchList& touches, UIEvent*) {
    if (touches.empty() || !tracking_) return;
    if (!CGRectContainsPoint(bounds(), touches.front()->locationInView(this))) {
        tracking_ = false;
        setHighlighted(false);
    }
}

void UICollectionViewCell::touchesEnded(const UITouchList& touches, UIEvent*) {
    const bool was = tracking_;
    tracking_ = false;
    // Holds the cell for the rest of the method, because the tap runs delegate code that may
    // reload the data and drop other references. tracking_ is already copied and cleared, so each
    // early return leaves the cell ready for the next touch.
    auto keep = self();
    setHighlighted(false);
    UICollectionView* cv = collectionView();
    if (!cv || !was || touches.empty()) return;
    if (!CGRectContainsPoint(bounds(), touches.front()->locationInView(this))) return;
    cv->userDidTapCell(*this);
}

void UICollectionViewCell::touchesCancelled(const UITouchList&, UIEvent*) {
    tracking_ = false;
    setHighlighted(false);
}

// ============================================================================
// The collection view
// ============================================================================
UICollectionView::UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout)
    : CellScrollView(frame) {
    setBackgroundColor(UIColor::blackColor());
    setCollectionViewLayout(std::move(layout));
}

// The layout is shared and may outlive this view, so its raw back pointer has to be cleared. The
// comparison leaves the pointer alone if another collection view has taken the layout since.
UICollectionView::~UICollectionView() {
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

// The old layout is released before the pointer changes, so it can't invalidate a view it no
// longer serves. A null layout is accepted; prepare() and tile() then return early.
void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout) {
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    if (layout_) layout_->collectionView_ = this;
    needsPrepare_ = true;
    setNeedsLayout();
}

// ---- reuse ----
void UICollectionView::registerCellFactory(const std::string& identifier, CellFactory factory) {
    cellFactories_[identifier] = std::move(factory);
}

void UICollectionView::registerSupplementaryFactory(const std::string& kind, const std::string& identifier,
                                                    SupplementaryFactory factory) {
    // Kind and identifier are joined by a newline into one key, which keeps the same identifier
    // under two kinds apart. The dequeue method has to build the key in the same form.
    supplementaryFactories_[kind + "\n" + identifier] = std::move(factory);
}

// Takes a pooled cell first and calls the factory only when there is none. The result is null
// without a factory, or when the factory itself returns null.
std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const NSIndexPath&) {
    if (auto c = takeReusable(cellPool_, identifier)) return c;
    auto f = cellFactories_.find(identifier);
    if (f == cellFactories_.end() || !f->second) return nullptr;
    auto c = f->second();
    if (c) c->reuseIdentifier_ = identifier;
    return c;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, const NSIndexPath&) {
    const std::string key = kind + "\n" + identifier;
    if (auto v = takeReusable(supplementaryPool_, key)) return v;
    auto f = supplementaryFactories_.find(key);
    if (f == supplementaryFactories_.end() || !f->second) return nullptr;
    auto v = f->second();
    // The combined key is stored, not the bare identifier, because enqueueSupplementary() files
    // the view under reuseIdentifier() and the lookup above uses the combined key.
    if (v) v->reuseIdentifier_ = key;
    return v;
}

void UICollectionView::enqueueSupplementary(const std::shared_ptr<UICollectionReusableView>& v) {
    v->removeFromSuperview();
    // A view without an identifier wasn't made by a registered factory and couldn't be asked for
    // again, so it is only detached.
    if (!v->reuseIdentifier().empty()) supplementaryPool_[v->reuseIdentifier()].push_back(v);
}

// ---- data ----
void UICollectionView::reloadData() {
    // Keeps the view alive while the data source is called. The pointer is null if no shared_ptr
    // owns the view.
    auto keep = weak_from_this().lock();
    enqueueAllVisibleCells();
    for (auto& [k, v] : visibleSupplementary_) enqueueSupplementary(v);
    visibleSupplementary_.clear();
    selected_.clear();
    counts_.clear();
    if (auto* ds = dataSource()) {
        // Negative counts are taken as zero, so the range checks against counts_ elsewhere stay
        // valid. Without a data source there are no sections.
        const NSInteger n = std::max<NSInteger>(0, ds->numberOfSectionsInCollectionView(*this));
        for (NSInteger s = 0; s < n; ++s) counts_.push_back(std::max<NSInteger>(0, ds->numberOfItemsInSection(*this, s)));
    }
    // Has to be cleared before prepare(): numberOfSections() and numberOfItemsInSection() call
    // reloadData() while it is set, so a layout asking for them would recurse.
    needsReload_ = false;
    needsPrepare_ = true;
    prepare();
    tile();
}

// Recycles only the named cells; tile() then finds them missing and asks the data source for them
// anew. Counts are not read again, and the selection stays.
void UICollectionView::reloadItemsAtIndexPaths(const std::vector<NSIndexPath>& paths) {
    ensureLayout();
    enqueueCellsAt(paths);
    needsPrepare_ = true;
    prepare();
    tile();
}

void UICollectionView::reloadSections(const std::vector<NSInteger>&) {
    // Counts of every section may have changed with it: read them all again.
    const auto selected = selected_;
    // This clears the selection, so the copy above is needed to restore it. Only paths that still
    // exist return: with row 4 selected and 3 items left, that path is dropped. The cells were
    // tiled while nothing was selected, so the last loop marks them.
    reloadData();
    for (const auto& p : selected)
        if (p.section < static_cast<NSInteger>(counts_.size()) && p.row < counts_[static_cast<std::size_t>(p.section)])
            selected_.push_back(p);
    for (const auto& p : selected_)
        if (auto c = cellForItemAtIndexPath(p)) c->setSelected(true);
}

// The first load is lazy, so asking for a count may call the data source and create cells.
NSInteger UICollectionView::numberOfSections() {
    if (needsReload_) reloadData();
    return static_cast<NSInteger>(counts_.size());
}

NSInteger UICollectionView::numberOfItemsInSection(NSInteger section) {
    if (needsReload_) reloadData();
    if (section < 0 || section >= static_cast<NSInteger>(counts_.size())) return 0;
    return counts_[static_cast<std::size_t>(section)];
}

// Does only the work that is due. A reload already includes preparing; otherwise the layout's own
// invalidation is merged into needsPrepare_. After a plain prepare the views are not yet tiled,
// which is left to the caller.
void UICollectionView::ensureLayout() {
    if (needsReload_) {
        reloadData();
        return;
    }
    if (layout_ && layout_->invalidated_) needsPrepare_ = true;
    if (needsPrepare_) prepare();
}

void UICollectionView::prepare() {
    // Both flags are cleared before prepareLayout(), so a query made by the layout doesn't prepare
    // again and an invalidation raised during it isn't lost.
    needsPrepare_ = false;
    if (!layout_) return;
    layout_->invalidated_ = false;
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
    const CGPoint o = contentOffset();
    const CGPoint mx = maximumContentOffset();
    // Content that shrank can leave the offset past its new end: y 900 with a maximum of 400
    // becomes 400. Drags, deceleration and scroll animations are left alone, since they are moving
    // the offset themselves.
    if (!isDragging() && !isDecelerating() && !isScrollAnimating() && (o.x > mx.x || o.y > mx.y))
        setContentOffset(CGPoint{std::min(o.x, mx.x), std::min(o.y, mx.y)});
}

void UICollectionView::setBounds(const CGRect& b) {
    const CGRect old = bounds();
    // A new size calls for preparing again, while a mere change of origin, as in scrolling, does
    // so only if the layout wants it. The flag is set first so that anything the base call
    // triggers already sees it.
    if (layout_ && b != old && (b.size != old.size || layout_->shouldInvalidateLayoutForBoundsChange(b)))
        needsPrepare_ = true;
    UIScrollView::setBounds(b);
}

// Brings the visible views in line with the layout: collect the wanted attributes, recycle what is
// no longer wanted, then move existing views and request the missing ones.
void UICollectionView::tile() {
    const std::weak_ptr<const void> life = lifetime();
    // tiling_ blocks re-entry, because data source and delegate calls below can cause scrolling or
    // layout, and a nested run would change the maps while they are being walked.
    if (tiling_ || !layout_) return;
    tiling_ = true;
    auto keep = weak_from_this().lock();
    const CGRect visible = bounds();
    auto attrs = layout_->layoutAttributesForElementsInRect(visible);
    std::map<NSIndexPath, UICollectionViewLayoutAttributesPtr> cells;
    std::map<SupplementaryKey, UICollectionViewLayoutAttributesPtr> supp;
    for (auto& a : attrs) {
        // A layout may return more than was asked for. Hidden elements are left out as well, so a
        // view whose attributes became hidden is recycled below.
        if (!a || a->hidden || !CGRectIntersectsRect(a->frame, visible)) continue;
        if (a->representedElementCategory == UICollectionElementCategory::Cell) {
            const auto& p = a->indexPath;
            // Drops paths the current counts don't cover, such as row 3 in a section of 3 items,
            // so the data source isn't asked for a cell beyond the counts it gave.
            if (p.section < 0 || p.section >= static_cast<NSInteger>(counts_.size()) || p.row < 0 ||
                p.row >= counts_[static_cast<std::size_t>(p.section)])
                continue;
            cells[p] = a;
        } else {
            supp[{a->representedElementKind, a->indexPath}] = a;
        }
    }
    // Recycling comes before the data source is asked, so views that have just left can be
    // dequeued for the new items in the same pass.
    enqueueVisibleCells([&cells](const NSIndexPath& p) { return !cells.count(p); });
    for (auto it = visibleSupplementary_.begin(); it != visibleSupplementary_.end();) {
        if (!supp.count(it->first)) {
            enqueueSupplementary(it->second);
            it = visibleSupplementary_.erase(it);
        } else {
            ++it;
        }
    }
    UICollectionViewDataSource* ds = dataSource();
    // Runs without animation, so that a recycled view doesn't slide in from its former place. A
    // fresh view is also laid out inside the same block, which keeps its subviews from animating
    // too.
    auto place = [](UICollectionReusableView& v, const UICollectionViewLayoutAttributes& a, bool fresh) {
        UIView::performWithoutAnimation([&] {
            if (v.frame() != a.frame) v.setFrame(a.frame);
            v.setAlpha(a.alpha);
            v.setHidden(a.hidden);
            v.applyLayoutAttributes(a);
            if (fresh) {
                v.setNeedsLayout();
                v.layoutIfNeeded();
            }
        });
    };
    for (auto& [p, a] : cells) {
        auto found = visibleCells_.find(p);
        if (found != visibleCells_.end()) {
            place(*found->second, *a, false);
            continue;
        }
        if (!ds) break;
        auto cell = ds->cellForItemAtIndexPath(*this, p);
        // Returns without resetting tiling_, because that member went with the view.
        if (life.expired()) return; // a call out destroyed this view
        if (!cell) continue;
        // The cell may come from the pool or be new, so its look is taken from the selected paths
        // before it is shown.
        cell->setSelected(isSelectedPath(p));
        // Cells go in at the bottom and supplementary views are added on top, which keeps headers
        // above cells where they overlap.
        insertSubviewAtIndex(cell, 0);
        place(*cell, *a, true);
        // Recorded before the delegate hears of it, so a callback already finds the cell among the
        // visible ones.
        visibleCells_[p] = cell;
        if (auto* d = delegate()) d->willDisplayCell(*this, *cell, p);
    }
    for (auto& [k, a] : supp) {
        auto found = visibleSupplementary_.find(k);
        if (found != visibleSupplementary_.end()) {
            place(*found->second, *a, false);
            continue;
        }
        if (!ds) break;
        auto v = ds->viewForSupplementaryElementOfKind(*this, k.first, k.second);
        if (life.expired()) return; // a call out destroyed this view
        if (!v) continue;
        addSubview(v);
        place(*v, *a, true);
        visibleSupplementary_[k] = v;
    }
    tiling_ = false;
}

// Runs on each change of offset, so it prepares only when flagged. With a reload pending it does
// nothing, as the counts are out of date and ensureLayout() will do the whole work later.
void UICollectionView::contentOffsetDidChange() {
    if (needsReload_) return;
    if (needsPrepare_) prepare();
    tile();
}

void UICollectionView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    // Comes before tile(), which needs current counts and a prepared layout.
    ensureLayout();
    tile();
}

// ---- what is shown ----
std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(const CGPoint& point) {
    ensureLayout();
    if (!layout_) return std::nullopt;
    // The small rectangle narrows the search, and the exact test is still needed because a layout
    // may return neighbours. Where cells overlap, the first one listed is returned. The item needs
    // no visible view.
    for (auto& a : layout_->layoutAttributesForElementsInRect(CGRectMake(point.x, point.y, 1, 1)))
        if (a && a->representedElementCategory == UICollectionElementCategory::Cell &&
            CGRectContainsPoint(a->frame, point))
            return a->indexPath;
    return std::nullopt;
}

UICollectionViewLayoutAttributesPtr UICollectionView::layoutAttributesForItemAtIndexPath(const NSIndexPath& path) {
    ensureLayout();
    return layout_ ? layout_->layoutAttributesForItemAtIndexPath(path) : nullptr;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::supplementaryViewForElementKind(
    const std::string& kind, const NSIndexPath& path) const {
    auto it = visibleSupplementary_.find({kind, path});
    return it == visibleSupplementary_.end() ? nullptr : it->second;
}

// ---- scrolling and selection ----
void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& path, unsigned pos, bool animated) {
    auto a = layoutAttributesForItemAtIndexPath(path);
    if (!a) return;
    const CGRect f = a->frame;
    const CGRect b = bounds();
    const UIEdgeInsets in = contentInset();
    CGPoint o = contentOffset();
    const double visW = b.size.width - in.left - in.right;
    const double visH = b.size.height - in.top - in.bottom;
    if (pos & UICollectionViewScrollPositionLeft) o.x = f.origin.x - in.left;
    else if (pos & UICollectionViewScrollPositionCenteredHorizontally) o.x = CGRectGetMidX(f) - visW / 2 - in.left;
    else if (pos & UICollectionViewScrollPositionRight) o.x = CGRectGetMaxX(f) - visW - in.left;
    if (pos & UICollectionViewScrollPositionTop) o.y = f.origin.y - in.top;
    else if (pos & UICollectionViewScrollPositionCenteredVertically) o.y = CGRectGetMidY(f) - visH / 2 - in.top;
    else if (pos & UICollectionViewScrollPositionBottom) o.y = CGRectGetMaxY(f) - visH - in.top;
    if (pos == UICollectionViewScrollPositionNone) {
        scrollRectToVisible(f, animated);
        return;
    }
    // Items near an end can't reach the asked position: a wanted offset of 350 with a maximum of
    // 300 ends at 300. std::clamp requires each minimum to be no greater than its maximum.
    const CGPoint mn = minimumContentOffset(), mx = maximumContentOffset();
    o = {std::clamp(o.x, mn.x, mx.x), std::clamp(o.y, mn.y, mx.y)};
    setContentOffset(o, animated);
}

// Selection from code: unlike userDidTapCell(), it neither asks nor tells the delegate. No path
// means clear the selection, and a path outside the counts is ignored.
void UICollectionView::selectItemAtIndexPath(const std::optional<NSIndexPath>& path, bool animated, unsigned pos) {
    ensureLayout();
    if (!path) {
        // Loops over a copy, because each deselection removes an entry from selected_.
        for (const auto& p : std::vector<NSIndexPath>(selected_)) deselectItemAtIndexPath(p, animated);
        return;
    }
    if (path->section < 0 || path->section >= static_cast<NSInteger>(counts_.size()) || path->row < 0 ||
        path->row >= counts_[static_cast<std::size_t>(path->section)])
        return;
    if (!allowsMultipleSelection_)
        for (const auto& p : std::vector<NSIndexPath>(selected_))
            if (p != *path) deselectItemAtIndexPath(p, animated);
    addSelectedPath(*path);
    if (pos != UICollectionViewScrollPositionNone) scrollToItemAtIndexPath(*path, pos, animated);
    // Comes after the scroll, which may have brought the cell into view. If no cell is visible,
    // the stored path is enough, as tile() marks the cell when it appears.
    if (auto c = cellForItemAtIndexPath(*path)) c->setSelected(true);
}

void UICollectionView::deselectItemAtIndexPath(const NSIndexPath& path, bool) {
    if (auto c = removeSelectedPath(path)) c->setSelected(false);
}

// Asks the delegate before anything changes, so a refusal leaves the selection as it was, and
// reports each change after it is made.
void UICollectionView::userDidTapCell(UICollectionViewCell& cell) {
    auto p = indexPathForCell(cell);
    if (!p || !allowsSelection_) return;
    auto keep = weak_from_this().lock();
    UICollectionViewDelegate* d = delegate();
    const bool already = isSelectedPath(*p);
    // With multiple selection a second tap deselects the item. With single selection a tap on the
    // selected item goes on below, where it stays selected and is reported again.
    if (allowsMultipleSelection_ && already) {
        if (d && !d->shouldDeselectItemAtIndexPath(*this, *p)) return;
        deselectItemAtIndexPath(*p, false);
        if ((d = delegate())) d->didDeselectItemAtIndexPath(*this, *p);
        return;
    }
    if (d && !d->shouldSelectItemAtIndexPath(*this, *p)) return;
    if (!allowsMultipleSelection_) {
        for (const auto& old : std::vector<NSIndexPath>(selected_)) {
            if (old == *p) continue;
            deselectItemAtIndexPath(old, false);
            // The delegate is fetched again for each report, since an earlier call may have
            // replaced or removed it.
            if ((d = delegate())) d->didDeselectItemAtIndexPath(*this, old);
        }
    }
    // The test keeps a path from being listed twice.
    if (!already) selected_.push_back(*p);
    cell.setSelected(true);
    if ((d = delegate())) d->didSelectItemAtIndexPath(*this, *p);
}
