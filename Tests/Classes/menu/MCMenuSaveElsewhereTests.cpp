// A menu save whose wait the person stopped (不再等待) and left, then made
// again from an editor opened afresh for the same dish or group: the outcome
// belongs to the dish or group, so the new editor checks the earlier save
// before it sends. Made late with the same content: the success and nothing
// sent; still held: a creation asks before it may be made twice; made late
// with other content: never shown as saved, and the fields the person did not
// touch are the server's, not the older ones the editor opened with. Real
// screens in the program's sliding navigation controller.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCAddSetMealVC.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCDishSingleChooseVC.h"
#include "Classes/menu/MCEditDishCategaryVC.h"
#include "Classes/menu/MCEditDishVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Tests/Classes/menu/DishEditorScreenFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace menu_save_elsewhere {

constexpr const char* kAddDishPath = "/order/addDish.action";
constexpr const char* kUpdateDishPath = "/order/updateDish.action";
constexpr const char* kAddGroupPath = "/groupManage/addDishGroup.action";
constexpr const char* kRenameGroupPath = "/groupManage/renameDishGroup.action";

// What the server has done with the first save when the second editor saves.
enum class First { Held, MadeLate };

class MenuSaveElsewhereTest : public DishEditorScreenTest {
protected:
    void SetUp() override {
        DishEditorScreenTest::SetUp();
        MCEditDishVC::registerStoryboard();
        MCAddSetMealVC::registerStoryboard();
        ProgressHud::resetLogForTesting();
    }
    static long shown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::count(texts.begin(), texts.end(), text);
    }
    // HUDs that said `text` at some point, alone or first of their lines.
    static long saidFirst(const std::string& text) {
        const auto& log = ProgressHud::log();
        return std::count_if(log.begin(), log.end(), [&](const auto& entry) {
            return std::any_of(entry->texts.begin(), entry->texts.end(),
                               [&](const std::string& said) { return said.rfind(text, 0) == 0; });
        });
    }
    static std::size_t sentTo(const char* path) { return sim->requestsTo(path).size(); }
    // The store as the simulator starts it, signed in, nothing sent or said yet.
    void freshStore() {
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        posts.clear();
    }

    // 保存 held by the server, 不再等待 after 10 s, the check's message (`said`),
    // then back one screen.
    void stopWaitingAndLeave(const char* path, const std::string& said) {
        sim->overridePath(path, {{"delayMs", 600000}, {"times", 1}});
        tapRightBarButton();
        ASSERT_TRUE(testenv::runUntil([&] { return sentTo(path) == 1; }));
        unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
        unknownoutcome::settle();
        ASSERT_EQ(shown(said), 1);
        nav->popViewControllerAnimated(true);
        settle();
    }
    // 保存 again: the check, a correction it sends (after the earlier save's
    // message), the answer and the messages.
    void saveAgain() {
        tapRightBarButton();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds);
        unknownoutcome::settle();
        settle();
    }
    // The question asked before a creation that may still arrive is sent
    // again, answered with `button`.
    void answerQuestion(const char* button) {
        ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion))
            << ::testing::PrintToString(uitest::visibleTexts(*window));
        UIButton* tapped = uitest::findButtonWithTitle(*window, button);
        ASSERT_TRUE(tapped);
        uitest::tap(*tapped);
        settle();
        EXPECT_FALSE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion));
    }

    // The first save, still held when 取消 kept the form, made now: one of
    // `made` (dishes or groups of the name) and nothing sent again; the form
    // closed.
    void firstMadeOnceAndClose(const char* path, const std::function<long()>& made) {
        unknownoutcome::releaseUntilActed(*sim, [&] { return made() == 1; });
        EXPECT_EQ(sentTo(path), 1u);
        EXPECT_EQ(made(), 1);
        nav->popViewControllerAnimated(false);
        settle();
        sim->clearOverride(path);
    }

    static std::shared_ptr<MCMerchantMenuDish> listed(const MCDishSingleChooseVC& list, const std::string& name) {
        for (const auto& d : list.adapter()->allDishes())
            if (d && d->dishName() == name) return d;
        return nullptr;
    }
    std::shared_ptr<MCEditDishVC> editorFromList(MCDishSingleChooseVC& list, const std::string& name) {
        auto dish = listed(list, name);
        EXPECT_TRUE(dish) << name;
        if (!dish) return nullptr;
        list.toUpdateDish(dish);
        settle();
        return std::dynamic_pointer_cast<MCEditDishVC>(nav->topViewController());
    }
    static long groupsNamed(const std::string& name) {
        const auto menu = reloadMenu();
        return menu.groups ? std::count_if(menu.groups->begin(), menu.groups->end(),
                                           [&](const auto& g) { return g->dishGroupName == name; })
                           : 0;
    }
    std::shared_ptr<MCEditDishCategaryVC> groupEditor(const std::shared_ptr<MCDishCategoryGroupInfo>& group,
                                                      const std::string& name) {
        auto vc = std::make_shared<MCEditDishCategaryVC>();
        vc->groupInfo = group;
        push(vc);
        typeInto(*vc->edit(), name);
        return vc;
    }
};

