#pragma once
// Callbacks that run only while their owner lives. A request's answer, a
// timer or a button's action often outlives the screen that asked for it;
// wrapping the callback here drops the call once the screen has gone.
//
// One spelling for each kind of owner:
// - an object (a screen, a view, anything with `weak_from_this`), given
//   itself and held weakly from there on; the callback gets the locked
//   owner first, then the call's own arguments:
//       KQWhileAlive(this, [](const auto& self) { self->reload(); })
//   inside a callback that already holds its owner as `self`:
//       KQWhileAlive(self, [](const auto& self, const Code& code) { ... })
//   another object held by a shared pointer:
//       KQWhileAlive(bar, [](const auto& bar) { bar->refresh(); })
//   The owner's type is the pointer's own: `this` in a member of MCSetMealVC
//   gives MCSetMealVC. A base's member whose callback needs a derived
//   class's members names the derived object: `KQWhileAlive(&derived(), ...)`
//   (a `static_cast` of `this`), or `std::static_pointer_cast` of `self`.
// - a liveness token, only for an owner that is no shared object (see the
//   end of this file): the callback gets the call's arguments only;
//       KQWhileAlive(alive_, [this](const Code& code) { answered(code); })
//
// A callback wrapped here returns nothing: a call dropped because its owner
// has gone could only return a made-up value, so a callback that returns
// one is refused at compile time; such a callback names its answer for a
// gone owner with KQWhileAliveOr(owner, fallback, fn).
//
// No weak pointer to an object owner is given. Code that holds its owner
// only weakly (a helper given a screen it does not own, a callback that runs
// either way) locks it where it makes the guard:
// `KQWhileAlive(screen_.lock(), ...)`; a pointer already gone gives a guard
// that never calls. A guard for work on another thread is made on the main
// thread before the work starts and only called back there, so the owner is
// never locked off the main thread. A guard for a request's answer is made
// before the send, not inside the closure that sends.
//
// A callback locks a weak pointer (or reads a token) by hand only where part
// of its work runs whether or not its owner lives: the request layer's own
// bookkeeping, a HUD handed in to hide, a caller or the account to tell, a
// lost answer's check (MCChangeOutcome), a table cell to make; and where what
// it holds weakly is not its owner (a popup, a subview, a row, a delegate).
//
// What a dropped call means: the reply of a load whose screen has gone is
// rightly dropped. The outcome of a request that changes data must not be:
// such a request shows its busy HUD over the whole window (showChangeHud),
// so its screen stays until the outcome arrives and the outcome is shown;
// only the end of the session (a new root) takes the screen earlier.

#include "Platform/Foundation/HeldCallback.h"

#include <cassert>
#include <memory>
#include <type_traits>
#include <utility>

namespace kq_while_alive_detail {

// What an owner kind supplies to the one body below: `lock()` for one call,
// `alive(locked)`, and how the callback is called with the locked owner.

// A weak pointer to the owner (or to a base of it): fn(owner, args...).
template <class O, class Base>
struct WeakOwner {
    std::weak_ptr<Base> weak;
    std::shared_ptr<O> lock() const { return std::static_pointer_cast<O>(weak.lock()); }
    static bool alive(const std::shared_ptr<O>& owner) { return owner != nullptr; }
    template <class Fn, class... Args>
    using Result = std::invoke_result_t<Fn&, const std::shared_ptr<O>&, Args...>;
    template <class Fn, class... Args>
    static decltype(auto) call(Fn& fn, const std::shared_ptr<O>& owner, Args&&... args) {
        return fn(owner, std::forward<Args>(args)...);
    }
};

// A liveness token, alive while it lives and holds true: fn(args...).
struct TokenOwner {
    std::weak_ptr<bool> weak;
    std::shared_ptr<bool> lock() const { return weak.lock(); }
    static bool alive(const std::shared_ptr<bool>& token) { return token && *token; }
    template <class Fn, class... Args>
    using Result = std::invoke_result_t<Fn&, Args...>;
    template <class Fn, class... Args>
    static decltype(auto) call(Fn& fn, const std::shared_ptr<bool>&, Args&&... args) {
        return fn(std::forward<Args>(args)...);
    }
};

// An owner held weakly as O, through a weak pointer to O or to a base of it.
template <class O, class Base>
WeakOwner<O, Base> weakOwner(std::weak_ptr<Base> weak) {
    return {std::move(weak)};
}

// An object owner given by shared pointer.
template <class O>
WeakOwner<O, O> ownerOf(const std::shared_ptr<O>& owner) {
    return {owner};
}

// An object owner given itself. It must already be owned by a shared
// pointer (not in its constructor): a callback made before that could never
// run, which the assertion refuses.
template <class O>
auto ownerOf(O* self) {
    assert(!self->weak_from_this().expired() && "KQWhileAlive(this, ...) before a shared pointer owns the object");
    return weakOwner<O>(self->weak_from_this());
}

// The object owners: given itself, anything with `weak_from_this`; given by
// shared pointer, anything but a `bool`, which is a token.
template <class O>
concept SharedOwner = !std::is_same_v<std::remove_cv_t<O>, bool>;
template <class O>
concept ObjectOwner = SharedOwner<O> && requires(O* o) { o->weak_from_this(); };

// The one body: `fn` with the locked owner while it is alive, else `gone()`,
// which also gives the value returned then. A `gone` that returns nothing
// has no value to give, so `fn` may return none either.
template <class Owner, class Fn, class Gone>
auto guard(Owner owner, Fn fn, Gone gone) {
    return [owner = std::move(owner), held = HeldCallback<Fn>{std::move(fn)},
            gone = std::move(gone)](auto&&... args) {
        using R = typename Owner::template Result<Fn, decltype(args)...>;
        using G = std::invoke_result_t<const Gone&>;
        static_assert(!std::is_void_v<G> || std::is_void_v<R>,
                      "KQWhileAlive drops the call when the owner has gone and has no value to return then: "
                      "use KQWhileAliveOr(owner, fallback, fn)");
        using Out = std::conditional_t<std::is_void_v<G>, void, G>;
        const auto locked = owner.lock();
        if (!Owner::alive(locked)) return static_cast<Out>(gone());
        return static_cast<Out>(Owner::call(held.fn, locked, std::forward<decltype(args)>(args)...));
    };
}

inline void nothing() {}

template <class R>
auto fallbackOf(R fallback) {
    return [fallback = std::move(fallback)]() -> R { return fallback; };
}

} // namespace kq_while_alive_detail

