#pragma once
// The answer of a request shown under a HUD: above all a request that
// creates, changes, sends or prints, under its busy HUD over the whole window
// (showChangeHud), and also a load under its own HUD. Like KQWhileAlive, the
// answer reaches the screen only while it lives; should the screen have gone
// meanwhile (its window given a new root, a load's screen left), the HUD is
// still taken down, so no answer ever leaves a HUD behind.
//
//     auto hud = showChangeHud("正在提交，请稍候...", view());
//     manager->save(param, KQWhileAliveOrHide<MCMyVC>(weak_from_this(), hud,
//         [hud](const auto& self, const std::string& code) { ... hud->hide(true); ... }));

#include "Classes/kits/KQWhileAlive.h"
#include "Platform/UIKit/ProgressHud.h"

#include <memory>
#include <type_traits>
#include <utility>

template <class Owner = void, class Base, class Fn>
auto KQWhileAliveOrHide(std::weak_ptr<Base> weak, std::shared_ptr<ProgressHud> hud, Fn fn) {
    using O = std::conditional_t<std::is_void_v<Owner>, Base, Owner>;
    return [weak = std::move(weak), hud = std::move(hud),
            held = kq_while_alive_detail::Held<Fn>{std::move(fn)}](auto&&... args)
               -> std::invoke_result_t<Fn&, const std::shared_ptr<O>&, decltype(args)...> {
        using R = std::invoke_result_t<Fn&, const std::shared_ptr<O>&, decltype(args)...>;
        kq_while_alive_detail::refuseValue<R>();
        const std::shared_ptr<O> owner = std::static_pointer_cast<O>(weak.lock());
        if (!owner) {
            if (hud) hud->hide(false);
            return;
        }
        held.fn(owner, std::forward<decltype(args)>(args)...);
    };
}

// The owner itself, held weakly from here on.
template <class Owner, class Fn>
    requires requires(Owner* self) { self->weak_from_this(); }
auto KQWhileAliveOrHide(Owner* self, std::shared_ptr<ProgressHud> hud, Fn fn) {
    assert(!self->weak_from_this().expired() && "KQWhileAliveOrHide(this, ...) before a shared pointer owns the object");
    return KQWhileAliveOrHide<Owner>(self->weak_from_this(), std::move(hud), std::move(fn));
}

// Liveness token (see KQWhileAlive): `fn(args...)` while the token lives and
// holds true; else the HUD is taken down.
template <class Fn>
auto KQWhileAliveOrHide(const std::shared_ptr<bool>& alive, std::shared_ptr<ProgressHud> hud, Fn fn) {
    return [weakAlive = std::weak_ptr<bool>(alive), hud = std::move(hud),
            held = kq_while_alive_detail::Held<Fn>{std::move(fn)}](auto&&... args)
               -> std::invoke_result_t<Fn&, decltype(args)...> {
        using R = std::invoke_result_t<Fn&, decltype(args)...>;
        kq_while_alive_detail::refuseValue<R>();
        const std::shared_ptr<bool> token = weakAlive.lock();
        if (!token || !*token) {
            if (hud) hud->hide(false);
            return;
        }
        held.fn(std::forward<decltype(args)>(args)...);
    };
}

// True while the request that showed this busy HUD waits for its answer:
// every answer hides the HUD or turns it into a message, so a screen that
// keeps its change HUD needs no flag of its own to refuse a second send.
inline bool KQChangeRunning(const std::shared_ptr<ProgressHud>& hud) {
    return hud && hud->isShown() && hud->mode() != ProgressHudMode::Text;
}
