/*
 * Builds the menu placeholder, adds it to the given view and returns it, so the caller can drive
 * the very hud that the view shows.
 */
#include "Classes/ordering/MCMenuLoadHud.h"

#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"

std::shared_ptr<KQLoadingHud> MCAddMenuLoadHud(UIView& view, const void* target, std::function<void()> reload) {
    auto hud = std::make_shared<KQLoadingHud>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 200));
    hud->setTextTile(std::string(kMCEmptyMenuText), std::string(), nullptr, nullptr, UIImage::imageNamed("merchant_menu_empty"), 4);
    hud->addTarget(target, std::move(reload));
    view.addSubview(hud);
    return hud;
}
