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

#include <cassert>
#include <memory>
#include <type_traits>
#include <utility>

namespace kq_while_alive_detail {
template <class R>
constexpr void refuseValue() {
    static_assert(std::is_void_v<R>,
                  "KQWhileAlive drops the call when the owner has gone and has no value to return then: "
                  "use KQWhileAliveOr(owner, fallback, fn)");
}
// The wrapped callback, callable through a const wrapper even when it keeps
// state of its own (a mutable lambda).
template <class Fn>
struct Held {
    mutable Fn fn;
};
} // namespace kq_while_alive_detail

// Weak owner: `fn(const std::shared_ptr<Owner>&, args...)`. `weak` may point
// at a base of Owner (as `weak_from_this()` of a screen does); Owner is then
// named, else it is the pointer's own type.
template <class Owner = void, class Base, class Fn>
    requires(!std::is_same_v<std::remove_cv_t<Base>, bool>) // a liveness token is no owner
auto KQWhileAlive(std::weak_ptr<Base> weak, Fn fn) {
    using O = std::conditional_t<std::is_void_v<Owner>, Base, Owner>;
    return [weak = std::move(weak), held = kq_while_alive_detail::Held<Fn>{std::move(fn)}](auto&&... args)
               -> std::invoke_result_t<Fn&, const std::shared_ptr<O>&, decltype(args)...> {
        using R = std::invoke_result_t<Fn&, const std::shared_ptr<O>&, decltype(args)...>;
        kq_while_alive_detail::refuseValue<R>();
        const std::shared_ptr<O> owner = std::static_pointer_cast<O>(weak.lock());
        if (!owner) return;
        held.fn(owner, std::forward<decltype(args)>(args)...);
    };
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
    return [weak = std::move(weak), fallback = std::move(fallback),
            held = kq_while_alive_detail::Held<Fn>{std::move(fn)}](auto&&... args) -> R {
        const std::shared_ptr<O> owner = std::static_pointer_cast<O>(weak.lock());
        if (!owner) return fallback;
        return held.fn(owner, std::forward<decltype(args)>(args)...);
    };
}

// Liveness token: `fn(args...)` while the token lives and holds true.
template <class Fn>
auto KQWhileAlive(const std::shared_ptr<bool>& alive, Fn fn) {
    return [weakAlive = std::weak_ptr<bool>(alive), held = kq_while_alive_detail::Held<Fn>{std::move(fn)}](
               auto&&... args) -> std::invoke_result_t<Fn&, decltype(args)...> {
        using R = std::invoke_result_t<Fn&, decltype(args)...>;
        kq_while_alive_detail::refuseValue<R>();
        const std::shared_ptr<bool> token = weakAlive.lock();
        if (!token || !*token) return;
        held.fn(std::forward<decltype(args)>(args)...);
    };
}

// A liveness token already held weakly (as a callback that checked it holds it).
template <class Fn>
auto KQWhileAlive(const std::weak_ptr<bool>& alive, Fn fn) {
    return KQWhileAlive(alive.lock(), std::move(fn));
}