// The owner itself (`this`), held weakly from here on:
// `fn(const std::shared_ptr<Owner>&, args...)`.
template <kq_while_alive_detail::ObjectOwner Owner, class Fn>
auto KQWhileAlive(Owner* self, Fn fn) {
    return kq_while_alive_detail::guard(kq_while_alive_detail::ownerOf(self), std::move(fn),
                                        kq_while_alive_detail::nothing);
}

// An owner held by a shared pointer (`self` in a callback), held weakly from
// here on: `fn(const std::shared_ptr<Owner>&, args...)`.
template <kq_while_alive_detail::SharedOwner Owner, class Fn>
auto KQWhileAlive(const std::shared_ptr<Owner>& owner, Fn fn) {
    return kq_while_alive_detail::guard(kq_while_alive_detail::ownerOf(owner), std::move(fn),
                                        kq_while_alive_detail::nothing);
}

// An object owner's callback that returns a value: `fallback` when the owner
// has gone.
template <kq_while_alive_detail::ObjectOwner Owner, class R, class Fn>
auto KQWhileAliveOr(Owner* self, R fallback, Fn fn) {
    return kq_while_alive_detail::guard(kq_while_alive_detail::ownerOf(self), std::move(fn),
                                        kq_while_alive_detail::fallbackOf(std::move(fallback)));
}

template <kq_while_alive_detail::SharedOwner Owner, class R, class Fn>
auto KQWhileAliveOr(const std::shared_ptr<Owner>& owner, R fallback, Fn fn) {
    return kq_while_alive_detail::guard(kq_while_alive_detail::ownerOf(owner), std::move(fn),
                                        kq_while_alive_detail::fallbackOf(std::move(fallback)));
}

// Liveness token: `fn(args...)` while the token lives and holds true.
template <class Fn>
auto KQWhileAlive(const std::shared_ptr<bool>& alive, Fn fn) {
    return kq_while_alive_detail::guard(kq_while_alive_detail::TokenOwner{alive}, std::move(fn),
                                        kq_while_alive_detail::nothing);
}

// A liveness token already held weakly (as a callback that checked it holds it).
template <class Fn>
auto KQWhileAlive(const std::weak_ptr<bool>& alive, Fn fn) {
    return kq_while_alive_detail::guard(kq_while_alive_detail::TokenOwner{alive}, std::move(fn),
                                        kq_while_alive_detail::nothing);
}

// Which owner a guard names. A screen, a view, a cell or a manager is held by
// a shared pointer: its guards name the object itself (`this`, `self`),
// never a token, and it keeps no `alive_` of its own. A token (a
// `std::shared_ptr<bool>` the owner holds and sets to false when it ends) is
// right only where the owner is no shared object: a helper held by value in
// a screen, or a caller on the stack that ends before its callbacks could
// run. A token is not locked by hand either (no `std::weak_ptr<bool>` in a
// capture): a callback that must also run when its owner has gone keeps that
// part outside and guards only its owner's part. A screen's change of data
// needs neither: `MCChangeOutcome::change` guards its callbacks itself.
