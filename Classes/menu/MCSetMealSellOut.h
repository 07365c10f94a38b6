#pragma once
// Selling out dishes that set meals hold: the server refuses the plain
// sell-out with "10" and names those set meals; the screen then asks
// "套餐沽清" whether the set meals go as well and, on "沽清套餐", sells out the
// set meals with the dishes (forceUpdate).
//
// A sell-out is a change of its dishes' records (MCDishesOutcome), sent by
// the screen (MCChangeOutcome::change): one at a time, and one whose answer
// is lost is looked up in the sold-out list:
// every dish listed, it was made and `succeeded` runs once; otherwise 未查到,
// and the next tap looks again before it sends.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCInitDishesSoldOut.h"
#include "Classes/menu/MCMenuConfirmPopup.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>
#include <string>

struct MCSetMealSellOut {
    // The set meals' names joined by "、", for the question.
    std::string mealNames;
    // The set meals' ids, then the dishes' ids, joined by ",".
    std::string dishIds;
    // The dishes' ids alone.
    std::string soldOutDishIds;

    // From the refusal of the sell-out of the dishes.
    static MCSetMealSellOut fromAnswer(const std::shared_ptr<MCInitDishesSoldOut>& answer, const std::string& soldOutDishIds);
    // Sells out the dishes under a "正在保存，请稍候..." HUD over the screen's
    // window (false when nothing starts: a change of the outcome is under
    // way): success calls succeeded; a refusal because set meals hold some of them
    // ("10") hands heldBySetMeals what the question needs (the ids the reply
    // gives back, else the ones sent); another refusal says "沽清失败".
    static bool sellOut(MCChangeOutcome& outcome, UIViewController& screen, const std::string& dishIds,
                        std::function<void()> succeeded, std::function<void(const MCSetMealSellOut&)> heldBySetMeals);
    // The question about the set meals of the names: "沽清套餐" on the left,
    // "不沽清套餐" on the right; a tap beside it does not close it.
    static MCMenuConfirmPopup question(const std::string& mealNames);
    // Sells out the ids with forceUpdate under a "加载中，请稍候..." HUD over
    // the screen's window (false when nothing starts); a refusal says "沽清失败", success calls
    // succeeded. `soldOutDishIds`: the dishes among them, which the sold-out
    // list shows once the change was made.
    static bool forceSellOut(MCChangeOutcome& outcome, UIViewController& screen, const std::string& dishIds,
                             const std::string& soldOutDishIds, std::function<void()> succeeded);
    // The sold-out list tells whether the dishes of `dishIds` were sold out:
    // every one is listed.
    static MCChangeOutcome::Check checkSoldOut(const std::string& dishIds);
};