// 请选择菜品 → 荔枝肉: renamed 荔枝肉王 (and, in one case, priced 41), the
// save held, 不再等待, back to the list; the server renames the dish late. The
// editor opened again from the list (which still reads 荔枝肉) and saved:
// - with the same values: the check finds the earlier save, 更新菜品成功,
//   and the server received the update once;
// - with only the price changed: the earlier save is said to be saved and
//   the price is sent as its own update, with the name the server holds now,
//   not the older one the editor opened with.
TEST_F(MenuSaveElsewhereTest, ADishUpdateLeftAfterStoppingIsCheckedByTheEditorOpenedAgain) {
    struct Case {
        const char* name;
        const char* firstPrice;  // typed in the first editor ("" untouched)
        const char* secondName;  // typed in the second editor ("" untouched)
        const char* secondPrice; // typed in the second editor ("" untouched)
        std::size_t updates;     // what the server received in all
        long storedPrice;        // fen, in the end
    };
    const std::vector<Case> cases = {
        {"the same values again", "41", "荔枝肉王", "41", 1, 4100},
        {"only the price changed in the second editor", "", "", "45", 2, 4500},
        {"nothing changed in the second editor", "41", "", "", 2, 4100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(freshStore());
        auto list = std::make_shared<MCDishSingleChooseVC>();
        push(list);
        const auto dish = listed(*list, "荔枝肉");
        ASSERT_TRUE(dish);
        const std::string id = dish->dishId.value_or("");
        auto first = editorFromList(*list, "荔枝肉");
        ASSERT_TRUE(first);
        typeInto(*header(*first).dishNameEditor(), "荔枝肉王");
        if (*c.firstPrice) typeInto(*header(*first).dishPriceEditor(), c.firstPrice);
        stopWaitingAndLeave(kUpdateDishPath, MCChangeOutcome::kNotFound);
        ASSERT_EQ(nav->topViewController(), list);
        first.reset();
        unknownoutcome::releaseUntilActed(*sim, [&] { return dishNamed(reloadMenu(), "荔枝肉王") != nullptr; });

        auto second = editorFromList(*list, "荔枝肉");
        ASSERT_TRUE(second);
        ASSERT_EQ(header(*second).dishNameEditor()->textField()->text(), "荔枝肉") << "the list is not reloaded yet";
        if (*c.secondName) typeInto(*header(*second).dishNameEditor(), c.secondName);
        if (*c.secondPrice) typeInto(*header(*second).dishPriceEditor(), c.secondPrice);
        saveAgain();
        if (!*c.secondPrice) {
            // The untouched price took the one found, as the server holds it.
            EXPECT_EQ(header(*second).dishPriceEditor()->textField()->text(), "41.00");
        }

        EXPECT_EQ(sentTo(kUpdateDishPath), c.updates);
        EXPECT_EQ(saidFirst(MCChangeOutcome::kEarlierSaved), c.updates == 2 ? 1 : 0);
        EXPECT_EQ(shown("更新菜品成功"), 1);
        for (const auto& text : uitest::hudTexts()) EXPECT_EQ(text.find("失败"), std::string::npos) << text;
        EXPECT_EQ(nav->topViewController(), list);
        const auto stored = dishNamed(reloadMenu(), "荔枝肉王");
        ASSERT_TRUE(stored) << "the late rename is never put back";
        EXPECT_EQ(stored->dishId, id);
        EXPECT_EQ(stored->dishPrice->longLongValue(), c.storedPrice);
        EXPECT_FALSE(dishNamed(reloadMenu(), "荔枝肉"));
        sim->clearOverride(kUpdateDishPath);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

// The set-meal editor of 双人闽南套餐 (M036, 98.00) renamed 双人闽南套餐(新)
// and priced 88, the save held, 不再等待, back; the set meal opened again
// from the route the lists use while that save is still held (it loads 98.00),
// then the server makes the first save late. Saved with one field changed:
// the check finds the earlier save (上次提交已保存) and the form takes the
// server's values into the fields the person did not touch, so its own
// update keeps the late name and price except the field it changed.
TEST_F(MenuSaveElsewhereTest, ASetMealEditorOpenedBeforeALateSaveLandedKeepsItsUntouchedFieldsFromTheServer) {
    struct Case {
        const char* name;
        const char* secondName;  // typed in the second editor ("" untouched)
        const char* secondPrice; // typed in the second editor ("" untouched)
        const char* storedName;
        long storedPrice; // fen
    };
    const std::vector<Case> cases = {
        {"only the name changed in the second editor", "三人闽南套餐", "", "三人闽南套餐", 8800},
        {"only the price changed in the second editor", "", "78", "双人闽南套餐(新)", 7800},
    };
    const auto stored = [] {
        std::shared_ptr<MCMerchantMenuDish> meal;
        bool answered = false;
        MCDishManager::querSetMealDetail("M036", [&](const MCDishManager::Code& code, const auto& found) {
            answered = true;
            if (code == "00") meal = found;
        });
        EXPECT_TRUE(testenv::runUntil([&] { return answered; }));
        return meal;
    };
    const auto openSetMeal = [&] {
        auto entry = std::make_shared<MCMerchantMenuDish>();
        entry->dishId = "M036";
        entry->dishType = 1;
        push(MCDishEditorForDish(entry, nullptr));
        settle();
        auto editor = std::dynamic_pointer_cast<MCAddSetMealVC>(nav->topViewController());
        EXPECT_TRUE(editor && editor->menuDishFromNet()) << "loaded";
        return editor;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(freshStore());
        auto first = openSetMeal();
        ASSERT_TRUE(first);
        typeInto(*first->header()->dishNameEditor(), "双人闽南套餐(新)");
        typeInto(*first->header()->dishPriceEditor(), "88");
        stopWaitingAndLeave(kUpdateDishPath, MCChangeOutcome::kNotFound);
        ASSERT_EQ(nav->topViewController(), home);
        first.reset();

        auto second = openSetMeal();
        ASSERT_TRUE(second);
        ASSERT_EQ(second->header()->dishPriceEditor()->textField()->text(), "98.00") << "the first save is held";
        unknownoutcome::releaseUntilActed(*sim, [&] {
            const auto meal = stored();
            return meal && meal->dishPrice && meal->dishPrice->longLongValue() == 8800;
        });
        ASSERT_EQ(nav->topViewController(), second);
        if (*c.secondName) typeInto(*second->header()->dishNameEditor(), c.secondName);
        if (*c.secondPrice) typeInto(*second->header()->dishPriceEditor(), c.secondPrice);
        saveAgain();
        if (!*c.secondPrice) {
            // The untouched price took the one found, as the server holds it.
            EXPECT_EQ(second->header()->dishPriceEditor()->textField()->text(), "88.00");
        }

        EXPECT_EQ(saidFirst(MCChangeOutcome::kEarlierSaved), 1);
        EXPECT_EQ(shown("更新套餐成功"), 1);
        for (const auto& text : uitest::hudTexts()) EXPECT_EQ(text.find("失败"), std::string::npos) << text;
        EXPECT_EQ(nav->topViewController(), home);
        const auto updates = sim->requestsTo(kUpdateDishPath);
        ASSERT_EQ(updates.size(), 2u);
        EXPECT_EQ(Json::parse(updates[1]["params"]["comboDishlist"].get<std::string>()).size(), 3u)
            << "the members are sent as they are";
        const auto meal = stored();
        ASSERT_TRUE(meal && meal->dishPrice);
        EXPECT_EQ(meal->dishName(), c.storedName);
        EXPECT_EQ(meal->dishPrice->longLongValue(), c.storedPrice) << "never the older 98.00";
        sim->clearOverride(kUpdateDishPath);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

// A new dish at 25, its save held, 不再等待 (未查到, it may still arrive), back;
// then 新菜上架 again with the same name:
// - while the first is still held: the question before a second add; 取消
//   sends nothing and keeps the form, and the menu holds one dish once the
//   first is made;
// - made late, the same values: 添加菜品成功 and nothing sent;
// - made late, another price: the dish that landed is named, nothing is
//   sent, and the editor becomes that dish's: its next 保存 changes it.
TEST_F(MenuSaveElsewhereTest, ANewDishLeftAfterStoppingIsCheckedByTheNextNewDishOfThatName) {
    struct Case {
        const char* name;
        First first;
        const char* secondPrice;
    };
    const std::vector<Case> cases = {
        {"still held", First::Held, "25"},
        {"made late, the same values", First::MadeLate, "25"},
        {"made late, another price", First::MadeLate, "30"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "蒜蓉粉丝扇贝" + std::to_string(++round);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        posts.clear();
        newDish(name);
        stopWaitingAndLeave(kAddDishPath, MCChangeOutcome::kNotFound);
        ASSERT_EQ(nav->topViewController(), home);
        if (c.first == First::MadeLate) unknownoutcome::releaseUntilActed(*sim, [&] { return dishesNamed(name) == 1; });

        auto second = newDish(name);
        typeInto(*header(*second).dishPriceEditor(), c.secondPrice);
        tapRightBarButton();
        settle();
        if (c.first == First::Held) {
            answerQuestion("取消");
            EXPECT_EQ(sentTo(kAddDishPath), 1u) << "nothing sent";
            EXPECT_EQ(nav->topViewController(), second) << "the form stays";
            EXPECT_EQ(header(*second).dishNameEditor()->textField()->text(), name);
            firstMadeOnceAndClose(kAddDishPath, [&] { return static_cast<long>(dishesNamed(name)); });
            continue;
        }
        unknownoutcome::settle();
        EXPECT_EQ(sentTo(kAddDishPath), 1u) << "never added twice";
        for (const auto& text : uitest::hudTexts()) EXPECT_EQ(text.find("失败"), std::string::npos) << text;
        if (std::string(c.secondPrice) == "25") {
            EXPECT_EQ(shown("添加菜品成功"), 1);
            EXPECT_EQ(nav->topViewController(), home);
            EXPECT_EQ(dishesNamed(name), 1u);
            sim->clearOverride(kAddDishPath);
            continue;
        }
        EXPECT_EQ(shown("添加菜品成功"), 0) << "30 was not sent";
        EXPECT_EQ(shown(MCChangeOutcome::landedText(name)), 1);
        EXPECT_EQ(nav->topViewController(), second);
        EXPECT_EQ(second->title(), "编辑菜品");
        EXPECT_EQ(header(*second).dishPriceEditor()->textField()->text(), "30");

        saveAgain(); // changes the dish that landed
        EXPECT_EQ(sentTo(kAddDishPath), 1u);
        const auto stored = dishNamed(reloadMenu(), name);
        ASSERT_TRUE(stored);
        const auto updates = sim->requestsTo(kUpdateDishPath);
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0]["params"]["dishId"], stored->dishId.value_or("?"));
        EXPECT_EQ(shown("更新菜品成功"), 1);
        EXPECT_EQ(stored->dishPrice->longLongValue(), 3000);
        EXPECT_EQ(dishesNamed(name), 1u);
        EXPECT_EQ(nav->topViewController(), home);
        sim->clearOverride(kAddDishPath);
    }
}

// 新菜上架 "Zed" held, 不再等待, back; the server adds the plain dish late.
// Then 添加套餐 "Zed": a new set meal is another record than a new plain dish,
// so its 保存 neither checks that dish's creation nor becomes its editor: it
// goes as a new set meal (which the server refuses for the name and the
// editor says so), the editor stays 添加套餐, and its next 保存, renamed, adds
// the set meal. Nothing is ever sent for the plain dish.
TEST_F(MenuSaveElsewhereTest, ANewSetMealNamedLikeADishThatLandedLateIsAddedAsASetMeal) {
    const std::string name = "Zed";
    newDish(name);
    stopWaitingAndLeave(kAddDishPath, MCChangeOutcome::kNotFound);
    ASSERT_EQ(nav->topViewController(), home);
    unknownoutcome::releaseUntilActed(*sim, [&] { return dishesNamed(name) == 1; });
    sim->clearOverride(kAddDishPath);
    const auto plain = dishNamed(reloadMenu(), name);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->dishType, 0);
    sim->clearRequests();
    ProgressHud::resetLogForTesting();

    auto meal = std::dynamic_pointer_cast<MCAddSetMealVC>(
        UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCAddSetMealVC"));
    ASSERT_TRUE(meal);
    push(meal);
    ASSERT_EQ(meal->title(), "添加套餐");
    typeInto(*meal->header()->dishNameEditor(), name);
    typeInto(*meal->header()->dishPriceEditor(), "30");
    auto member = std::make_shared<MCMerchantMenuDish>();
    member->dishId = "M004";
    member->setDishName("荔枝肉");
    member->dishPrice = NSNumber(3800);
    member->setNum(1);
    meal->setAddMenuDish({member});
    meal->reloadSetMealTable();
    tapRightBarButton();
    settle();
    unknownoutcome::settle();

    const auto adds = sim->requestsTo(kAddDishPath);
    ASSERT_EQ(adds.size(), 1u) << "sent as a new set meal, not taken for the plain dish" << ::testing::PrintToString(uitest::hudTexts());
    EXPECT_EQ(adds[0]["params"]["dishType"], "1");
    EXPECT_EQ(adds[0]["params"]["dishName"], name);
    EXPECT_EQ(shown(MCChangeOutcome::landedText(name)), 0);
    EXPECT_EQ(shown("添加套餐失败，菜品名称已存在"), 1) << "the server's own answer";
    EXPECT_EQ(nav->topViewController(), meal);
    EXPECT_EQ(meal->title(), "添加套餐");

    typeInto(*meal->header()->dishNameEditor(), name + "套餐");
    tapRightBarButton();
    settle();
    unknownoutcome::settle();
    EXPECT_EQ(sentTo(kAddDishPath), 2u);
    EXPECT_EQ(sentTo(kUpdateDishPath), 0u) << "nothing sent for the plain dish";
    EXPECT_EQ(shown("添加套餐成功"), 1);
    EXPECT_EQ(nav->topViewController(), home);
    const auto menu = reloadMenu();
    const auto kept = dishNamed(menu, name);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->dishId, plain->dishId);
    EXPECT_EQ(kept->dishType, 0) << "the plain dish stays a dish";
    const auto added = dishNamed(menu, name + "套餐");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->dishType, 1);
    EXPECT_NE(added->dishId, plain->dishId);
}

// The group editor the same: a rename of 凉菜 (G03) or a new group, held,
// 不再等待, back; then the same save from the screen opened again. A rename
// made late: 保存成功, nothing sent; a new group still held: the question, 取消
// sends nothing and one group once the first is made; made late: 保存成功,
// nothing sent.
TEST_F(MenuSaveElsewhereTest, AGroupSaveLeftAfterStoppingIsCheckedByTheScreenOpenedAgain) {
    struct Case {
        const char* name;
        bool rename;
        First first;
    };
    const std::vector<Case> cases = {
        {"rename made late", true, First::MadeLate},
        {"new group still held", false, First::Held},
        {"new group made late", false, First::MadeLate},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = (c.rename ? "凉拌小菜" : "河鲜小炒") + std::to_string(++round);
        const char* path = c.rename ? kRenameGroupPath : kAddGroupPath;
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        const auto group = [&] { return c.rename ? groupNamed(reloadMenu(), "凉菜") : nullptr; };
        const auto target = group();
        ASSERT_EQ(c.rename, target != nullptr);
        groupEditor(target, name);
        stopWaitingAndLeave(path, MCChangeOutcome::kNotFound);
        ASSERT_EQ(nav->topViewController(), home);
        if (c.first == First::MadeLate) unknownoutcome::releaseUntilActed(*sim, [&] { return groupsNamed(name) == 1; });

        auto again = groupEditor(target, name);
        tapRightBarButton();
        settle();
        if (c.first == First::Held) {
            answerQuestion("取消");
            EXPECT_EQ(sentTo(path), 1u) << "nothing sent";
            EXPECT_EQ(nav->topViewController(), again) << "the form stays";
            EXPECT_EQ(again->edit()->textField()->text(), name);
            EXPECT_TRUE(again->saveItem()->isEnabled());
            firstMadeOnceAndClose(path, [&] { return groupsNamed(name); });
            continue;
        }
        unknownoutcome::settle();
        EXPECT_EQ(sentTo(path), 1u) << "never sent twice";
        EXPECT_EQ(shown("保存成功"), 1);
        EXPECT_EQ(shown("保存失败！"), 0);
        EXPECT_EQ(nav->topViewController(), home);
        EXPECT_EQ(groupsNamed(name), 1);
        sim->clearOverride(path);
    }
}

} // namespace menu_save_elsewhere
