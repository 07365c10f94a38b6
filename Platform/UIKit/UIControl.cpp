/*
 * Turns touches on a control into control events and calls the actions registered for them. The
 * touch handlers update the tracking, inside and highlighted flags first and then send their
 * events, so actions see the new state. The tracking hooks let a subclass follow the finger;
 * refusing stops further hook calls, but not the highlight or the events. A disabled control sends
 * no events from touches.
 */
#include "Platform/UIKit/UIControl.h"

#include "Platform/UIKit/UITouch.h"

#include <algorithm>

void UIControl::addTarget(const void* target, Action action, unsigned events) {
    // Entries are appended without a search for duplicates, so the same target added twice is
    // called twice.
    if (!action || events == 0) return;
    actions_.push_back(Entry{target, std::move(action), events});
    renewIdentity();
}

void UIControl::removeTarget(const void* target, unsigned events) {
    renewIdentity();
    for (auto& e : actions_)
        if (e.target == target || (target == nullptr && events == UIControlEventAllEvents)) e.events &= ~events;
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [](const Entry& e) { return e.events == 0; }),
                   actions_.end());
}

unsigned UIControl::allControlEvents() const {
    unsigned all = 0;
    for (const auto& e : actions_) all |= e.events;
    return all;
}

std::size_t UIControl::actionCount(unsigned events) const {
    return static_cast<std::size_t>(
        std::count_if(actions_.begin(), actions_.end(), [events](const Entry& e) { return (e.events & events) != 0; }));
}

void UIControl::sendActionsForControlEvents(unsigned events) {
    auto keep = self();
    // Works on a copy, so an action may add or remove targets without upsetting the loop. A target
    // removed meanwhile is still called this time, and one added waits for the next send. An entry
    // matching several of the events is called once.
    const auto entries = actions_;
    for (const auto& e : entries)
        if (e.events & events) e.action(*this);
}

void UIControl::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) {
        // Ends a touch in progress quietly: neither the cancel hook nor a cancel event is sent,
        // and the later touch handlers return without sending any.
        tracking_ = false;
        if (highlighted_) setHighlighted(false);
    }
    markDisplayChanged();
}

void UIControl::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    markDisplayChanged();
}

void UIControl::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    markDisplayChanged();
}

unsigned UIControl::state() const {
    unsigned s = UIControlStateNormal;
    if (highlighted_) s |= UIControlStateHighlighted;
    if (!enabled_) s |= UIControlStateDisabled;
    if (selected_) s |= UIControlStateSelected;
    return s;
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment a) {
    hAlign_ = a;
    setNeedsLayout();
}
void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment a) {
    vAlign_ = a;
    setNeedsLayout();
}

bool UIControl::beginTrackingWithTouch(UITouch&, UIEvent*) { return true; }
bool UIControl::continueTrackingWithTouch(UITouch&, UIEvent*) { return true; }
void UIControl::endTrackingWithTouch(UITouch*, UIEvent*) {}
void UIControl::cancelTrackingWithEvent(UIEvent*) {}

bool UIControl::insideForTracking(const UITouch& t) const {
    const CGPoint p = t.locationInView(this);
    // The negative inset widens the bounds by 70 on each side, so a finger may stray a little and
    // still count as inside. A control 100 wide accepts x from -70 to 170.
    return CGRectContainsPoint(CGRectInset(bounds(), -70, -70), p);
}

void UIControl::touchesBegan(const UITouchList& touches, UIEvent* event) {
    if (!enabled_ || touches.empty()) return;
    UITouch& t = *touches.front();
    touchInside_ = true;
    tracking_ = beginTrackingWithTouch(t, event);
    setHighlighted(true);
    auto keep = self();
    sendActionsForControlEvents(t.tapCount() > 1 ? (UIControlEventTouchDown | UIControlEventTouchDownRepeat)
                                                 : UIControlEventTouchDown);
}

void UIControl::touchesMoved(const UITouchList& touches, UIEvent* event) {
    if (!enabled_ || touches.empty()) return;
    UITouch& t = *touches.front();
    const bool inside = insideForTracking(t);
    // The previous value is kept before the update, because enter and exit are told from the
    // change: a finger that just left sends drag outside together with drag exit.
    const bool was = touchInside_;
    touchInside_ = inside;
    if (tracking_) tracking_ = continueTrackingWithTouch(t, event);
    setHighlighted(inside);
    unsigned ev = inside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    if (inside && !was) ev |= UIControlEventTouchDragEnter;
    if (!inside && was) ev |= UIControlEventTouchDragExit;
    sendActionsForControlEvents(ev);
}

void UIControl::touchesEnded(const UITouchList& touches, UIEvent* event) {
    if (touches.empty()) return;
    UITouch& t = *touches.front();
    auto keep = self();
    const bool wasTracking = tracking_;
    // Cleared before the enabled check, so a control disabled during the touch does not stay in
    // tracking.
    tracking_ = false;
    if (!enabled_) return;
    const bool inside = insideForTracking(t);
    touchInside_ = inside;
    if (wasTracking) endTrackingWithTouch(&t, event);
    // The highlight goes before the actions run, so they find the control already released.
    setHighlighted(false);
    sendActionsForControlEvents(inside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
}

void UIControl::touchesCancelled(const UITouchList&, UIEvent* event) {
    const bool wasTracking = tracking_;
    tracking_ = false;
    touchInside_ = false;
    if (!enabled_) return;
    if (wasTracking) cancelTrackingWithEvent(event);
    setHighlighted(false);
    sendActionsForControlEvents(UIControlEventTouchCancel);
}
