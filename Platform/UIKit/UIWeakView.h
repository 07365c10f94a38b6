#pragma once
#include <memory>

class UIView;

// A plain pointer to a view that knows whether the view still lives: it
// holds the view's lifetime token (UIView::lifetime()), so a new view made
// at a destroyed view's address is never taken for the old one. For deferred
// calls (timers, animations, a control's action set up in a constructor,
// before any shared pointer owns the view) that must not keep the view alive.
template <class T>
class UIWeakView {
public:
    UIWeakView() = default;
    explicit UIWeakView(T* view) : view_(view), life_(view ? view->lifetime() : std::weak_ptr<const void>()) {}
    // The view while it lives, else nullptr.
    T* get() const { return life_.expired() ? nullptr : view_; }
    explicit operator bool() const { return get() != nullptr; }
    // Whether this refers to that very view, and it still lives.
    bool refersTo(const UIView* view) const { return view_ == view && view_ && !life_.expired(); }

private:
    T* view_ = nullptr;
    std::weak_ptr<const void> life_;
};
