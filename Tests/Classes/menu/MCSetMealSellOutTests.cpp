// The question after a sell-out that set meals hold: the names asked about
// and the ids the forced sell-out sends (set meals first, then the dishes).

#include "Classes/menu/MCSetMealSellOut.h"

#include <gtest/gtest.h>

namespace {

// A test row for one set meal of the refused sell-out. Id and name are each optional, like the
// fields they are copied to, and a table can also put std::nullopt in place of the whole Meal.
struct Meal {
    std::optional<std::string> id;
    std::optional<std::string> name;
};

// Keeps three inputs apart: std::nullopt returns before `dishes` is assigned, an empty vector
// assigns an empty list, and a std::nullopt element becomes a null pointer inside the list.
std::shared_ptr<MCInitDishesSoldOut> answerWith(const std::optional<std::vector<std::optional<Meal>>>& meals) {
    auto answer = std::make_shared<MCInitDishesSoldOut>();
    answer->returnCode = "10";
    if (!meals) return answer;
    std::vector<std::shared_ptr<MCInitDishesSoldOutDishes>> list;
    for (const auto& m : *meals) {
        if (!m) {
            list.push_back(nullptr);
            continue;
        }
        auto entry = std::make_shared<MCInitDishesSoldOutDishes>();
        entry->dishId = m->id;
        entry->dishName = m->name;
        list.push_back(entry);
    }
    answer->dishes = list;
    return answer;
}

TEST(MCSetMealSellOutTest, NamesAndIdsFromTheRefusal) {
    struct Case {
        const char* what;
        std::optional<std::vector<std::optional<Meal>>> meals;
        std::string mealNames;
        std::string dishIds;
    };
    const std::vector<Case> cases = {
        {"two set meals, in the reply's order", std::vector<std::optional<Meal>>{Meal{"S1", "双人餐"}, Meal{"S2", "家庭餐"}},
         "双人餐、家庭餐", "S1,S2,D1,D2"},
        {"no meals listed", std::nullopt, "", "D1,D2"},
        {"an empty list", std::vector<std::optional<Meal>>{}, "", "D1,D2"},
        {"a null entry is skipped", std::vector<std::optional<Meal>>{std::nullopt, Meal{"S3", "午市套餐"}}, "午市套餐",
         "S3,D1,D2"},
    };
    for (const auto& c : cases) {
        // The second argument is the ids of the sell-out that was refused. With S1 and S2 holding
        // them, "D1,D2" becomes "S1,S2,D1,D2" in dishIds, while soldOutDishIds keeps the original
        // text.
        const auto held = MCSetMealSellOut::fromAnswer(answerWith(c.meals), "D1,D2");
        EXPECT_EQ(held.mealNames, c.mealNames) << c.what;
        EXPECT_EQ(held.dishIds, c.dishIds) << c.what;
        EXPECT_EQ(held.soldOutDishIds, "D1,D2") << c.what;
    }
    // Without any answer the ids pass through unchanged.
    EXPECT_EQ(MCSetMealSellOut::fromAnswer(nullptr, "D9").dishIds, "D9");
}

} // namespace
