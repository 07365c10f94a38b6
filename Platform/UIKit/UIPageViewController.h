#pragma once
// The page view controller, scroll style: one page (a child view controller)
// in sight at a time; a horizontal swipe moves to the page before or after,
// which the data source names on demand; setViewControllers() shows a page
// of the owner's choosing, sliding it in from the side its direction gives.
//
// The pages lie in a paging scroll view of three slots (before, shown,
// after). After every change of the page shown the data source is asked for
// the new neighbours, and a missing neighbour closes that side (the content
// only bounces there). A swipe that leaves the shown page calls the
// delegate's willTransitionToViewControllers once; when the content comes to
// rest, didFinishAnimating reports whether the page changed (completed) with
// the page that was shown before. Pages chosen by setViewControllers() do
// not call the delegate; their completion runs when the slide has ended (at
// once when not animated).
//
// The pages shown and waiting in the slots are child controllers of the page
// view controller; a page that leaves the slots stops being a child.

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>
#include <vector>

class UIPageViewController;

enum class UIPageViewControllerTransitionStyle { PageCurl = 0, Scroll = 1 };
enum class UIPageViewControllerNavigationOrientation { Horizontal = 0, Vertical = 1 };
enum class UIPageViewControllerNavigationDirection { Forward = 0, Reverse = 1 };

class UIPageViewControllerDataSource {
public:
    virtual ~UIPageViewControllerDataSource() = default;
    // The page before / after the given one (nullptr: none).
    virtual UIViewController::Ptr viewControllerBeforeViewController(UIPageViewController& pageViewController,
                                                                     UIViewController& viewController) = 0;
    virtual UIViewController::Ptr viewControllerAfterViewController(UIPageViewController& pageViewController,
                                                                    UIViewController& viewController) = 0;
};

class UIPageViewControllerDelegate {
public:
    virtual ~UIPageViewControllerDelegate() = default;
    virtual void willTransitionToViewControllers(UIPageViewController&,
                                                 const std::vector<UIViewController::Ptr>& /*pending*/) {}
    virtual void didFinishAnimating(UIPageViewController&, bool /*finished*/,
                                    const std::vector<UIViewController::Ptr>& /*previousViewControllers*/,
                                    bool /*transitionCompleted*/) {}
};

class UIPageViewController : public UIViewController, private UIScrollViewDelegate {
public:
    // Only the scroll style with horizontal navigation is made here; the
    // others are kept as values.
    explicit UIPageViewController(
        UIPageViewControllerTransitionStyle style = UIPageViewControllerTransitionStyle::Scroll,
        UIPageViewControllerNavigationOrientation orientation = UIPageViewControllerNavigationOrientation::Horizontal);
    ~UIPageViewController() override;

    UIPageViewControllerTransitionStyle transitionStyle() const { return style_; }
    UIPageViewControllerNavigationOrientation navigationOrientation() const { return orientation_; }

    // Held weakly (a plain pointer to an owner that outlives the page view
    // controller is held unowned).
    void setDataSource(std::weak_ptr<UIPageViewControllerDataSource> ds) { dataSource_.set(std::move(ds)); }
    void setDataSource(UIPageViewControllerDataSource* ds) { dataSource_.set(ds); }
    UIPageViewControllerDataSource* dataSource() const { return dataSource_.get(); }
    void setDelegate(std::weak_ptr<UIPageViewControllerDelegate> d) { delegate_.set(std::move(d)); }
    void setDelegate(UIPageViewControllerDelegate* d) { delegate_.set(d); }
    UIPageViewControllerDelegate* delegate() const { return delegate_.get(); }

    // The page shown (one entry), or none before the first is set.
    std::vector<UIViewController::Ptr> viewControllers() const;
    // Shows the first controller of the list. Animated, it slides in from the
    // right (forward) or the left (reverse) over the scroll view's offset
    // animation; the completion gets true once it is in place.
    void setViewControllers(const std::vector<UIViewController::Ptr>& viewControllers,
                            UIPageViewControllerNavigationDirection direction, bool animated,
                            std::function<void(bool finished)> completion = {});

    // The paging scroll view that holds the pages (for the drawing backend's
    // drags and for tests).
    UIScrollView* scrollView() const { return scrollView_.get(); }
    // The neighbours waiting in the slots (nullptr: none).
    UIViewController* pageBefore() const { return before_.get(); }
    UIViewController* pageAfter() const { return after_.get(); }
    // Whether a swipe or a slide is moving the pages now.
    bool isTransitioning() const;

    void loadView() override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "UIPageViewController"; }

private:
    // UIScrollViewDelegate
    void scrollViewDidScroll(UIScrollView&) override;
    void scrollViewWillBeginDragging(UIScrollView&) override;
    void scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(UIScrollView&) override;
    void scrollViewDidEndScrollingAnimation(UIScrollView&) override;

    double pageWidth() const;
    void placeSlots();
    // Asks for the neighbours of the shown page and puts the content at it.
    void settle();
    void restAfterSwipe();
    void finishSlide();
    void adopt(const UIViewController::Ptr& page);
    void release(const UIViewController::Ptr& page);
    void centreSilently();

    UIPageViewControllerTransitionStyle style_;
    UIPageViewControllerNavigationOrientation orientation_;
    WeakDelegate<UIPageViewControllerDataSource> dataSource_;
    WeakDelegate<UIPageViewControllerDelegate> delegate_;
    std::shared_ptr<UIScrollView> scrollView_;
    UIViewController::Ptr current_, before_, after_;
    // A swipe in progress: the page it heads for (told to the delegate once).
    UIViewController::Ptr pending_;
    bool swiping_ = false;
    bool settingOffset_ = false;
    // A slide of setViewControllers in progress.
    UIViewController::Ptr sliding_;
    std::function<void(bool)> slideCompletion_;
};
