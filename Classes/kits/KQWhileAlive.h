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
// When the owner has gone, a callback that returns a value returns its
// default (false, 0, empty).

#include <memory>
#include <type_traits>
#include <utility>

namespace kq_while_alive_detail {
template <class R>
R skipped() {
    if constexpr (!std::is_void_v<R>) return R{};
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
        const std::shared_ptr<O> owner = std::static_pointer_cast<O>(weak.lock());
        if (!owner) return kq_while_alive_detail::skipped<R>();
        return held.fn(owner, std::forward<decltype(args)>(args)...);
    };
}

// The owner itself, held weakly from here on (`self` must already be owned
// by a shared pointer, else the callback never runs).
template <class Owner, class Fn>
    requires requires(Owner* self) { self->weak_from_this(); }
auto KQWhileAlive(Owner* self, Fn fn) {
    return KQWhileAlive<Owner>(self->weak_from_this(), std::move(fn));
}

// Liveness token: `fn(args...)` while the token lives and holds true.
template <class Fn>
auto KQWhileAlive(const std::shared_ptr<bool>& alive, Fn fn) {
    return [weakAlive = std::weak_ptr<bool>(alive), held = kq_while_alive_detail::Held<Fn>{std::move(fn)}](
               auto&&... args) -> std::invoke_result_t<Fn&, decltype(args)...> {
        using R = std::invoke_result_t<Fn&, decltype(args)...>;
        const std::shared_ptr<bool> token = weakAlive.lock();
        if (!token || !*token) return kq_while_alive_detail::skipped<R>();
        return held.fn(std::forward<decltype(args)>(args)...);
    };
}

// A liveness token already held weakly (as a callback that checked it holds it).
template <class Fn>
auto KQWhileAlive(const std::weak_ptr<bool>& alive, Fn fn) {
    return KQWhileAlive(alive.lock(), std::move(fn));
}
