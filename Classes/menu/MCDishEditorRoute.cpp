#include "Classes/menu/MCDishEditorRoute.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishManager.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

UIViewController::Ptr MCDishEditorForDish(const std::shared_ptr<MCMerchantMenuDish>& dish,
                                          const std::shared_ptr<UIViewController>& popTo) {
    if (!dish) return nullptr;
    auto sb = UIStoryboard::storyboardWithName(kMCDishStoryboardName);
    const bool setMeal = dish->dishType != 0;
    auto editor = sb->instantiateViewControllerWithIdentifier(setMeal ? kMCAddSetMealIdentifier : kMCEditDishIdentifier);
    if (auto* target = dynamic_cast<MCDishEditorTarget*>(editor.get())) {
        if (setMeal)
            target->setOutdishId(dish->dishId);
        else
            target->setEditDish(dish);
        target->setPopToViewController(popTo);
    }
    return editor;
}

void MCPushDishEditor(UIViewController& from, const std::shared_ptr<MCMerchantMenuDish>& dish,
                      const std::shared_ptr<UIViewController>& popTo) {
    auto editor = MCDishEditorForDish(dish, popTo);
    if (!editor) return;
    if (auto* nav = from.navigationController()) nav->pushViewController(editor, true);
}

namespace {

void requestSave(const std::weak_ptr<UIViewController>& weak, const std::weak_ptr<UINavigationController>& weakNav,
                 const std::shared_ptr<MCMerchantMenuDish>& dish, const std::string& noun,
                 const std::weak_ptr<UIViewController>& popTo, const std::shared_ptr<ProgressHud>& hud,
                 const std::function<void(bool updated)>& saved, const std::function<void()>& ended) {
    const bool update = dish->dishId && !dish->dishId->empty();
    const std::string action = update ? "更新" : "添加";
    // An editor that has gone moves nothing.
    auto leave = KQWhileAlive(weak, [weakNav, popTo, update](const auto&) {
        auto nav = weakNav.lock();
        if (!nav) return;
        const auto target = popTo.lock();
        const auto stack = nav->viewControllers();
        if (update && target && std::find(stack.begin(), stack.end(), target) != stack.end())
            nav->popToViewController(target, true);
        else
            nav->popViewControllerAnimated(true);
    });
    auto answered = [leave, noun, hud, saved, ended, update, action](const MCDishManager::Code& code) {
        if (ended) ended();
        if (code == "10") {
            hideWithError(hud, action + noun + "失败，菜品编号已存在");
            return;
        }
        if (code == "20") {
            hideWithError(hud, action + noun + "失败，菜品名称已存在");
            return;
        }
        if (code != "00") {
            hideWithError(hud, action + noun + "失败，请稍后再试");
            return;
        }
        hideWithError(hud, action + noun + "成功");
        if (update && saved) saved(true);
        leave();
        if (!update && saved) saved(false);
    };
    if (update)
        MCDishManager::sharedInstance()->updateDish(dish, answered);
    else
        MCDishManager::sharedInstance()->addNewDish(dish, answered);
}

} // namespace

void MCSaveEditedDish(UIViewController& editor, const std::shared_ptr<MCMerchantMenuDish>& dish, const std::string& noun,
                      const MCDishPictureStore& storePicture, const std::shared_ptr<UIViewController>& popTo,
                      std::function<void(bool updated)> saved, std::function<void()> ended) {
    auto hud = showChangeHud("保存中，请稍后..", editor.view());
    std::weak_ptr<UIViewController> weak = editor.weak_from_this();
    std::weak_ptr<UIViewController> weakPopTo = popTo;
    auto done = [weak, dish, noun, weakPopTo, hud, saved = std::move(saved), ended = std::move(ended)](
                    bool success, const std::string& path) {
        if (!success) {
            if (ended) ended();
            hideWithError(hud, "上传图片失败，请稍候再试...");
            return;
        }
        dish->dishPic = path;
        std::weak_ptr<UINavigationController> weakNav;
        if (auto screen = weak.lock())
            if (auto* navigation = screen->navigationController())
                weakNav = std::static_pointer_cast<UINavigationController>(navigation->shared_from_this());
        requestSave(weak, weakNav, dish, noun, weakPopTo, hud, saved, ended);
    };
    storePicture(done);
}
