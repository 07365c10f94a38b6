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
//
// One request at a time per screen is said one way: the screen keeps the
// busy HUD of its change (a member, from showChangeHud or replaceChangeHud)
// and its sending methods return at once while KQChangeRunning(hud_) holds.
// A change of several steps (a read before the send, picture uploads, the
// check of a lost answer through MCChangeOutcome) runs under that one HUD
// from the tap to its outcome, so it is covered too. No flag of the screen's
// own: every answer, a stopped wait and a send that never went end the HUD,
// so nothing has to be let go by hand. (MCChangeOutcome::pending() says
// something else: that an earlier outcome is still unknown.) Only work that
// shows no busy HUD keeps a mark of its own: a Bluetooth print's job and the
// hold of its button (MCOrderPrintActions).
//
// A screen whose change goes through MCChangeOutcome::change uses none of
// this by hand: that call keeps the busy HUD, refuses a second change while
// one runs (MCChangeOutcome::running) and guards the screen's callbacks.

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
