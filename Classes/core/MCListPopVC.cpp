/*
 * Runs a popup list through showing and hiding as two chained animations each way, with the second
 * started from the first one's completion. isPoped_ and isAnimationed_ are the shared state:
 * showing is refused while either is set, and they are cleared once a hide has ended. The wrapper
 * comes from the delegate and is held only weakly, so the animation blocks carry strong references
 * to it and to the controller. Row taps go straight to the delegate.
 */
#include "Classes/core/MCListPopVC.h"

#include "Classes/kits/KQPopupView.h"
#include "Platform/Foundation/NSNotificationCenter.h"

MCListPopVC::MCListPopVC() = default;

// The handler registered in viewDidLoad captures a bare this, so it must not outlive the
// controller.
MCListPopVC::~MCListPopVC() { NSNotificationCenter::defaultCenter().removeObserver(this); }

// Takes effect when called before the base's viewDidLoad, which otherwise makes its own table. The
// reference is weak, so the caller's view tree has to own the table.
void MCListPopVC::setTableView(const std::shared_ptr<UITableView>& t) { tableView_ = t; }

void MCListPopVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    auto table = tableView_.lock();
    if (!table) {
        table = std::make_shared<UITableView>(view()->bounds());
        table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        view()->addSubview(table);
        tableView_ = table;
    }
    // shared_from_this needs the controller to be owned by a shared_ptr by the time its view
    // loads.
    auto me = std::dynamic_pointer_cast<MCListPopVC>(shared_from_this());
    table->setDataSource(std::weak_ptr<UITableViewDataSource>(me));
    table->setDelegate(std::weak_ptr<UITableViewDelegate>(me));
    // Assigned at view load, so other durations have to be set after the base's viewDidLoad.
    wrapperAniamtionTime_ = 0.2;
    contentAniamtionTime_ = 0.25;
    table->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
    NSNotificationCenter::defaultCenter().addObserver(this, kHideAllAlertNotification, nullptr,
                                                      [this](const NSNotification& n) { notificationHandler(n.name); });
}

void MCListPopVC::showUsePopMode() {
    auto delegate = delegate_.lock();
    if (!delegate || isAnimationed_ || isPoped_) return;
    auto keep = shared_from_this();
    auto content = view();
    // Both flags are set before the delegate is asked for the wrapper, so a second showing
    // requested from inside that call is turned away.
    isPoped_ = true;
    isAnimationed_ = true;
    auto wrapper = delegate->listPopVCPopWrapperView(*this);
    popWrapperView_ = wrapper;
    if (!wrapper) {
        // Nothing to show in: the request ends here.
        isPoped_ = false;
        isAnimationed_ = false;
        return;
    }
    const double H = wrapper->frame().size.height;
    const double m = maxShowHeight > 0 ? maxShowHeight : H / 3 + H / 3;
    // With a wrapper 600 high and no maxShowHeight, m is 400: a list of 500 is cut to 400, one of
    // 150 keeps its height.
    const double h = realTotalHeight_ > m ? m : realTotalHeight_;
    wrapper->setAlpha(0);
    wrapper->setHidden(false);
    // Starts one list height below the bottom edge: for H 600 and h 400 the top goes from 1000 to
    // 200.
    content->setFrame(CGRectMake(0, H + h, wrapper->frame().size.width, h));

    const double contentTime = contentAniamtionTime_;
    UIView::animateWithDuration(wrapperAniamtionTime_, [wrapper] { wrapper->setAlpha(1); },
                                [this, keep, wrapper, content, H, h, contentTime](bool) {
                                    wrapper->addSubview(content);
                                    UIView::animateWithDuration(
                                        contentTime,
                                        [content, H, h] {
                                            CGRect f = content->frame();
                                            f.origin.y = H - h;
                                            content->setFrame(f);
                                        },
                                        [this, keep](bool) {
                                            isAnimationed_ = false;
                                            if (auto d = delegate_.lock()) d->listPopVCPopDidFinishPopShow(*this);
                                        });
                                });
}

void MCListPopVC::hideUsePopModeFinish(std::function<void()> finish) {
    auto wrapper = popWrapperView_.lock();
    if (!wrapper || isAnimationed_) {
        isPoped_ = false;
        isAnimationed_ = false;
        return;
    }
    // Holds the controller until the last completion has run, even if its owner lets go of it
    // during the slide.
    auto keep = shared_from_this();
    auto content = view();
    isAnimationed_ = true;
    const double wrapperTime = wrapperAniamtionTime_;
    UIView::animateWithDuration(
        contentAniamtionTime_,
        [wrapper, content] {
            CGRect f = content->frame();
            f.origin.y = wrapper->frame().size.height + f.size.height;
            content->setFrame(f);
        },
        [this, keep, wrapper, content, wrapperTime, finish](bool) {
            content->removeFromSuperview();
            UIView::animateWithDuration(wrapperTime, [wrapper] { wrapper->setAlpha(0); },
                                        [this, keep, wrapper, finish](bool) {
                                            wrapper->setHidden(true);
                                            wrapper->removeFromSuperview();
                                            // Wrapper and flags are reset before finish and the
                                            // delegate are called, so finish can show the list
                                            // again without being stopped by the guard in
                                            // showUsePopMode.
                                            popWrapperView_.reset();
                                            isPoped_ = false;
                                            isAnimationed_ = false;
                                            if (finish) finish();
                                            if (auto d = delegate_.lock()) d->listPopVCPopDidFinishPopHide(*this);
                                        });
        });
}

// Ends the popup in one step; unlike the animated hide, it does not tell the delegate.
void MCListPopVC::hideUseNoAnimation() {
    if (auto wrapper = popWrapperView_.lock()) {
        auto keep = wrapper;
        // The list joins the wrapper only after the fade-in, so its parent is checked first;
        // isViewLoaded keeps this from loading a view just to remove it.
        if (isViewLoaded() && view()->superview() == wrapper.get()) view()->removeFromSuperview();
        wrapper->removeFromSuperview();
    }
    isPoped_ = false;
    isAnimationed_ = false;
}

void MCListPopVC::notificationHandler(const std::string& name) {
    if (name == kHideAllAlertNotification) hideUseNoAnimation();
}

// The section is ignored, so the count is right for a single-section table.
NSInteger MCListPopVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSouce_.size());
}

std::shared_ptr<UITableViewCell> MCListPopVC::cellForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return nullptr;
}

// Selecting a row does not hide the list; that is left to the delegate or a subclass.
void MCListPopVC::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    if (auto d = delegate_.lock()) d->listPopVC(*this, indexPath);
}
