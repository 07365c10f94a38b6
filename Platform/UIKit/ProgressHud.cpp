/*
 * Shows a message panel over a view, with a spinner or custom view above two optional texts and an
 * optional button, and hides it at once, with a fade or after a delay. Changes to mode, texts or
 * button mark the layout stale, and layoutSubviews() sizes and places the panel from that state.
 * show() opens a log entry that later changes write into; a delayed hide runs through the main run
 * loop into the plain hide(), which ends in done(), where the view is detached and the completion
 * block runs. The shown_ flag ties these together: hide() does nothing unless show() came before
 * it, and done() gives up when the HUD has been shown again.
 */
#include "Platform/UIKit/ProgressHud.h"

#include "Platform/Foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace {
// One list for all HUDs, built on first use. It grows by one entry per show() until it is cleared.
std::vector<std::shared_ptr<ProgressHud::LogEntry>>& theLog() {
    static std::vector<std::shared_ptr<ProgressHud::LogEntry>> l;
    return l;
}
} // namespace

const std::vector<std::shared_ptr<ProgressHud::LogEntry>>& ProgressHud::log() { return theLog(); }
// Empties the list only: a HUD that is still up holds its own reference to its entry and goes on
// writing to it.
void ProgressHud::resetLogForTesting() { theLog().clear(); }

ProgressHud::ProgressHud(const CGRect& frame) : UIView(frame) {
    setOpaque(false);
    setBackgroundColor(UIColor::clearColor());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Invisible until show() raises the alpha.
    setAlpha(0);
    panel_ = std::make_shared<UIView>();
    // Opaque: its white text reads over any picture it lies on (a QR code
    // showed through a translucent panel and broke up the letters).
    panel_->setBackgroundColor(UIColor::colorWithWhite(0.13, 1));
    panel_->layer()->setCornerRadius(10);
    panel_->setUserInteractionEnabled(false);
    addSubview(panel_);
    indicator_ = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::WhiteLarge);
    // Stopping the spinner must not hide it: layoutSubviews() sets its visibility from the mode,
    // and done() stops it without touching that.
    indicator_->setHidesWhenStopped(false);
    panel_->addSubview(indicator_);
    label_ = std::make_shared<UILabel>();
    label_->setFont(UIFont::boldSystemFontOfSize(16));
    label_->setTextColor(UIColor::whiteColor());
    label_->setTextAlignment(NSTextAlignment::Center);
    label_->setNumberOfLines(0);
    panel_->addSubview(label_);
    details_ = std::make_shared<UILabel>();
    details_->setFont(UIFont::boldSystemFontOfSize(12));
    details_->setTextColor(UIColor::whiteColor());
    details_->setTextAlignment(NSTextAlignment::Center);
    details_->setNumberOfLines(0);
    panel_->addSubview(details_);
    action_ = UIButton::buttonWithType(UIButtonType::Custom);
    action_->titleLabel()->setFont(UIFont::boldSystemFontOfSize(15));
    action_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    action_->layer()->setCornerRadius(4);
    action_->layer()->setBorderWidth(1);
    action_->layer()->setBorderColor(UIColor::whiteColor());
    action_->setHidden(true);
    action_->addAction(
        [this](UIControl&) {
            // The handler may hide or replace this HUD: keep it alive through the call.
            auto keep = self();
            // Calls a copy, because a handler that hides this HUD makes hide() clear onAction_
            // while the handler is still running.
            if (auto action = onAction_) action();
        },
        UIControlEventTouchUpInside);
    panel_->addSubview(action_);
}

// An empty title removes the button and drops its handler, whatever action was passed; setMode()
// and hide() use this to clear it.
void ProgressHud::setActionButton(const std::string& title, std::function<void()> action) {
    actionTitle_ = title;
    onAction_ = title.empty() ? nullptr : std::move(action);
    action_->setTitle(title, UIControlStateNormal);
    action_->setHidden(title.empty());
    // The button lies inside the panel, so it gets touches only while the panel accepts them.
    panel_->setUserInteractionEnabled(!title.empty());
    setNeedsLayout();
    layoutIfNeeded();
}

std::shared_ptr<ProgressHud> ProgressHud::hudForView(const UIView& view) {
    return std::make_shared<ProgressHud>(CGRect{{0, 0}, view.bounds().size});
}

std::shared_ptr<ProgressHud> ProgressHud::showHUDAddedTo(const std::shared_ptr<UIView>& view, bool animated) {
    if (!view) return nullptr;
    auto hud = hudForView(*view);
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::shared_ptr<ProgressHud> ProgressHud::HUDForView(const UIView& view) {
    // Searched from the back, so the HUD added last, which lies on top, is found first.
    const auto& subs = view.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto hud = std::dynamic_pointer_cast<ProgressHud>(*it)) return hud;
    return nullptr;
}

bool ProgressHud::hideHUDForView(const UIView& view, bool animated) {
    auto hud = HUDForView(view);
    if (!hud) return false;
    hud->removeFromSuperViewOnHide = true;
    hud->hide(animated);
    return true;
}

