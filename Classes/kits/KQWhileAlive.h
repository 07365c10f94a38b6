#pragma once
// Callbacks that run only while their owner lives. A request's answer, a
// timer or a button's action often outlives the screen that asked for it;
// wrapping the callback here drops the call once the screen has gone.
//
// Two kinds of owner:
// - a weak pointer to the owner: the callback gets the locked owner first,
//   then the call's own arguments;
//       KQWhileAlive<MCSetMealVC>(weak_from_this(), [](const auto& self) { self->reload(); })
// - a liveness token (a `std::shared_ptr<bool>` the owner holds, set to false
//   when it ends): the callback gets the call's arguments only;
//       KQWhileAlive(alive_, [this](const Code& code) { answered(code); })
//
// A callback wrapped here returns nothing: a call dropped because its owner
// has gone could only return a made-up value, so a callback that returns
// one is refused at compile time; such a callback names its answer for a
// gone owner with KQWhileAliveOr(owner, fallback, fn).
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

template <class O, class Base>
WeakOwner<O, Base> weakOwner(std::weak_ptr<Base> weak) {
    return {std::move(weak)};
}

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

} // namespace kq_while_alive_detail

// Weak owner: `fn(const std::shared_ptr<Owner>&, args...)`. `weak` may point
// at a base of Owner (as `weak_from_this()` of a screen does); Owner is then
// named, else it is the pointer's own type.
template <class Owner = void, class Base, class Fn>
    requires(!std::is_same_v<std::remove_cv_t<Base>, bool>) // a liveness token is no owner
auto KQWhileAlive(std::weak_ptr<Base> weak, Fn fn) {
    using O = std::conditional_t<std::is_void_v<Owner>, Base, Owner>;
    return kq_while_alive_detail::guard(kq_while_alive_detail::weakOwner<O>(std::move(weak)), std::move(fn),
                                        kq_while_alive_detail::nothing);
}

// The owner itself, held weakly from here on. `self` must already be owned
// by a shared pointer (not in its constructor): a callback made before that
// could never run, which the assertion refuses.
template <class Owner, class Fn>
    requires requires(Owner* self) { self->weak_from_this(); }
auto KQWhileAlive(Owner* self, Fn fn) {
    assert(!self->weak_from_this().expired() && "KQWhileAlive(this, ...) before a shared pointer owns the object");
    return KQWhileAlive<Owner>(self->weak_from_this(), std::move(fn));
}

// A weak owner's callback that returns a value: `fallback` when the owner
// has gone.
template <class Owner = void, class Base, class R, class Fn>
auto KQWhileAliveOr(std::weak_ptr<Base> weak, R fallback, Fn fn) {
    using O = std::conditional_t<std::is_void_v<Owner>, Base, Owner>;
    return kq_while_alive_detail::guard(kq_while_alive_detail::weakOwner<O>(std::move(weak)), std::move(fn),
                                        [fallback = std::move(fallback)]() -> R { return fallback; });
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
