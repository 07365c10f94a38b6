/*
 * Holds back work while a HUD lies on its window and runs it once the HUDs have hidden and the
 * screens have settled. KQWhenWindowFree puts an entry in one shared list, and lookAgain sorts
 * that list: it drops entries whose root has changed, hooks onto HUDs still showing, arms a timer
 * while screens move, and runs the rest. It is called again by a HUD's completion or by that
 * timer. The state has no lock, so calls belong on the main thread.
 */
#include "Classes/kits/KQWindowWait.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Waiting {
    std::string key;
    // Both pointers are weak, so waiting work keeps neither the window nor its root alive.
    std::weak_ptr<UIWindow> window;
    std::weak_ptr<UIViewController> root; // the root it was asked under
    std::function<void()> work;
};

constexpr double kSettleStep = 0.1;
constexpr int kSettleSteps = 15;

struct State {
    std::vector<Waiting> waiting;
    // HUDs whose completion already looks again (each is chained once).
    std::vector<std::weak_ptr<ProgressHud>> chained;
    RunLoop::TaskId settleTask = 0;
    // One count for the whole list: a new request or a HUD still showing sets it back to 0 for
    // every entry.
    int settleSteps = 0;
};

State& state() {
    // Never destroyed, so a completion or timer that fires late during exit still finds it.
    static auto* s = new State();
    return *s;
}

void lookAgain();

// The HUDs lying on the window itself.
std::vector<std::shared_ptr<ProgressHud>> windowHuds(const UIWindow& window) {
    std::vector<std::shared_ptr<ProgressHud>> huds;
    for (const auto& v : window.subviews())
        if (auto hud = std::dynamic_pointer_cast<ProgressHud>(v)) huds.push_back(hud);
    return huds;
}

// When the HUD has hidden, the waiting work is looked at again.
void chainOnto(const std::shared_ptr<ProgressHud>& hud) {
    auto& chained = state().chained;
    chained.erase(std::remove_if(chained.begin(), chained.end(), [](const auto& w) { return w.expired(); }),
                  chained.end());
    for (const auto& w : chained)
        if (w.lock() == hud) return;
    chained.push_back(hud);
    // The HUD's own completion is kept and runs first; replacing it would lose what its owner
    // asked for.
    auto earlier = std::move(hud->completionBlock);
    hud->completionBlock = [earlier] {
        if (earlier) earlier();
        // After the rest of this turn: the outcome's own steps start first.
        RunLoop::main().async(lookAgain);
    };
}

bool inTransition(const UIViewController* vc) {
    if (!vc) return false;
    if (vc->isBeingPresented() || vc->isBeingDismissed()) return true;
    if (auto* nav = const_cast<UIViewController*>(vc)->asNavigationController(); nav && nav->isTransitioning())
        return true;
    for (const auto& child : vc->childViewControllers())
        if (inTransition(child.get())) return true;
    // A null controller ends the recursion, so a screen that presents nothing counts as still.
    return inTransition(vc->presentedViewController().get());
}

bool settling(const UIWindow& window) {
    return inTransition(window.rootViewController().get()) || UIView::isAnyAnimationRunning();
}

void lookAgain() {
    auto& s = state();
    // A HUD's completion can arrive while a settling timer is pending; cancelling it keeps at most
    // one timer armed.
    if (s.settleTask) RunLoop::main().cancel(s.settleTask);
    s.settleTask = 0;
    std::vector<Waiting> due;
    bool unsettled = false;
    for (auto it = s.waiting.begin(); it != s.waiting.end();) {
        auto window = it->window.lock();
        const auto root = window ? window->rootViewController() : nullptr;
        if (!window || !root || root != it->root.lock()) {
            it = s.waiting.erase(it); // the session it belonged to has ended
            continue;
        }
        const auto huds = windowHuds(*window);
        if (!huds.empty()) {
            for (const auto& hud : huds) chainOnto(hud);
            s.settleSteps = 0;
            ++it;
            continue;
        }
        // Looks at counts 0 to 14 each arm another 0.1 s timer; at count 15 the work is taken even
        // if something still moves.
        if (settling(*window) && s.settleSteps < kSettleSteps) {
            unsettled = true;
            ++it;
            continue;
        }
        due.push_back(std::move(*it));
        it = s.waiting.erase(it);
    }
    if (unsettled) {
        ++s.settleSteps;
        s.settleTask = RunLoop::main().after(kSettleStep, lookAgain);
    } else if (s.waiting.empty()) {
        s.settleSteps = 0;
    }
    // Work runs only after the loop, since it may call KQWhenWindowFree and change the list the
    // loop's iterators point into.
    for (auto& w : due)
        if (w.work) w.work();
}

} // namespace

bool KQWindowHasHud(const UIWindow& window) { return !windowHuds(window).empty(); }

void KQWhenWindowFree(const std::shared_ptr<UIWindow>& window, const std::string& key, std::function<void()> work) {
    auto& s = state();
    // Older work under the key goes first, even when the new work then runs at once, so it cannot
    // run afterwards.
    s.waiting.erase(std::remove_if(s.waiting.begin(), s.waiting.end(), [&](const Waiting& w) { return w.key == key; }),
                    s.waiting.end());
    if (!window || !KQWindowHasHud(*window)) {
        if (work) work();
        return;
    }
    s.waiting.push_back(Waiting{key, window, window->rootViewController(), std::move(work)});
    s.settleSteps = 0;
    // This first look chains onto the HUD; without it nothing would wake the entry.
    lookAgain();
}

bool KQWindowWorkWaiting(const std::string& key) {
    const auto& w = state().waiting;
    // An entry whose root has changed stays listed until the next look, so it is checked here and
    // not counted as waiting.
    return std::any_of(w.begin(), w.end(), [&](const Waiting& x) {
        const auto window = x.window.lock();
        return x.key == key && window && window->rootViewController() == x.root.lock();
    });
}

void KQWindowWaitDropAll() {
    auto& s = state();
    s.waiting.clear();
    s.chained.clear();
    if (s.settleTask) RunLoop::main().cancel(s.settleTask);
    s.settleTask = 0;
    s.settleSteps = 0;
}
