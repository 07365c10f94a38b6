#include "Classes/menu/MCDishEditorRoute.h"

#include "Classes/kits/KQChangeRequest.h"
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

std::string MCDishSentContent(const MCMerchantMenuDish& dish) {
    Json form = MCDishManager::dishParameters(dish, "", false);
    form.erase("dishPic");
    return form.dump();
}

bool MCDishSaving::running() const { return KQChangeRunning(hud); }

void MCDishSaving::screenShown() { outcome->screenShown(); }

namespace {

// What a save sends that the menu shows back: name, price, unit,
// description, number, kind and (when sent) the dish groups, in the form the
// request sends them.
Json savedFields(const MCMerchantMenuDish& dish) {
    const Json form = MCDishManager::dishParameters(dish, "", false);
    Json fields = Json::object();
    for (const char* key : {"dishName", "price", "unit", "dishInfo", "dishNo", "dishType"})
        fields[key] = form.contains(key) ? form[key] : Json("");
    std::vector<std::string> groups;
    if (dish.groups)
        for (const auto& g : *dish.groups)
            if (g && g->idStr && !g->idStr->empty()) groups.push_back(*g->idStr);
    std::sort(groups.begin(), groups.end());
    fields["groups"] = groups;
    return fields;
}

// The stored dish holds what was sent; the groups count only when some were
// sent (a set meal saved without groups stays in the set-meal group).
bool holdsSent(const MCMerchantMenuDish& stored, const Json& sent) {
    Json found = savedFields(stored);
    if (sent["groups"].empty()) found["groups"] = sent["groups"];
    return found == sent;
}

// Finds out whether the save described by `sent` was made: a changed dish
// through its load by id, a new one by its name among the store's dishes.
MCChangeOutcome::Check checkSaved(const std::optional<std::string>& dishId, Json sent) {
    if (dishId)
        return [id = *dishId, sent](MCChangeOutcome::Found found) {
            return MCDishManager::querSetMealDetail(
                       id, [sent, found](const MCDishManager::Code& code, const std::shared_ptr<MCMerchantMenuDish>& dish) {
                           if (code != "00" || !dish) {
                               found(MCFound::CannotTell, "");
                               return;
                           }
                           found(holdsSent(*dish, sent) ? MCFound::Happened : MCFound::NotFound, "");
                       }) != nullptr;
        };
    return [sent](MCChangeOutcome::Found found) {
        return MCDishManager::sharedInstance()->queryDishGroups(
                   [sent, found](const MCDishManager::Code& code, const std::optional<MCMerchantMenuDishArray>& dishes,
                                 const auto&) {
                       if (code != "00" || !dishes) {
                           found(MCFound::CannotTell, "");
                           return;
                       }
                       const std::string name = sent["dishName"];
                       bool named = false;
                       for (const auto& d : *dishes) {
                           if (!d || d->dishName().value_or("") != name) continue;
                           if (holdsSent(*d, sent)) {
                               found(MCFound::Happened, "");
                               return;
                           }
                           named = true;
                       }
                       // A dish of that name that differs from what was sent
                       // is not told apart from one saved before.
                       if (named)
                           found(MCFound::CannotTell, "已有名为“" + name + "”的菜品，与此次保存的内容不同");
                       else
                           found(MCFound::NotFound, "");
                   }) != nullptr;
    };
}

void requestSave(const std::weak_ptr<UIViewController>& weak, const std::weak_ptr<UINavigationController>& weakNav,
                 const std::shared_ptr<MCMerchantMenuDish>& dish, const std::string& noun,
                 const std::weak_ptr<UIViewController>& popTo, const std::shared_ptr<ProgressHud>& hud,
                 const std::weak_ptr<MCChangeOutcome>& weakOutcome, const std::function<void(bool updated)>& saved,
                 const std::function<std::string()>& formNow) {
    const bool update = dish->dishId && !dish->dishId->empty();
    const std::string action = update ? "更新" : "添加";
    // An editor that has gone moves nothing.
    auto leave = KQWhileAlive(weak.lock(), [weakNav, popTo, update](const auto&) {
        auto nav = weakNav.lock();
        if (!nav) return;
        const auto target = popTo.lock();
        const auto stack = nav->viewControllers();
        if (update && target && std::find(stack.begin(), stack.end(), target) != stack.end())
            nav->popToViewController(target, true);
        else
            nav->popViewControllerAnimated(true);
    });
    // The success, once: from the answer, or from a check that found the
    // dish saved (without a HUD when the user had stopped waiting).
    MCChangeOutcome::Happened happened = [weak, leave, noun, saved, update, action](const std::shared_ptr<ProgressHud>& hud) {
        if (hud)
            hideWithError(hud, action + noun + "成功");
        else if (auto editor = weak.lock())
            showTextHud(action + noun + "成功", editor->view(), 1.5);
        if (update && saved) saved(true);
        leave();
        if (!update && saved) saved(false);
    };
    auto send = [dish, update, weakOutcome, hud, happened, noun, action, formNow]() -> MCHttpUtil::Operation {
        // The check looks for what this request sends.
        if (auto outcome = weakOutcome.lock()) {
            outcome->setCheck(checkSaved(update ? dish->dishId : std::nullopt, savedFields(*dish)));
            outcome->setSent(MCDishSentContent(*dish), formNow, dish->dishName().value_or(""),
                             update ? MCChangeKind::Update : MCChangeKind::Creation);
        }
        auto answered = [weakOutcome, hud, happened, noun, action](const MCDishManager::Code& code) {
            if (auto outcome = weakOutcome.lock(); outcome && outcome->unknown(code.value_or(""), hud, happened)) return;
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
            happened(hud);
        };
        return update ? MCDishManager::sharedInstance()->updateDish(dish, answered)
                      : MCDishManager::sharedInstance()->addNewDish(dish, answered);
    };
    if (auto outcome = weakOutcome.lock())
        outcome->send(hud, happened, send);
    else
        send();
}

} // namespace

void MCSaveEditedDish(UIViewController& editor, MCDishSaving& saving, const std::shared_ptr<MCMerchantMenuDish>& dish,
                      const std::string& noun, const MCDishPictureStore& storePicture,
                      const std::shared_ptr<UIViewController>& popTo, std::function<void(bool updated)> saved,
                      std::function<std::string()> formNow) {
    auto hud = showChangeHud("保存中，请稍后..", editor.view());
    saving.hud = hud;
    std::weak_ptr<UIViewController> weakPopTo = popTo;
    std::weak_ptr<MCChangeOutcome> weakOutcome = saving.outcome;
    // The upload's end runs whether or not the editor is still there: a
    // failure takes the HUD down, a success sends the dish.
    auto done = [weak = editor.weak_from_this(), dish, noun, weakPopTo, hud, weakOutcome,
                 saved = std::move(saved), formNow = std::move(formNow)](bool success, const std::string& path) {
        if (!success) {
            hideWithError(hud, "上传图片失败，请稍候再试...");
            return;
        }
        dish->dishPic = path;
        std::weak_ptr<UINavigationController> weakNav;
        if (auto screen = weak.lock())
            if (auto* navigation = screen->navigationController())
                weakNav = std::static_pointer_cast<UINavigationController>(navigation->shared_from_this());
        requestSave(weak, weakNav, dish, noun, weakPopTo, hud, weakOutcome, saved, formNow);
    };
    storePicture(done);
}
