#include "Classes/menu/MCMenuListSupport.h"

#include "Classes/kits/MCCommon.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"

std::shared_ptr<KQLoadingHud> MCCentredListPlaceholder(UIViewController& screen, double height,
                                                       const std::string& emptyTitle, const std::string& emptyImage,
                                                       const std::shared_ptr<bool>& alive, std::function<void()> reload) {
    const CGSize size = UIScreen::mainScreen().bounds().size;
    double navHeight = 44;
    if (UINavigationController* nav = screen.navigationController()) navHeight = nav->navigationBar()->frame().size.height;
    std::weak_ptr<bool> weakAlive = alive;
    auto hud = KQLoadingHud::listPlaceholder(
        CGRectMake(0, (size.height - height) / 2 - navHeight, size.width, height), emptyTitle,
        UIImage::imageNamed(emptyImage), &screen, [weakAlive, reload = std::move(reload)] {
            if (weakAlive.lock()) reload();
        });
    screen.view()->addSubview(hud);
    return hud;
}

std::int64_t MCNothingListedStatus(const MCDishManager::Code& code) {
    if (code == kReplyOk) return KQHudStatus::Empty;
    if (code == std::optional<std::string>("-501")) return KQHudStatus::NoNetwork;
    return KQHudStatus::Failed;
}

void MCQueryDishGroupsUnderHud(const std::shared_ptr<UIView>& view, const std::shared_ptr<bool>& alive,
                               MCDishGroupsAnswer done) {
    auto hud = showHud("正在加载，请稍候...", view);
    std::weak_ptr<bool> weakAlive = alive;
    auto replied = std::make_shared<bool>(false);
    auto op = MCDishManager::sharedInstance()->queryDishGroups(
        [weakAlive, hud, replied, done = std::move(done)](const MCDishManager::Code& code, const auto&,
                                                          const auto& groups) {
            *replied = true;
            if (hud) hud->hide(true);
            if (!weakAlive.lock()) return;
            done(code, groups);
        });
    if (!op && !*replied && hud) hud->hide(false);
}
