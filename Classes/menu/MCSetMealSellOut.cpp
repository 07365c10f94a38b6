/*
 * Sends the sell-out of dishes, first plainly and then, if set meals stand in the way, together
 * with those set meals. Both requests run through sendSellOut, which sorts the answer: "00"
 * completes the change, an unknown outcome is left to checkSoldOut, and the rest goes to the
 * caller's own handler. For "10" sellOut packs the refusal with fromAnswer; its names are for
 * question and its two id lists for forceSellOut. The screen links these steps, as nothing here
 * opens the question by itself.
 */
#include "Classes/menu/MCSetMealSellOut.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCMenuListSupport.h"
#include "Classes/menu/MCSoldOutDishes.h"
#include "Platform/Foundation/Json.h"

#include <algorithm>
#include <vector>

// Set meals 7 and 8 that hold dishes "3,4" give dishIds "7,8,3,4" and soldOutDishIds "3,4".
// Without an answer or its list the names stay empty and both id texts are the dishes alone.
MCSetMealSellOut MCSetMealSellOut::fromAnswer(const std::shared_ptr<MCInitDishesSoldOut>& answer,
                                              const std::string& soldOutDishIds) {
    std::vector<std::string> names, mealIds;
    if (answer && answer->dishes)
        for (const auto& meal : *answer->dishes) {
            if (!meal) continue;
            names.push_back(meal->dishName.value_or(""));
            mealIds.push_back(meal->dishId.value_or(""));
        }
    // The test for empty keeps a leading comma out of the ids when no set meal was named.
    const std::string meals = joined(mealIds, ",");
    return {joined(names, "、"), meals.empty() ? soldOutDishIds : meals + "," + soldOutDishIds, soldOutDishIds};
}

// The ids are split once and copied into the check, which can run long after this call has
// returned. The check itself returns whether the list request could be started.
MCChangeOutcome::Check MCSetMealSellOut::checkSoldOut(const std::string& dishIds) {
    const std::vector<std::string> wanted = MCSplitIds(dishIds);
    return [wanted](MCChangeOutcome::Found found) {
        return MCDishManager::loadSoldOutList([wanted, found](const MCDishManager::Code& code,
                                                              const std::shared_ptr<MCSoldOutDishes>& list) {
                   // A failed request says nothing about the dishes, so the result is CannotTell
                   // and not NotFound.
                   if (code != std::optional<std::string>("00") || !list) {
                       found(MCFound::CannotTell, "");
                       return;
                   }
                   // One missing dish is enough to fail: with "3,4" wanted and only 3 listed the
                   // result is NotFound. An answer without allDishJa counts as listing nothing.
                   const bool all = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& id) {
                       return list->allDishJa && std::any_of(list->allDishJa->begin(), list->allDishJa->end(),
                                                             [&](const auto& d) { return d && d->dishId == id; });
                   });
                   // all_of is true for an empty range, so without the second test an empty id
                   // list would pass as sold out.
                   found(all && !wanted.empty() ? MCFound::Happened : MCFound::NotFound, "");
               }) != nullptr;
    };
}

namespace {

using Answered = std::function<void(const MCChangeOutcome::Reply&, const MCDishManager::Code&, const std::optional<std::string>&,
                                    const std::shared_ptr<MCInitDishesSoldOut>&)>;

// Sends `param` from the screen under the one change call: a lost answer is
// looked up in the sold-out list for `checkIds`; `answered` gets every answer
// but success.
bool sendSellOut(MCChangeOutcome& outcome, UIViewController& screen, const std::string& busyText, Json param,
                 const std::string& checkIds, std::function<void()> succeeded, Answered answered) {
    return outcome.change(
        screen,
        {.busyText = busyText,
         .kind = MCChangeKind::Update,
         .content = param.dump(),
         .check = MCSetMealSellOut::checkSoldOut(checkIds),
         .send = [param, answered = std::move(answered)](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCDishManager::postSoldOutListParam(
                 reply.permit(), param, [reply, answered](const MCDishManager::Code& code, const std::optional<std::string>& heldDishIds,
                                          const std::shared_ptr<MCInitDishesSoldOut>& answer) {
                     // This has to come before the code is compared: an unknown outcome would
                     // otherwise reach `answered` and be reported as a refusal.
                     if (reply.unknown(code)) return;
                     if (code == std::optional<std::string>("00"))
                         reply.happened();
                     else
                         answered(reply, code, heldDishIds, answer);
                 });
         },
         .happened =
             [succeeded = std::move(succeeded)](const MCChangeOutcome::Hud& shown) {
                 // The HUD goes first, so that `succeeded` can show something of its own or leave
                 // the screen.
                 if (shown) shown->hide(true);
                 if (succeeded) succeeded();
             }});
}

} // namespace

bool MCSetMealSellOut::sellOut(MCChangeOutcome& outcome, UIViewController& screen, const std::string& dishIds,
                               std::function<void()> succeeded, std::function<void(const MCSetMealSellOut&)> heldBySetMeals) {
    return sendSellOut(outcome, screen, "正在保存，请稍候...", Json{{"type", "1"}, {"dishId", dishIds}}, dishIds,
                       std::move(succeeded),
                       [dishIds, heldBySetMeals = std::move(heldBySetMeals)](
                           const MCChangeOutcome::Reply& reply, const MCDishManager::Code& code,
                           const std::optional<std::string>& heldDishIds, const std::shared_ptr<MCInitDishesSoldOut>& answer) {
                           // Only "10" leads to the question about set meals; other refusals end
                           // here with the message.
                           if (code != std::optional<std::string>("10")) {
                               reply.failed("沽清失败");
                               return;
                           }
                           // The refusal goes on as a question instead of through reply.failed, so
                           // the HUD is taken down by hand.
                           if (reply.hud()) reply.hud()->hide(true);
                           if (heldBySetMeals) heldBySetMeals(fromAnswer(answer, heldDishIds.value_or(dishIds)));
                       });
}

MCMenuConfirmPopup MCSetMealSellOut::question(const std::string& mealNames) {
    auto question = MCMenuConfirmPopup::make("套餐沽清", mealNames + "中包含已沽清菜品，您要将套餐也沽清吗？", "不沽清套餐", "沽清套餐");
    question.popup->setTouchHide(false); // answered by its buttons only
    return question;
}

bool MCSetMealSellOut::forceSellOut(MCChangeOutcome& outcome, UIViewController& screen, const std::string& dishIds,
                                    const std::string& soldOutDishIds, std::function<void()> succeeded) {
    // The check looks for the dishes, not for the set meals sent with them. Without separate dish
    // ids it falls back to all the ids sent, because it needs at least one id to confirm anything.
    return sendSellOut(outcome, screen, "加载中，请稍候...", Json{{"dishId", dishIds}, {"type", "1"}, {"forceUpdate", "1"}},
                       soldOutDishIds.empty() ? dishIds : soldOutDishIds, std::move(succeeded),
                       [](const MCChangeOutcome::Reply& reply, const MCDishManager::Code&, const std::optional<std::string>&,
                          const std::shared_ptr<MCInitDishesSoldOut>&) { reply.failed("沽清失败"); });
}
