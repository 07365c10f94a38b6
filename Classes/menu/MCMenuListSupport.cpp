/*
 * Gives the menu lists their shared steps: placing a placeholder, querying the dish groups under a
 * busy HUD, turning a reply code into a placeholder status, and finding the kept outcome for a set
 * of dishes. Callbacks that may come late are wrapped with the screen's liveness token, so they do
 * not reach a screen that has ended.
 */
#include "Classes/menu/MCMenuListSupport.h"

#include "Classes/core/MCRecordOutcome.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCCommon.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "Platform/UIKit/ProgressHud.h"

#include <algorithm>

std::shared_ptr<KQLoadingHud> MCCentredListPlaceholder(UIViewController& screen, double height,
                                                       const std::string& emptyTitle, const std::string& emptyImage,
                                                       const std::shared_ptr<bool>& alive, std::function<void()> reload) {
    const CGSize size = UIScreen::mainScreen().bounds().size;
    double navHeight = 44;
    if (UINavigationController* nav = screen.navigationController()) navHeight = nav->navigationBar()->frame().size.height;
    // The navigation bar's height is taken off the centred top, with 44 standing in when there is
    // no navigation controller. On a screen 667 high with a 44 bar, a placeholder 200 high starts
    // at (667 - 200) / 2 - 44 = 189.5.
    auto hud = KQLoadingHud::listPlaceholder(
        CGRectMake(0, (size.height - height) / 2 - navHeight, size.width, height), emptyTitle,
        UIImage::imageNamed(emptyImage), &screen, KQWhileAlive(alive, [reload = std::move(reload)] { reload(); }));
    screen.view()->addSubview(hud);
    return hud;
}

// A code that is absent or matches neither value ends as Failed.
std::int64_t MCNothingListedStatus(const MCDishManager::Code& code) {
    if (code == kReplyOk) return KQHudStatus::Empty;
    if (code == std::optional<std::string>("-501")) return KQHudStatus::NoNetwork;
    return KQHudStatus::Failed;
}

void MCQueryDishGroupsUnderHud(const std::shared_ptr<UIView>& view, const std::shared_ptr<bool>& alive,
                               MCDishGroupsAnswer done) {
    // A message still showing over the window (an editor's "保存成功" as it
    // comes back here) stays the one HUD on screen: the list reloads under it.
    // The view may not be in the window yet (a screen about to appear).
    UIWindow* window = view ? view->window() : nullptr;
    std::shared_ptr<UIWindow> key = UIApplication::sharedApplication().keyWindow();
    if (!window) window = key.get();
    const auto showing = window ? ProgressHud::HUDForView(*window) : nullptr;
    // hud is null when another HUD is already showing, so each later use tests it first.
    auto hud = showing && showing->isShown() ? nullptr : showHud("正在加载，请稍候...", view);
    auto sent = MCDishManager::sharedInstance()->queryDishGroups(KQWhileAliveOrHide(
        alive, hud, [hud, done = std::move(done)](const MCDishManager::Code& code, const auto&, const auto& groups) {
            // The busy HUD goes before done runs, so whatever done shows does not meet it on
            // screen.
            if (hud) hud->hide(true);
            done(code, groups);
        }));
    // With nothing sent no answer will come to hide the HUD, so it is hidden here.
    if (sent.nothingSent() && hud) hud->hide(false);
}

std::shared_ptr<MCChangeOutcome> MCDishesOutcome(const std::vector<std::string>& dishIds) {
    // Ids that give no record key are skipped, and nullptr comes back when none is left.
    std::vector<MCRecordKey> records;
    for (const auto& id : dishIds)
        if (auto record = MCRecordKey::dish(id)) records.push_back(std::move(*record));
    if (records.empty()) return nullptr;
    return MCRecordOutcome::ofAll(records);
}

std::vector<std::string> MCSplitIds(const std::string& joined) {
    std::vector<std::string> ids;
    // For "12,,7" the commas are found at 2 and 3, then the end at 5, which gives "12" and "7";
    // the empty piece fails comma > start. The min turns npos into the text's size, so the last
    // step sets start past the end and the loop stops, where npos + 1 would wrap round to 0.
    for (std::size_t start = 0; start <= joined.size();) {
        const std::size_t comma = std::min(joined.find(',', start), joined.size());
        if (comma > start) ids.push_back(joined.substr(start, comma - start));
        start = comma + 1;
    }
    return ids;
}