int ProgressHud::hideAllHUDsForView(const UIView& view, bool animated) {
    int n = 0;
    // Walks a copy of the list, since an unanimated hide can remove the HUD from the view during
    // the loop.
    for (const auto& s : std::vector<std::shared_ptr<UIView>>(view.subviews())) {
        if (auto hud = std::dynamic_pointer_cast<ProgressHud>(s)) {
            hud->removeFromSuperViewOnHide = true;
            hud->hide(animated);
            ++n;
        }
    }
    return n;
}

void ProgressHud::updateLog() {
    if (!entry_) return;
    entry_->mode = mode_;
    // Records only changes from the last text: setting A, A, B, A gives A, B, A.
    if (entry_->texts.empty() || entry_->texts.back() != labelText_) entry_->texts.push_back(labelText_);
    entry_->text = labelText_;
}

void ProgressHud::setMode(ProgressHudMode m) {
    mode_ = m;
    // Text mode takes the button away. mode_ is already set by then, so the layout this triggers
    // uses the new mode.
    if (m == ProgressHudMode::Text && !actionTitle_.empty()) setActionButton("", nullptr);
    updateLog();
    setNeedsLayout();
    layoutIfNeeded();
}
void ProgressHud::setLabelText(const std::string& t) {
    labelText_ = t;
    label_->setText(t);
    updateLog();
    setNeedsLayout();
    layoutIfNeeded();
}
void ProgressHud::setDetailsLabelText(const std::string& t) {
    detailsText_ = t;
    details_->setText(t);
    setNeedsLayout();
}
void ProgressHud::setLabelFont(const UIFontPtr& f) {
    label_->setFont(f);
    setNeedsLayout();
}
void ProgressHud::setMargin(double m) {
    margin_ = m;
    setNeedsLayout();
}
void ProgressHud::setProgress(double p) {
    // Values outside 0 to 1 are clamped (1.5 becomes 1). Only a redraw follows, as the panel size
    // does not depend on progress.
    progress_ = std::clamp(p, 0.0, 1.0);
    markDisplayChanged();
}
void ProgressHud::setCustomView(const std::shared_ptr<UIView>& v) {
    if (customView_) customView_->removeFromSuperview();
    customView_ = v;
    if (v) panel_->addSubview(v);
    setNeedsLayout();
}
void ProgressHud::setYOffset(double y) {
    yOffset_ = y;
    setNeedsLayout();
}

void ProgressHud::layoutSubviews() {
    const CGRect b = bounds();
    // Leaves a margin inside and outside the panel on both sides: with a width of 320 and margin_
    // 20, texts get at most 240, so a text panel is at most 280 wide.
    const double maxW = std::max(0.0, b.size.width - 4 * margin_);
    std::shared_ptr<UIView> top;
    if (mode_ == ProgressHudMode::Indeterminate) top = indicator_;
    else if (mode_ == ProgressHudMode::CustomView) top = customView_;
    indicator_->setHidden(mode_ != ProgressHudMode::Indeterminate);
    if (mode_ == ProgressHudMode::Indeterminate) indicator_->startAnimating();
    else indicator_->stopAnimating();
    if (customView_) customView_->setHidden(mode_ != ProgressHudMode::CustomView);
    // A custom view keeps the size its frame already has; layout only moves it.
    const CGSize topSize = top ? top->frame().size : CGSizeZero;
    CGSize ls = labelText_.empty() ? CGSizeZero : label_->sizeThatFits(CGSize{maxW, 0});
    ls.width = std::min(ls.width, maxW);
    CGSize ds = detailsText_.empty() ? CGSizeZero : details_->sizeThatFits(CGSize{maxW, 0});
    ds.width = std::min(ds.width, maxW);
    const double gap = 4;
    const bool withAction = !actionTitle_.empty();
    CGSize as = CGSizeZero;
    if (withAction) {
        as = action_->titleLabel()->sizeThatFits(CGSize{maxW, 0});
        // Room between the title and the border, still within the limit: with maxW 240, a title
        // 230 wide gives 240, not 254.
        as.width = std::min(as.width + 24, maxW);
        as.height += 12;
    }
    double w = std::max({topSize.width, ls.width, ds.width, as.width});
    double h = topSize.height;
    if (ls.height > 0) h += (h > 0 ? gap : 0) + ls.height;
    if (ds.height > 0) h += (h > 0 ? gap : 0) + ds.height;
    if (withAction) h += (h > 0 ? 3 * gap : 0) + as.height;
    w += 2 * margin_;
    h += 2 * margin_;
    // With margin_ 20 and a 40 by 40 spinner alone, the panel comes to 80 by 80 and is raised to
    // 100 by 100.
    if (mode_ != ProgressHudMode::Text) {
        w = std::max(w, h);  // square-ish around the spinner
        w = std::max(w, 100.0);
        h = std::max(h, 100.0);
    }
    // Rounding keeps the panel's origin on whole units; a positive yOffset_ moves it down from the
    // centre.
    panel_->setFrame(CGRectMake(std::round((b.size.width - w) / 2), std::round((b.size.height - h) / 2 + yOffset_), w, h));
    double y = margin_;
    if (mode_ != ProgressHudMode::Text) {
        const double content = h - 2 * margin_;
        double used = topSize.height + (ls.height > 0 ? gap + ls.height : 0) + (ds.height > 0 ? gap + ds.height : 0) +
                      (withAction ? 3 * gap + as.height : 0);
        // Centres the content when the minimum height left spare room: in a panel 100 high with
        // margin_ 20 and content 40 high, y is 20 + (60 - 40) / 2 = 30.
        y = margin_ + (content - used) / 2;
    }
    if (top) {
        top->setFrame(CGRectMake((w - topSize.width) / 2, y, topSize.width, topSize.height));
        y += topSize.height + (ls.height > 0 ? gap : 0);
    }
    label_->setFrame(CGRectMake((w - ls.width) / 2, y, ls.width, ls.height));
    if (ls.height > 0) y += ls.height + gap;
    details_->setFrame(CGRectMake((w - ds.width) / 2, y, ds.width, ds.height));
    if (ds.height > 0) y += ds.height + gap;
    // After a text, y already includes one gap, so two more make the three gaps counted in the
    // panel height.
    if (withAction) action_->setFrame(CGRectMake((w - as.width) / 2, y + 2 * gap, as.width, as.height));
}

