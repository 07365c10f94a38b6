/*
 * Turns a long press into a row drag. The gesture handler notes the finger's place and the row
 * under it, then lifts a picture of the row, moves it and finally drops it, while a display link
 * scrolls the table at the edges. Finger and scrolling both lead to cellRelocatedToNewIndexPath,
 * which changes the data through updateDataSource before it moves the row on screen.
 * originalIndexPath_ is advanced with every such step, so it names the dragged row's present place
 * and not where the drag began.
 */
#include "Classes/kits/ReorderTableView.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UIImage.h"

#include <algorithm>
#include <cstdio>

namespace {

ReorderSectionArrayPtr sectionArray(const std::any& element) {
    // The pointer form of any_cast gives null for another type instead of throwing, so a plain
    // element among section arrays makes the move be refused.
    if (const auto* p = std::any_cast<ReorderSectionArrayPtr>(&element)) return *p;
    return nullptr;
}

bool isNested(const ReorderArray& array) {
    return std::any_of(array.begin(), array.end(),
                       [](const std::any& e) { return std::any_cast<ReorderSectionArrayPtr>(&e) != nullptr; });
}

bool inRange(NSInteger index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

// Moves element a to index b; the elements between shift by one place.
void moveElement(std::vector<std::any>& array, NSInteger a, NSInteger b) {
    const auto first = array.begin();
    // With A B C D, moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C. Both indices
    // must already be in range; equal ones change nothing.
    if (a < b) std::rotate(first + a, first + a + 1, first + b + 1);
    else if (a > b) std::rotate(first + b, first + a, first + a + 1);
}

} // namespace

ReorderTableView::ReorderTableView(const CGRect& frame, UITableViewStyle style) : UITableView(frame, style) {}

ReorderTableView::~ReorderTableView() {
    // The run loop would keep a display link firing until it is invalidated, even after the table
    // has gone.
    if (autoScrollTimer_) autoScrollTimer_->invalidate();
}

ReorderTableViewDataSource* ReorderTableView::reorderDataSource() const {
    // The cast gives null for an object that lacks the reorder protocol as well as for none at
    // all, so callers test the result.
    return dynamic_cast<ReorderTableViewDataSource*>(dataSource());
}

ReorderTableViewDelegate* ReorderTableView::reorderDelegate() const {
    return dynamic_cast<ReorderTableViewDelegate*>(delegate());
}

const std::shared_ptr<UILongPressGestureRecognizer>& ReorderTableView::longPress() {
    if (!longPress_) {
        longPress_ = std::make_shared<UILongPressGestureRecognizer>();
        // The recogniser belongs to this table and dies with it.
        longPress_->addTarget(this, [this](UIGestureRecognizer& g) { longPressGestureRecognized(g); });
    }
    return longPress_;
}

void ReorderTableView::setTableViewSort(bool sort) {
    if (sort) {
        // The check lets sorting be switched on repeatedly without attaching the recogniser again.
        if (longPress()->view() != this) addGestureRecognizer(longPress());
        return;
    }
    // Reads the field, not longPress(), which would create a recogniser just to remove it.
    if (longPress_) removeGestureRecognizer(longPress_.get());
    // The recogniser is gone and will not report the end of a drag under
    // way: end it here, or the picture and the scrolling would stay.
    if (dragging_) {
        // Cleared before the drop begins: the drop's last step gives up while dragging_ is set and
        // would leave the drag's state behind.
        dragging_ = false;
        stopAutoScrollTimer();
        didEndDraging();
    }
}

void ReorderTableView::longPressGestureRecognized(UIGestureRecognizer& gesture) {
    if (gesture.view() != this) return;
    // These are the table's content coordinates, the same ones that row frames and contentOffset
    // use, so they can be compared directly.
    fingerLocation_ = gesture.locationInView(this);
    relocatedIndexPath_ = indexPathForRowAtPoint(fingerLocation_);

    switch (gesture.state()) {
    case UIGestureRecognizerState::Began:
        dragging_ = true;
        ++dragSerial_;
        originalIndexPath_ = relocatedIndexPath_;
        // dragging_ stays set although nothing was lifted, so the end of this press still passes
        // through didEndDraging.
        if (!originalIndexPath_) return;   // not on a row: nothing until it ends
        cellSelectedAtIndexPath(*originalIndexPath_);
        break;
    case UIGestureRecognizerState::Changed: {
        auto snap = snapshot_.lock();
        if (!dragging_ || !originalIndexPath_ || !snap) return;
        CGPoint c = snap->center();
        // Only y follows the finger; the picture keeps its horizontal place.
        c.y = fingerLocation_.y;
        snap->setCenter(c);

        const CGRect f = snap->frame();
        // With an offset of 100 and a height of 400, a picture whose top is at 96 scrolls up
        // (direction 0) and one whose bottom is at 504 scrolls down (direction 1).
        const double top = contentOffset().y;
        bool scroll = false;
        if (CGRectGetMinY(f) < top) {
            autoScrollDirection_ = 0;
            scroll = true;
        } else if (CGRectGetMaxY(f) > top + bounds().size.height) {
            autoScrollDirection_ = 1;
            scroll = true;
        }
        if (scroll) startAutoScrollTimer();
        else stopAutoScrollTimer();

        // A finger over no row, or still over the dragged one, moves nothing.
        if (relocatedIndexPath_ && *relocatedIndexPath_ != *originalIndexPath_)
            cellRelocatedToNewIndexPath(*relocatedIndexPath_);
        break;
    }
    case UIGestureRecognizerState::Ended:
    case UIGestureRecognizerState::Cancelled:
    case UIGestureRecognizerState::Failed:
        // Switching sorting off may have ended the drag already; this keeps the drop from running
        // twice.
        if (!dragging_) return;
        dragging_ = false;
        stopAutoScrollTimer();
        didEndDraging();
        break;
    case UIGestureRecognizerState::Possible:
        break;
    }
}

void ReorderTableView::cellSelectedAtIndexPath(const NSIndexPath& indexPath) {
    auto cell = cellForRowAtIndexPath(indexPath);
    if (!cell) return;
    auto snap = customSnapshotFromView(*cell);
    addSubview(snap);
    // Held weakly because the table's subviews own the picture; taking it out of the table at the
    // drop is what lets it go.
    snapshot_ = snap;
    // The hidden cell leaves the gap above which the picture floats; didEndDraging shows it again.
    cell->setHidden(true);
    // Copied so that the animation needs neither the table nor a finger position that has since
    // changed.
    const double fingerY = fingerLocation_.y;
    UIView::animateWithDuration(kLiftDuration, [snap, fingerY] {
        snap->setTransform(CGAffineTransformMakeScale(1.03, 1.03));
        snap->setAlpha(0.98);
        snap->setCenter({snap->center().x, fingerY});
    });
}

void ReorderTableView::cellRelocatedToNewIndexPath(const NSIndexPath& indexPath) {
    if (!originalIndexPath_) return;
    const NSIndexPath from = *originalIndexPath_;
    // The row moves on screen only once the data has: a step the data
    // cannot take would leave the two apart.
    if (!updateDataSource(from, indexPath)) {
        std::fprintf(stderr, "ReorderTableView: the array does not hold rows %s and %s; the row stays\n",
                     from.description().c_str(), indexPath.description().c_str());
        return;
    }
    moveRowAtIndexPath(from, indexPath);
    // The next step starts from here: a drag from row 2 over 3 to 4 is a move 2 to 3, then 3 to 4.
    originalIndexPath_ = indexPath;
}

// Each branch completes its range checks before its first change, so a refused move leaves the
// data as it was.
bool ReorderTableView::updateDataSource(const NSIndexPath& from, const NSIndexPath& to) {
    auto* ds = reorderDataSource();
    if (!ds) return false;
    ReorderArray array = ds->originalArrayDataForTableView(*this);
    if (!isNested(array)) {
        if (from.section != to.section) return false;   // one section only
        if (!inRange(from.row, array.size()) || !inRange(to.row, array.size())) return false;
        moveElement(array, from.row, to.row);
    } else {
        if (!inRange(from.section, array.size()) || !inRange(to.section, array.size())) return false;
        auto src = sectionArray(array[from.section]);
        auto dst = sectionArray(array[to.section]);
        if (!src || !dst || !inRange(from.row, src->size())) return false;
        if (from.section == to.section) {
            if (!inRange(to.row, src->size())) return false;
            moveElement(*src, from.row, to.row);
        } else {
            // Another section may take the row at its very end, so a section of three rows accepts
            // 0 to 3 and an empty one accepts 0. Within one section the target has to be an
            // existing row.
            if (to.row < 0 || static_cast<std::size_t>(to.row) > dst->size()) return false;
            dst->insert(dst->begin() + to.row, (*src)[from.row]);
            src->erase(src->begin() + from.row);
        }
    }
    if (auto* d = reorderDelegate()) d->newArrayDataForDataSource(*this, array);
    return true;
}

void ReorderTableView::startAutoScrollTimer() {
    // Called for every finger movement beyond an edge, but one link is enough: each frame reads
    // autoScrollDirection_ afresh, so a change of direction needs no restart.
    if (autoScrollTimer_) return;
    autoScrollTimer_ = CADisplayLink::displayLinkWithTarget(KQWhileAlive(this, [](const auto& self, CADisplayLink&) { self->startAutoScroll(); }));
    // The common modes include the one used while touches are tracked, so frames keep arriving
    // during the drag.
    autoScrollTimer_->addToRunLoop(RunLoopMode::Common);
}

void ReorderTableView::stopAutoScrollTimer() {
    if (!autoScrollTimer_) return;
    autoScrollTimer_->invalidate();
    // Must be cleared as well as invalidated, since startAutoScrollTimer takes a non-null pointer
    // for a running link.
    autoScrollTimer_.reset();
}

// Runs once a display frame, also while the finger rests and no Changed event comes, so it looks
// for the row to move by itself.
void ReorderTableView::startAutoScroll() {
    auto snap = snapshot_.lock();
    if (!snap) return;
    CGPoint offset = contentOffset();
    CGPoint center = snap->center();
    if (autoScrollDirection_ == 1) {
        if (offset.y + bounds().size.height < contentSize().height) {
            // Picture and content move by the same step, so the picture stands still on screen:
            // offset 100 and centre 300 become 104 and 304, still 200 apart.
            offset.y += kAutoScrollStep;
            center.y += kAutoScrollStep;
        }
    } else if (offset.y > 0) {
        offset.y -= kAutoScrollStep;
        center.y -= kAutoScrollStep;
    }
    offset.x = 0;
    setContentOffset(offset);
    snap->setCenter(center);

    // The picture's centre is used because fingerLocation_ is in content coordinates and goes
    // stale as the content scrolls under a resting finger.
    const auto under = indexPathForRowAtPoint(snap->center());
    if (under && originalIndexPath_ && *under != *originalIndexPath_) cellRelocatedToNewIndexPath(*under);
}

void ReorderTableView::didEndDraging() {
    auto snap = snapshot_.lock();
    // The cell is null when the row is not on screen; the picture then fades where it is.
    std::shared_ptr<UITableViewCell> cell = originalIndexPath_ ? cellForRowAtIndexPath(*originalIndexPath_) : nullptr;
    if (cell) {
        cell->setHidden(false);
        // Shown but fully transparent, because alpha can be animated and hidden cannot: the cell
        // fades in while the picture fades out.
        cell->setAlpha(0);
    }
    // Remembered by value so that the drop of drag 5, finishing after drag 6 has begun, can tell
    // that the state is no longer its own.
    const std::uint64_t serial = dragSerial_;
    // The dragged picture goes whether or not the table is still there.
    auto settle = KQWhileAlive(this, [serial](const auto& table) {
        // A new drag that began meanwhile owns the state now.
        if (table->dragSerial_ != serial || table->dragging_) return;
        table->snapshot_.reset();
        table->originalIndexPath_.reset();
        table->relocatedIndexPath_.reset();
        table->reloadData();
    });
    UIView::animateWithDuration(
        kDropDuration,
        [snap, cell] {
            if (snap) {
                if (cell) snap->setCenter(cell->center());
                snap->setAlpha(0);
                snap->setTransform(CGAffineTransformIdentity);
            }
            if (cell) cell->setAlpha(1);
        },
        [snap, cell, settle](bool) {
            if (cell) cell->setHidden(false);
            if (snap) snap->removeFromSuperview();
            settle();
        });
}

std::shared_ptr<UIImageView> ReorderTableView::customSnapshotFromView(UIView& view) {
    const CGSize size = view.bounds().size;
    // Not opaque, so clear parts of the cell stay clear; a scale of 0 means the screen's own,
    // which keeps the picture sharp.
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    std::shared_ptr<UIImage> image;
    if (CGContext* ctx = UIGraphicsGetCurrentContext()) {
        view.layer()->renderInContext(*ctx);
        image = UIGraphicsGetImageFromCurrentImageContext();
    }
    UIGraphicsEndImageContext();
    auto snap = std::make_shared<UIImageView>(image);
    snap->setCenter(view.center());
    auto layer = snap->layer();
    // The shadow lies outside the bounds and would be cut off by masking.
    layer->setMasksToBounds(false);
    layer->setCornerRadius(0);
    layer->setShadowOffset(CGSizeMake(-5, 0));
    layer->setShadowRadius(5);
    layer->setShadowOpacity(0.4);
    return snap;
}
