#include "Classes/menu/MCSetMealSellOut.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCSoldOutDishes.h"

#include <algorithm>
#include <vector>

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

MCChangeOutcome::Check MCSetMealSellOut::checkSoldOut(const std::string& dishIds) {
    std::vector<std::string> wanted;
    for (std::size_t start = 0; start <= dishIds.size();) {
        const std::size_t comma = std::min(dishIds.find(',', start), dishIds.size());
        if (comma > start) wanted.push_back(dishIds.substr(start, comma - start));
        start = comma + 1;
    }
    return [wanted](MCChangeOutcome::Found found) {
        return MCDishManager::loadSoldOutList([wanted, found](const MCDishManager::Code& code,
                                                              const std::shared_ptr<MCSoldOutDishes>& list) {
                   if (code != std::optional<std::string>("00") || !list) {
                       found(MCFound::CannotTell, "");
                       return;
                   }
                   const bool all = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& id) {
                       return list->allDishJa && std::any_of(list->allDishJa->begin(), list->allDishJa->end(),
                                                             [&](const auto& d) { return d && d->dishId == id; });
                   });
                   found(all && !wanted.empty() ? MCFound::Happened : MCFound::NotFound, "");
               }) != nullptr;
    };
}

namespace {

// Sends `param` under `hud` through the outcome: a lost answer is looked up
// in the sold-out list for `checkIds`; `answered` gets every other answer.
void sendSellOut(MCChangeOutcome& outcome, const std::shared_ptr<bool>& alive, const std::shared_ptr<ProgressHud>& hud, Json param,
                 const std::string& checkIds, std::function<void()> succeeded,
                 std::function<void(const MCDishManager::Code&, const std::optional<std::string>&,
                                    const std::shared_ptr<MCInitDishesSoldOut>&)>
                     answered) {
    MCChangeOutcome::Happened happened = [succeeded](const std::shared_ptr<ProgressHud>& shown) {
        if (shown) shown->hide(true);
        if (succeeded) succeeded();
    };
    std::weak_ptr<bool> weakAlive = alive;
    // (The outcome is the screen's member: its calls die with the screen.)
    outcome.send(hud, happened, [&outcome, weakAlive, hud, param, checkIds, happened, answered]() -> MCHttpUtil::Operation {
        outcome.setCheck(MCSetMealSellOut::checkSoldOut(checkIds));
        MCDishManager::SoldOutCallback done =
            [&outcome, weakAlive, hud, happened, answered](const MCDishManager::Code& code, const std::optional<std::string>& heldDishIds,
                                                           const std::shared_ptr<MCInitDishesSoldOut>& answer) {
                if (auto a = weakAlive.lock(); a && *a && outcome.unknown(code.value_or(""), hud, happened)) return;
                if (code == std::optional<std::string>("00")) {
                    happened(hud);
                    return;
                }
                answered(code, heldDishIds, answer);
            };
        auto sent = MCDishManager::postSoldOutListParam(param, std::move(done));
        if (sent.nothingSent() && hud) hud->hide(false);
        return sent;
    });
}

} // namespace

std::shared_ptr<ProgressHud> MCSetMealSellOut::sellOut(MCChangeOutcome& outcome, const std::shared_ptr<bool>& alive, const std::string& dishIds,
                                                       const std::shared_ptr<UIView>& view, std::function<void()> succeeded,
                                                       std::function<void(const MCSetMealSellOut&)> heldBySetMeals) {
    auto hud = showChangeHud("正在保存，请稍候...", view);
    sendSellOut(outcome, alive, hud, Json{{"type", "1"}, {"dishId", dishIds}}, dishIds, std::move(succeeded),
                [hud, dishIds, heldBySetMeals = std::move(heldBySetMeals)](const MCDishManager::Code& code,
                                                                           const std::optional<std::string>& heldDishIds,
                                                                           const std::shared_ptr<MCInitDishesSoldOut>& answer) {
                    if (code != std::optional<std::string>("10")) {
                        hideWithError(hud, "沽清失败");
                        return;
                    }
                    if (hud) hud->hide(true);
                    if (heldBySetMeals) heldBySetMeals(fromAnswer(answer, heldDishIds.value_or(dishIds)));
                });
    return hud;
}

MCMenuConfirmPopup MCSetMealSellOut::question(const std::string& mealNames) {
    auto question = MCMenuConfirmPopup::make("套餐沽清", mealNames + "中包含已沽清菜品，您要将套餐也沽清吗？", "不沽清套餐", "沽清套餐");
    question.popup->setTouchHide(false); // answered by its buttons only
    return question;
}

std::shared_ptr<ProgressHud> MCSetMealSellOut::forceSellOut(MCChangeOutcome& outcome, const std::shared_ptr<bool>& alive,
                                                            const std::string& dishIds, const std::string& soldOutDishIds,
                                                            const std::shared_ptr<UIView>& view, std::function<void()> succeeded) {
    auto hud = showChangeHud("加载中，请稍候...", view);
    sendSellOut(outcome, alive, hud, Json{{"dishId", dishIds}, {"type", "1"}, {"forceUpdate", "1"}},
                soldOutDishIds.empty() ? dishIds : soldOutDishIds, std::move(succeeded),
                [hud](const MCDishManager::Code&, const std::optional<std::string>&, const std::shared_ptr<MCInitDishesSoldOut>&) {
                    hideWithError(hud, "沽清失败");
                });
    return hud;
}
