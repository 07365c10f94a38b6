#pragma once
// The answer of a request shown under a HUD: above all a request that
// creates, changes, sends or prints, under its busy HUD over the whole window
// (showChangeHud), and also a load under its own HUD. Like KQWhileAlive, the
// answer reaches the screen only while it lives; should the screen have gone
// meanwhile (its window given a new root, a load's screen left), the HUD is
// still taken down, so no answer ever leaves a HUD behind.
//
//     auto hud = showChangeHud("正在提交，请稍候...", view());
//     manager->save(param, KQWhileAliveOrHide(this, hud,
//         [hud](const auto& self, const std::string& code) { ... hud->hide(true); ... }));
//
// The owner is given as to KQWhileAlive: `this`, `self` inside a callback
// that holds it, or another object's shared pointer; or a liveness token
// (`alive_`).

#include "Classes/kits/KQWhileAlive.h"
#include "Platform/UIKit/ProgressHud.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace kq_while_alive_detail {
// What a gone owner's call does: the HUD is taken down.
inline auto hideHud(std::shared_ptr<ProgressHud> hud) {
    return [hud = std::move(hud)] {
        if (hud) hud->hide(false);
    };
}
} // namespace kq_while_alive_detail

// An object owner (see KQWhileAlive): the owner itself (`this`) or held by
// a shared pointer (`self` in a callback), held weakly from here on.
template <kq_while_alive_detail::ObjectOwner Owner, class Fn>
auto KQWhileAliveOrHide(Owner* self, std::shared_ptr<ProgressHud> hud, Fn fn) {
    return kq_while_alive_detail::guard(kq_while_alive_detail::ownerOf(self), std::move(fn),
                                        kq_while_alive_detail::hideHud(std::move(hud)));
}

template <kq_while_alive_detail::SharedOwner Owner, class Fn>
auto KQWhileAliveOrHide(const std::shared_ptr<Owner>& owner, std::shared_ptr<ProgressHud> hud, Fn fn) {
    return kq_while_alive_detail::guard(kq_while_alive_detail::ownerOf(owner), std::move(fn),
                                        kq_while_alive_detail::hideHud(std::move(hud)));
}

// A weak pointer to the owner (see KQWhileAlive).
template <class Owner = void, class Base, class Fn>
auto KQWhileAliveOrHide(std::weak_ptr<Base> weak, std::shared_ptr<ProgressHud> hud, Fn fn) {
    using O = std::conditional_t<std::is_void_v<Owner>, Base, Owner>;
    return kq_while_alive_detail::guard(kq_while_alive_detail::weakOwner<O>(std::move(weak)), std::move(fn),
                                        kq_while_alive_detail::hideHud(std::move(hud)));
}

// Liveness token (see KQWhileAlive): `fn(args...)` while the token lives and
// holds true; else the HUD is taken down.
template <class Fn>
auto KQWhileAliveOrHide(const std::shared_ptr<bool>& alive, std::shared_ptr<ProgressHud> hud, Fn fn) {
    return kq_while_alive_detail::guard(kq_while_alive_detail::TokenOwner{alive}, std::move(fn),
                                        kq_while_alive_detail::hideHud(std::move(hud)));
}

// True while the request that showed this busy HUD waits for its answer:
// every answer hides the HUD or turns it into a message, so a screen that
// keeps its change HUD needs no flag of its own to refuse a second send.
inline bool KQChangeRunning(const std::shared_ptr<ProgressHud>& hud) {
    return hud && hud->isShown() && hud->mode() != ProgressHudMode::Text;
}
