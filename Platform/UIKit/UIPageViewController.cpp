/*
 * Keeps up to three page controllers side by side in a paging scroll view and turns scroll
 * positions into page changes. The offset rests one page width in, on the middle slot; a swipe or
 * an animated slide carries it to an outer slot, and settle() then makes that page the middle one,
 * asks the data source for new neighbours and recentres. Swipes run through swiping_ and pending_
 * and end in restAfterSwipe(); slides run through sliding_ and end in finishSlide().
 * settingOffset_ marks recentring done by code, which the scroll callback must not take for a
 * swipe.
 */
#include "Platform/UIKit/UIPageViewController.h"

#include "Platform/UIKit/UIScreen.h"

#include <algorithm>

UIPageViewController::UIPageViewController(UIPageViewControllerTransitionStyle style,
                                           UIPageViewControllerNavigationOrientation orientation)
    : style_(style), orientation_(orientation) {}

UIPageViewController::~UIPageViewController() {
    // The scroll view is shared and may outlive this object, so its plain pointer back here is
    // cleared first.
    if (scrollView_) scrollView_->setDelegate(static_cast<UIScrollViewDelegate*>(nullptr));
}

void UIPageViewController::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    scrollView_ = std::make_shared<UIScrollView>(root->bounds());
    scrollView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setScrollsToTop(false);
    scrollView_->setDirectionalLockEnabled(true);
    scrollView_->setDelegate(static_cast<UIScrollViewDelegate*>(this));
    root->addSubview(scrollView_);
    setView(root);
}

std::vector<UIViewController::Ptr> UIPageViewController::viewControllers() const {
    if (!current_) return {};
    return {current_};
}

bool UIPageViewController::isTransitioning() const {
    return sliding_ || swiping_ || (scrollView_ && (scrollView_->isDragging() || scrollView_->isDecelerating()));
}

double UIPageViewController::pageWidth() const { return scrollView_ ? scrollView_->bounds().size.width : 0; }

void UIPageViewController::viewDidLayoutSubviews() {
    if (!scrollView_) return;
    scrollView_->setFrame(view()->bounds());
    // Placing the slots also recentres the offset, which would cut off a swipe or slide under way.
    if (!isTransitioning()) placeSlots();
}

// ---- the pages as children ----

void UIPageViewController::adopt(const UIViewController::Ptr& page) {
    // settle() also passes pages that are already in place, so the parent and view steps are
    // skipped when done. The page hears of its parent last, once its view hangs in the scroll
    // view.
    if (!page) return;
    if (page->parentViewController() != this) addChildViewController(page);
    if (page->view()->superview() != scrollView_.get()) scrollView_->addSubview(page->view());
    page->didMoveToParentViewController(this);
}

void UIPageViewController::release(const UIViewController::Ptr& page) {
    // Leaving runs in the reverse order: the page is told, its view goes, then the parent link.
    // Asking isViewLoaded() first avoids loading a view just to take it out.
    if (!page || page->parentViewController() != this) return;
    page->willMoveToParentViewController(nullptr);
    if (page->isViewLoaded() && page->view()->superview() == scrollView_.get()) page->view()->removeFromSuperview();
    page->removeFromParentViewController();
}

void UIPageViewController::placeSlots() {
    const double w = pageWidth();
    const double h = scrollView_->bounds().size.height;
    if (before_) before_->view()->setFrame(CGRectMake(0, 0, w, h));
    if (current_) current_->view()->setFrame(CGRectMake(w, 0, w, h));
    if (after_) after_->view()->setFrame(CGRectMake(2 * w, 0, w, h));
    settingOffset_ = true;
    // With w = 320 the content is 960 wide and the offset can run from 0 to 640. A left inset of
    // -320 raises the lower limit to 320; a right inset of -320 lowers the upper one to 960 - 320
    // - 320 = 320.
    scrollView_->setContentSize(CGSizeMake(3 * w, h));
    // A side without a page is closed: the offset rests at the shown page.
    scrollView_->setContentInset(UIEdgeInsets{0, before_ ? 0 : -w, 0, after_ ? 0 : -w});
    settingOffset_ = false;
    centreSilently();
}

void UIPageViewController::centreSilently() {
    settingOffset_ = true;
    scrollView_->setContentOffset(CGPointMake(pageWidth(), 0), false);
    settingOffset_ = false;
}

void UIPageViewController::settle() {
    view(); // the slots live in the view
    const std::vector<UIViewController::Ptr> old = {before_, after_};
    before_ = after_ = nullptr;
    if (current_) {
        adopt(current_);
        if (auto* ds = dataSource()) {
            auto keep = weak_from_this().lock();
            before_ = ds->viewControllerBeforeViewController(*this, *current_);
            after_ = ds->viewControllerAfterViewController(*this, *current_);
        }
        // A page has one view and so one frame, and cannot stand in two slots. In a ring of two
        // pages the data source names the same page for both sides; it stays in before_ and the
        // after side closes.
        if (before_ == current_) before_ = nullptr;
        if (after_ == current_ || after_ == before_) after_ = nullptr;
    }
    // Pages that left the slots stop being children.
    std::vector<UIViewController::Ptr> gone;
    // Leavers are collected first and released afterwards, because release() changes the list of
    // children.
    for (const auto& child : childViewControllers())
        if (child != current_ && child != before_ && child != after_) gone.push_back(child);
    for (const auto& page : old)
        if (page && page != current_ && page != before_ && page != after_ &&
            std::find(gone.begin(), gone.end(), page) == gone.end())
            gone.push_back(page);
    for (const auto& page : gone) release(page);
    adopt(before_);
    adopt(after_);
    placeSlots();
}

