#pragma once
// HUD shortcuts: short text messages, the busy HUD of a running request, and
// turning a busy HUD into the failure's message.

#include "Platform/UIKit/ProgressHud.h"

#include <memory>
#include <string>

// A text-only HUD (margin 10) in the view, hidden (animated) after `time`
// seconds and removed. A nil view shows nothing.
void showTextHud(const std::string& text, const std::shared_ptr<UIView>& view, double time);
// A busy HUD with the text, removed from the view when hidden; the caller
// keeps it while the request runs. nil for a nil view.
std::shared_ptr<ProgressHud> showHud(const std::string& text, const std::shared_ptr<UIView>& inVuew);
// The busy HUD of a screen's request, kept in `slot` (the one returned): a busy
// HUD still up in the slot from an earlier request is taken down first, so a
// second request never leaves the first one's HUD over the screen for good
// (a message already showing there hides itself as before).
std::shared_ptr<ProgressHud> replaceHud(std::shared_ptr<ProgressHud>& slot, const std::string& text,
                                        const std::shared_ptr<UIView>& inView);
// The busy HUD of a request that creates, changes, sends or prints. It
// covers the whole window the view is in (navigation and tab bars included),
// ends any editing, and takes every touch until it hides, so nothing on the
// screen acts and the screen cannot be left while the request runs: its
// outcome (hideWithError on this HUD, or the screen's own message) always
// shows on the screen that sent it. Without a window, it covers the view.
// nil for a nil view.
std::shared_ptr<ProgressHud> showChangeHud(const std::string& text, const std::shared_ptr<UIView>& view);
// replaceHud for a change request's HUD (as showChangeHud).
std::shared_ptr<ProgressHud> replaceChangeHud(std::shared_ptr<ProgressHud>& slot, const std::string& text,
                                              const std::shared_ptr<UIView>& view);
// The HUD turns into a text-only message, hidden after `seconds`.
void hideWithError(ProgressHud& hud, const std::string& text, double seconds = 1.5);
inline void hideWithError(const std::shared_ptr<ProgressHud>& hud, const std::string& text, double seconds = 1.5) {
    if (hud) hideWithError(*hud, text, seconds);
}
