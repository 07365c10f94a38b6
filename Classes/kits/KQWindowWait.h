#pragma once
// Work that must not cut into a request the window waits for. While a request
// that changes data runs, its busy HUD lies on the window (showChangeHud) and
// its outcome shows there on the screen that sent it; what a push alert's
// button does (open an order, send an answer) would otherwise land on top of
// that screen before its outcome, or under the screen the outcome then opens.
// Such work waits here until the window is free:
//
// - no HUD lies on the window itself (a request's busy HUD, or the message
//   it turned into), and
// - the screens' own next steps after the outcome have ended (a list sliding
//   away, a screen pushed or popped): no navigation controller of the window
//   is in a transition and no animation runs. This settling is looked at
//   every 0.1 s for at most 1.5 s, so a spinner that turns for ever somewhere
//   does not hold the work back.
//
// The wait ends when the last HUD on the window has hidden (its completion);
// no clock is watched meanwhile. Work waits for the window's root it was
// asked under: when the window gets a new root meanwhile (the session ended,
// or another began), it is dropped unrun.

#include <functional>
#include <memory>
#include <string>

class UIWindow;

// Whether a HUD lies on the window itself (busy, or its outcome's message).
bool KQWindowHasHud(const UIWindow& window);

// Runs `work` once the window is free: at once when it is (before returning),
// else later, once. `key` names what waits: a later call with the same key
// replaces the work still waiting under it (the latest tap wins). A nil
// window runs the work at once.
void KQWhenWindowFree(const std::shared_ptr<UIWindow>& window, const std::string& key, std::function<void()> work);

// Whether work waits under the key.
bool KQWindowWorkWaiting(const std::string& key);

// Drops every waiting work unrun (a new root of the window; tests).
void KQWindowWaitDropAll();