// ---- the owner's choice ----

void UIPageViewController::setViewControllers(const std::vector<UIViewController::Ptr>& viewControllers,
                                              UIPageViewControllerNavigationDirection direction, bool animated,
                                              std::function<void(bool)> completion) {
    // Without a page to show nothing changes, and the completion hears false.
    if (viewControllers.empty() || !viewControllers.front()) {
        if (completion) completion(false);
        return;
    }
    view();
    const UIViewController::Ptr page = viewControllers.front();
    // A slide under way ends where it was heading first.
    if (sliding_) {
        // finishSlide() makes the earlier target current and runs its completion before this call
        // goes on, so the completions come in the order of the calls.
        scrollView_->stopScrolling();
        finishSlide();
    }
    if (swiping_ && !scrollView_->isDragging()) {
        scrollView_->stopScrolling();
        swiping_ = false;
        pending_ = nullptr;
    }
    // With no page to slide away from, the same page again, or no width to travel, there is no
    // slide to wait for; the page is put in place and the completion runs before the return.
    if (!animated || !current_ || page == current_ || pageWidth() <= 0) {
        current_ = page;
        settle();
        if (completion) completion(true);
        return;
    }
    const bool forward = direction == UIPageViewControllerNavigationDirection::Forward;
    sliding_ = page;
    slideCompletion_ = std::move(completion);
    if (forward) {
        // The target may already wait on the opposite side, so that slot is emptied before the
        // page takes the one it slides in from.
        if (before_ == page) before_ = nullptr;
        if (after_ != page) release(after_);
        after_ = page;
    } else {
        if (after_ == page) after_ = nullptr;
        if (before_ != page) release(before_);
        before_ = page;
    }
    adopt(page);
    placeSlots();
    // A finger cannot grab the content until finishSlide() turns scrolling on again. With a width
    // of 320 the offset runs from 320 to 640 forward, or to 0 in reverse.
    scrollView_->setScrollEnabled(false);
    scrollView_->setContentOffset(CGPointMake(forward ? 2 * pageWidth() : 0, 0), true);
}

void UIPageViewController::finishSlide() {
    if (!sliding_) return;
    // The slide's state is cleared before the completion runs, so the completion can start another
    // slide through setViewControllers().
    auto done = std::move(slideCompletion_);
    slideCompletion_ = nullptr;
    current_ = sliding_;
    sliding_ = nullptr;
    scrollView_->setScrollEnabled(true);
    settle();
    if (done) done(true);
}

// ---- swipes ----

void UIPageViewController::scrollViewWillBeginDragging(UIScrollView&) {
    if (sliding_) return;
    swiping_ = true;
    pending_ = nullptr;
}

void UIPageViewController::scrollViewDidScroll(UIScrollView& scroll) {
    // pending_ is chosen once per swipe, which keeps the delegate's call to one. With a width of
    // 320, an offset of 320.4 still counts as rest and 321 heads for the page after.
    if (settingOffset_ || !swiping_ || pending_) return;
    const double x = scroll.contentOffset().x;
    const double w = pageWidth();
    if (after_ && x > w + 0.5)
        pending_ = after_;
    else if (before_ && x < w - 0.5)
        pending_ = before_;
    if (!pending_) return;
    if (auto* d = delegate()) {
        auto keep = weak_from_this().lock();
        d->willTransitionToViewControllers(*this, {pending_});
    }
}

void UIPageViewController::scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) {
    // A drag that will coast is settled by scrollViewDidEndDecelerating() instead.
    if (!willDecelerate && swiping_) restAfterSwipe();
}

void UIPageViewController::scrollViewDidEndDecelerating(UIScrollView&) {
    if (swiping_) restAfterSwipe();
}

void UIPageViewController::scrollViewDidEndScrollingAnimation(UIScrollView&) {
    if (sliding_) finishSlide();
}

void UIPageViewController::restAfterSwipe() {
    swiping_ = false;
    // The resting offset decides, not pending_, since a finger can turn back after the swipe was
    // announced. With a width of 320, 480 or more takes the page after, 160 or less the one
    // before.
    const double x = scrollView_->contentOffset().x;
    const double w = pageWidth();
    UIViewController::Ptr next;
    if (after_ && x >= 1.5 * w)
        next = after_;
    else if (before_ && x <= 0.5 * w)
        next = before_;
    const UIViewController::Ptr previous = current_;
    // A swipe that was announced but fell back is still reported, with false for completed.
    const bool told = static_cast<bool>(pending_);
    pending_ = nullptr;
    auto keep = weak_from_this().lock();
    if (next) {
        current_ = next;
        settle();
    } else {
        centreSilently();
    }
    if ((told || next) && delegate()) delegate()->didFinishAnimating(*this, true, {previous}, static_cast<bool>(next));
}
