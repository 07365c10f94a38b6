/*
 * Puts a HUD over a view, either as a text that times itself out or as a busy sign the caller
 * holds until its work ends. Busy HUDs are made by showHud: replaceHud first clears what its slot
 * holds, and the change variants first exchange the view for its window. hideWithError ends a busy
 * HUD by turning the same object into a timed text.
 */
#include "Classes/kits/ProgressHud+LHHud.h"

#include "Platform/UIKit/UIWindow.h"

void showTextHud(const std::string& text, const std::shared_ptr<UIView>& view, double time) {
    if (!view) return;
    auto hud = ProgressHud::hudForView(*view);
    hud->setMode(ProgressHudMode::Text);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->removeFromSuperViewOnHide = true;
    view->addSubview(hud);
    hud->show(true);
    hud->hide(true, time);
}

std::shared_ptr<ProgressHud> showHud(const std::string& text, const std::shared_ptr<UIView>& inVuew) {
    if (!inVuew) return nullptr;
    auto hud = ProgressHud::hudForView(*inVuew);
    hud->setLabelText(text);
    hud->removeFromSuperViewOnHide = true;
    inVuew->addSubview(hud);
    hud->show(true);
    return hud;
}

namespace {
// The window a change request's HUD covers: the view's window, else the view.
std::shared_ptr<UIView> changeHudHost(const std::shared_ptr<UIView>& view) {
    if (!view) return nullptr;
    std::shared_ptr<UIView> host = view;
    // The window comes as a raw pointer; self() supplies the shared owner that the return type
    // needs.
    if (UIView* window = view->window())
        if (auto w = window->self()) host = w;
    host->endEditing(true);
    return host;
}
} // namespace

std::shared_ptr<ProgressHud> showChangeHud(const std::string& text, const std::shared_ptr<UIView>& view) {
    return showHud(text, changeHudHost(view));
}

std::shared_ptr<ProgressHud> replaceChangeHud(std::shared_ptr<ProgressHud>& slot, const std::string& text,
                                              const std::shared_ptr<UIView>& view) {
    // The host is worked out before replaceHud runs, so editing ends before the earlier HUD goes.
    return replaceHud(slot, text, changeHudHost(view));
}

std::shared_ptr<ProgressHud> replaceHud(std::shared_ptr<ProgressHud>& slot, const std::string& text,
                                        const std::shared_ptr<UIView>& inView) {
    // A message (text mode) hides itself; a busy HUD waits for an answer
    // that now goes to the new one.
    if (auto earlier = std::move(slot); earlier && earlier->mode() != ProgressHudMode::Text) {
        earlier->removeFromSuperViewOnHide = true;
        // Hidden without animation, so the old HUD does not fade out underneath the new one.
        earlier->hide(false);
    }
    // The move above emptied the slot; with a nil view it stays nil, though the earlier busy HUD
    // is already down.
    slot = showHud(text, inView);
    return slot;
}

void hideWithError(ProgressHud& hud, const std::string& text, double seconds) {
    hud.setMode(ProgressHudMode::Text);
    hud.setLabelText(text);
    hud.hide(true, seconds);
}
