/*
 * Holds the process-wide first responder and passes touches on to the next responder by default.
 * Taking the role first asks the present holder to give it up, and a refusal leaves everything as
 * it was.
 */
#include "Platform/UIKit/UIResponder.h"

namespace {
UIResponder* g_first = nullptr;
bool g_forcing = false;
} // namespace

bool UIResponder::isForcingResign() { return g_forcing; }
void UIResponder::setForcingResign(bool forcing) { g_forcing = forcing; }

UIResponder::~UIResponder() {
    // The pointer owns nothing, so a dying holder must clear it.
    if (g_first == this) g_first = nullptr;
}

bool UIResponder::becomeFirstResponder() {
    if (g_first == this) return true;
    if (!canBecomeFirstResponder()) return false;
    // In the base method the old holder's change call comes before the new holder's.
    if (g_first && !g_first->resignFirstResponder()) return false;
    g_first = this;
    firstResponderDidChange(true);
    return true;
}

bool UIResponder::resignFirstResponder() {
    if (g_first != this) return true;
    if (!g_forcing && !canResignFirstResponder()) return false;
    // Cleared before the hook runs, so isFirstResponder() is already false inside it.
    g_first = nullptr;
    firstResponderDidChange(false);
    return true;
}

bool UIResponder::isFirstResponder() const { return g_first == this; }
UIResponder* UIResponder::currentFirstResponder() { return g_first; }
void UIResponder::resetFirstResponderForTesting() {
    g_first = nullptr;
    g_forcing = false;
}

void UIResponder::touchesBegan(const UITouchList& t, UIEvent* e) {
    if (auto* n = nextResponder()) n->touchesBegan(t, e);
}
void UIResponder::touchesMoved(const UITouchList& t, UIEvent* e) {
    if (auto* n = nextResponder()) n->touchesMoved(t, e);
}
void UIResponder::touchesEnded(const UITouchList& t, UIEvent* e) {
    if (auto* n = nextResponder()) n->touchesEnded(t, e);
}
void UIResponder::touchesCancelled(const UITouchList& t, UIEvent* e) {
    if (auto* n = nextResponder()) n->touchesCancelled(t, e);
}
