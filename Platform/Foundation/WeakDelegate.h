#pragma once
// A delegate or data source held weakly: once the object is gone it is never
// called again (get() gives nullptr).
//
// Set it from a std::weak_ptr (or a shared_ptr), or from a plain pointer. A
// plain pointer whose static type reaches std::enable_shared_from_this, to an
// object already owned by a shared_ptr, is held weakly as well. Any other
// plain pointer (an object that is not owned by a shared_ptr yet, as in its
// own constructor, or whose type is only the delegate interface) is held
// unowned: that form is for an object that owns the holder's object and so
// outlives it.

#include <memory>
#include <type_traits>

template <class T>
class WeakDelegate {
public:
    WeakDelegate() = default;

    void set(std::weak_ptr<T> d) {
        weak_ = std::move(d);
        unowned_ = nullptr;
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    void set(const std::shared_ptr<U>& d) {
        set(std::weak_ptr<T>(d));
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    void set(U* d) {
        weak_.reset();
        unowned_ = nullptr;
        if (!d) return;
        if constexpr (requires { d->weak_from_this(); }) {
            if (auto owner = d->weak_from_this().lock()) {
                // Shares the owner's control block; points at the interface.
                weak_ = std::shared_ptr<T>(owner, static_cast<T*>(d));
                return;
            }
        }
        unowned_ = d;
    }
    void reset() {
        weak_.reset();
        unowned_ = nullptr;
    }

    // The delegate, or nullptr when none was set or it is gone.
    T* get() const { return unowned_ ? unowned_ : weak_.lock().get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::weak_ptr<T> weak_;
    T* unowned_ = nullptr;
};
