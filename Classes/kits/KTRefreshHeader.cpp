/*
 * Turns the scroll offset into pull progress and holds the header in view while a refresh runs.
 * Loading enlarges the top inset and then scrolls to it; finishing sets the inset back and lets
 * the content return.
 */
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/KTRefreshHeader.h"

KTRefreshHeader::KTRefreshHeader(const CGRect& frame)
    : KTAbstractRefreshView(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width, kHeight)) {}

double KTRefreshHeader::showProgress(const UIEdgeInsets& insets, const CGPoint& offset) const {
    const double T = insets.top, y = offset.y;
    // With an inset of 64 and a height of 60, an offset of -94 gives 0.5 and -124 gives 1. At -64
    // or above the result is -1: nothing is pulled.
    if (y >= -T) return -1.0;
    const double h = frame().size.height;
    if (h == 0) return -1.0;
    return (y + T) / -h;
}

CGPoint KTRefreshHeader::willShowPoint() const {
    return CGPointMake(0, -scrollViewOriginalInsets().top - frame().size.height);
}

void KTRefreshHeader::refreshViewChangeUIWhenLoading() {
    KTAbstractRefreshView::refreshViewChangeUIWhenLoading();
    auto sv = lockedScrollView();
    if (!sv) return;
    // Built on the original inset, not the current one, so repeated loading does not add up.
    const double T = scrollViewOriginalInsets().top + frame().size.height;
    auto refresh = refreshAfterSlide();
    auto toOffset = KQWhileAlive(sv, [T](const auto& sv) { sv->setContentOffset(CGPointMake(0, -T)); });
    UIView::animateWithDuration(
        kInsetDuration,
        [sv, T] {
            UIEdgeInsets i = sv->contentInset();
            i.top = T;
            sv->setContentInset(i);
        },
        [toOffset, refresh](bool) { UIView::animateWithDuration(kOffsetDuration, toOffset, refresh); });
}

void KTRefreshHeader::refreshViewChangeUIWhenFinishLoading() {
    KTAbstractRefreshView::refreshViewChangeUIWhenFinishLoading();
    auto sv = lockedScrollView();
    if (!sv) return;
    const double T0 = scrollViewOriginalInsets().top;
    UIEdgeInsets i = sv->contentInset();
    // With an original top of 64, a current 124 goes back to 64; if both are 124, the height of 60
    // comes off.
    if (T0 == 0) i.top = 0;
    else if (T0 != i.top) i.top = T0;
    else i.top = i.top - frame().size.height;
    sv->setContentInset(i);
    // The content comes back up to the restored edge, unless a finger holds it.
    const CGPoint offset = sv->contentOffset();
    if (offset.y < -i.top && !sv->isTracking() && !sv->isDragging())
        sv->setContentOffset(CGPointMake(offset.x, -i.top), true);
}
