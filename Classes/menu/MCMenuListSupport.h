#pragma once
// What the menu's lists share (the dish groups, a group's dishes, the
// special dishes): actions that run while their screen lives, the centred
// placeholder, the placeholder's status after a load that listed nothing,
// asking for the store's dish groups under a busy HUD, and the outcome a
// change of some dishes goes under.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/menu/MCDishManager.h"
#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A control's action that calls the screen's method while the screen lives
// (`alive` is its liveness token, let go when the screen ends).
template <class Screen, class Owner>
UIControl::Action MCWhileAlive(Screen* screen, const std::shared_ptr<bool>& alive, void (Owner::*method)()) {
    return KQWhileAlive(alive, [screen, method](UIControl&) { (screen->*method)(); });
}

// The list's placeholder, `height` high across the screen and centred on it
// below the navigation bar, added to the screen's view. Its empty status
// shows the title over the image; its retry button runs `reload` while
// `alive` lives.
std::shared_ptr<KQLoadingHud> MCCentredListPlaceholder(UIViewController& screen, double height,
                                                       const std::string& emptyTitle, const std::string& emptyImage,
                                                       const std::shared_ptr<bool>& alive, std::function<void()> reload);

// The ids of a text of ids joined with "," in their order, empty ones left
// out (a group's dishIds, the dishes a batch change sends).
std::vector<std::string> MCSplitIds(const std::string& joined);

// The outcome kept for the dishes of `dishIds` (MCRecordOutcome::ofAll): an
// off-sale, sell-out, recovery or move of any of them, from whichever screen,
// goes under it, so an earlier change of one of them still unknown is checked
// before anything is sent again. Held by the screen for the change it sends;
// nullptr when no id names a dish (nothing is sent).
std::shared_ptr<MCChangeOutcome> MCDishesOutcome(const std::vector<std::string>& dishIds);
inline std::shared_ptr<MCChangeOutcome> MCDishesOutcome(const std::string& joinedIds) {
    return MCDishesOutcome(MCSplitIds(joinedIds));
}
// The outcome is still under way (false for none).
inline bool MCChanging(const std::shared_ptr<MCChangeOutcome>& outcome) { return outcome && outcome->running(); }

// The placeholder's status after a load that has nothing to list: 4 (empty)
// when the server answered "00", 5 for "-501", else 3 (failed).
std::int64_t MCNothingListedStatus(const MCDishManager::Code& code);

// Asks for the store's dish groups under the busy HUD "正在加载，请稍候..."
// over `view` (none while a HUD shows over the window, so two never lie one
// over the other). The HUD hides with the answer, or at once when nothing
// could be sent; `done` hears the answer while `alive` lives.
using MCDishGroupsAnswer =
    std::function<void(const MCDishManager::Code& code,
                       const std::optional<std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>>& groups)>;
void MCQueryDishGroupsUnderHud(const std::shared_ptr<UIView>& view, const std::shared_ptr<bool>& alive,
                               MCDishGroupsAnswer done);
