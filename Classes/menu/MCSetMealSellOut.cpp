#include "Classes/menu/MCSetMealSellOut.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishManager.h"
#include "Platform/Foundation/AnswerOnce.h"

#include <vector>

namespace {


} // namespace

MCSetMealSellOut MCSetMealSellOut::fromAnswer(const std::shared_ptr<MCInitDishesSoldOut>& answer,
                                              const std::string& soldOutDishIds) {
    std::vector<std::string> names, mealIds;
    if (answer && answer->dishes)
        for (const auto& meal : *answer->dishes) {
            if (!meal) continue;
            names.push_back(meal->dishName.value_or(""));
            mealIds.push_back(meal->dishId.value_or(""));
        }
    const std::string meals = joined(mealIds, ",");
    return {joined(names, "、"), meals.empty() ? soldOutDishIds : meals + "," + soldOutDishIds, soldOutDishIds};
}

std::shared_ptr<ProgressHud> MCSetMealSellOut::sellOut(const std::string& dishIds, const std::shared_ptr<UIView>& view, std::function<void()> succeeded,
                               std::function<void(const MCSetMealSellOut&)> heldBySetMeals) {
    auto hud = showChangeHud("正在保存，请稍候...", view);
    AnswerOnce once;
    MCDishManager::SoldOutCallback done = once.wrap(
        [hud, dishIds, succeeded = std::move(succeeded), heldBySetMeals = std::move(heldBySetMeals)](
            const MCDishManager::Code& code, const std::optional<std::string>& heldDishIds,
            const std::shared_ptr<MCInitDishesSoldOut>& answer) {
            if (code == std::optional<std::string>("00")) {
                if (hud) hud->hide(true);
                if (succeeded) succeeded();
                return;
            }
            if (code != std::optional<std::string>("10")) {
                hideWithError(hud, "沽清失败");
                return;
            }
            if (hud) hud->hide(true);
            if (heldBySetMeals) heldBySetMeals(fromAnswer(answer, heldDishIds.value_or(dishIds)));
        });
    auto op = MCDishManager::postSoldOutListParam(Json{{"type", "1"}, {"dishId", dishIds}}, std::move(done));
    if (!op && !once.came() && hud) hud->hide(false);
    return hud;
}

MCMenuConfirmPopup MCSetMealSellOut::question(const std::string& mealNames) {
    auto question = MCMenuConfirmPopup::make("套餐沽清", mealNames + "中包含已沽清菜品，您要将套餐也沽清吗？", "不沽清套餐", "沽清套餐");
    question.popup->setTouchHide(false); // answered by its buttons only
    return question;
}

std::shared_ptr<ProgressHud> MCSetMealSellOut::forceSellOut(const std::string& dishIds, const std::shared_ptr<UIView>& view,
                                    std::function<void()> succeeded) {
    auto hud = showChangeHud("加载中，请稍候...", view);
    AnswerOnce once;
    MCDishManager::SoldOutCallback done = once.wrap(
        [hud, succeeded = std::move(succeeded)](const MCDishManager::Code& code, const std::optional<std::string>&,
                                                const std::shared_ptr<MCInitDishesSoldOut>&) {
            if (code != std::optional<std::string>("00")) {
                hideWithError(hud, "沽清失败");
                return;
            }
            if (hud) hud->hide(true);
            if (succeeded) succeeded();
        });
    auto op = MCDishManager::postSoldOutListParam(Json{{"dishId", dishIds}, {"type", "1"}, {"forceUpdate", "1"}}, std::move(done));
    if (!op && !once.came() && hud) hud->hide(false);
    return hud;
}
