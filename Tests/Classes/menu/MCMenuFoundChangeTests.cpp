// A dish change found made late while the editor holds a newer form: the
// dish list below the editor is brought to what the server holds when it
// shows again, so an editor opened from it starts from the server's dish
// and its 保存 never puts the older name back.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCDishSingleChooseVC.h"
#include "Classes/menu/MCEditDishVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Tests/Classes/menu/DishEditorScreenFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"

#include <algorithm>

namespace {

constexpr const char* kFoundChangeUpdate = "/order/updateDish.action";

class MenuFoundChangeTest : public DishEditorScreenTest {
protected:
    void SetUp() override {
        DishEditorScreenTest::SetUp();
        MCEditDishVC::registerStoryboard();
    }
    static std::shared_ptr<MCMerchantMenuDish> listed(const MCDishSingleChooseVC& list, const std::string& name) {
        for (const auto& d : list.adapter()->allDishes())
            if (d && d->dishName() == name) return d;
        return nullptr;
    }
    static long shown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::count(texts.begin(), texts.end(), text);
    }
};

// 请选择菜品 → 荔枝肉: renamed 荔枝肉王, the save held, 不再等待, 未查到; the
// price changed to 45 and another screen opened over the editor while the
// server renames the dish late. Shown again, the editor finds the rename
// (上次提交已保存) and keeps 45; the person leaves it unsaved. The list
// reloads as it shows and lists 荔枝肉王; the editor opened from it reads
// 荔枝肉王, and its 保存 keeps that name on the server.
TEST_F(MenuFoundChangeTest, TheListBelowAnEditorReloadsAfterALateRenameAndItsNextEditorKeepsTheName) {
    auto list = std::make_shared<MCDishSingleChooseVC>();
    push(list);
    auto dish = listed(*list, "荔枝肉");
    ASSERT_TRUE(dish);
    const std::string id = dish->dishId.value_or("");
    list->toUpdateDish(dish);
    settle();
    auto editor = std::dynamic_pointer_cast<MCEditDishVC>(nav->topViewController());
    ASSERT_TRUE(editor);
    typeInto(*header(*editor).dishNameEditor(), "荔枝肉王");
    sim->overridePath(kFoundChangeUpdate, {{"delayMs", 600000}, {"times", 1}});
    tapRightBarButton();
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kFoundChangeUpdate).size() == 1; }));
    unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
    unknownoutcome::settle();
    ASSERT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
    typeInto(*header(*editor).dishPriceEditor(), "45");

    push(std::make_shared<MCBaseVC>());
    unknownoutcome::releaseUntilActed(*sim, [&] { return dishNamed(reloadMenu(), "荔枝肉王") != nullptr; });
    nav->popViewControllerAnimated(false); // the editor shows again and finds the rename
    settle();
    ASSERT_EQ(nav->topViewController(), editor);
    EXPECT_EQ(shown(MCChangeOutcome::kEarlierSaved), 1);
    EXPECT_TRUE(posts.empty()) << "nothing was saved from this form";

    nav->popViewControllerAnimated(true); // left unsaved
    settle();
    unknownoutcome::settle();
    ASSERT_EQ(nav->topViewController(), list);
    EXPECT_FALSE(listed(*list, "荔枝肉")) << "the list shows what the server holds";
    auto renamed = listed(*list, "荔枝肉王");
    ASSERT_TRUE(renamed);
    list->toUpdateDish(renamed);
    settle();
    auto again = std::dynamic_pointer_cast<MCEditDishVC>(nav->topViewController());
    ASSERT_TRUE(again);
    EXPECT_EQ(header(*again).dishNameEditor()->textField()->text(), "荔枝肉王");
    typeInto(*header(*again).dishPriceEditor(), "46");
    tapRightBarButton();
    unknownoutcome::settle();
    EXPECT_EQ(shown("更新菜品成功"), 1);
    const auto stored = dishNamed(reloadMenu(), "荔枝肉王");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->dishId, id);
    EXPECT_EQ(stored->dishPrice->longLongValue(), 4600);
    EXPECT_FALSE(dishNamed(reloadMenu(), "荔枝肉"));
}

} // namespace