void ProgressHud::show(bool animated) {
    // A hide still pending from an earlier showing would otherwise take down this one.
    if (hideTask_) RunLoop::main().cancel(hideTask_);
    hideTask_ = 0;
    shown_ = true;
    setHidden(false);
    // A message under an open dialog would not be seen, and a busy HUD there
    // would leave the dialog's buttons free: it goes above the dialog, over
    // the whole of the dialog's container.
    if (UIView* host = superview()) {
        if (UIView* dialog = host->dialogCoveringView()) {
            UIView* container = dialog->superview();
            // The superview may hold the last reference, so this one carries the HUD through the
            // move.
            auto keep = self();
            removeFromSuperview();
            setFrame(CGRect{{0, 0}, container->bounds().size});
            container->addSubview(keep);
        }
    }
    // Each show gets a fresh entry, made after the move above so that host is the view the HUD
    // really ends up in. updateLog() fills in the current mode and text.
    entry_ = std::make_shared<LogEntry>();
    entry_->shownAt = RunLoop::main().now();
    entry_->host = superview();
    updateLog();
    theLog().push_back(entry_);
    setNeedsLayout();
    layoutIfNeeded();
    if (animated) {
        // It blocks the view from the moment it is shown, not only once it
        // has faded in: a second tap right after the first must not reach
        // the button below.
        UIView::animateWithDuration(kFadeDuration, 0, UIViewAnimationOptionAllowUserInteraction,
                                    [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void ProgressHud::hide(bool animated) {
    if (hideTask_) RunLoop::main().cancel(hideTask_);
    hideTask_ = 0;
    if (!shown_) return;
    shown_ = false;
    if (!actionTitle_.empty()) setActionButton("", nullptr);
    if (entry_) {
        // Keeps the time a delayed hide was asked for, if there was one. hiddenAt is the moment
        // hiding starts, not the end of the fade.
        if (!entry_->hideRequestedAt) entry_->hideRequestedAt = RunLoop::main().now();
        entry_->hiddenAt = RunLoop::main().now();
    }
    // Held weakly so that a fade in progress does not keep the HUD alive.
    std::weak_ptr<UIView> weak = self();
    if (animated) {
        UIView::animateWithDuration(kFadeDuration, [this] { setAlpha(0); }, [weak](bool) {
            if (auto s = std::static_pointer_cast<ProgressHud>(weak.lock())) s->done();
        });
    } else {
        done();
    }
}

void ProgressHud::hide(bool animated, double delay) {
    // A new delay replaces the pending one, so only the latest request fires.
    if (hideTask_) RunLoop::main().cancel(hideTask_);
    if (entry_) {
        entry_->hideRequestedAt = RunLoop::main().now();
        entry_->hideDelay = delay;
    }
    std::weak_ptr<UIView> weak = self();
    hideTask_ = RunLoop::main().after(std::max(0.0, delay), [weak, animated] {
        if (auto s = std::static_pointer_cast<ProgressHud>(weak.lock())) {
            // Cleared first, as this task is already running and hide() would otherwise try to
            // cancel it.
            s->hideTask_ = 0;
            s->hide(animated);
        }
    });
}

void ProgressHud::done() {
    if (shown_) return;  // shown again meanwhile
    setAlpha(0);
    indicator_->stopAnimating();
    // Leaving the superview can drop the last reference, and completionBlock is read after that.
    auto keep = self();
    if (removeFromSuperViewOnHide) removeFromSuperview();
    if (completionBlock) {
        // Runs a copy, so the block may replace or clear completionBlock while it executes.
        auto c = completionBlock;
        c();
    }
}
