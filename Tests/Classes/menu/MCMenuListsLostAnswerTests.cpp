// The menu's list screens when the answer to a change is lost: the units
// (add, delete), the off-sale list (back on sale, delete all, dishes taken
// off sale in the batch selection), the sold-out list (recover one, recover
// all, dishes sold out in the batch selection, the automatic recovery
// switch), the special dishes (dishes added in the batch selection), the set
// meals (off sale, delete) and the group order. The answer is cut
// after the server made the change, or after it refused it. A list that can
// tell looks the change up in its own list: made, its success shows once and
// nothing is sent again; not made, 未查到 with the row (or the typed text)
// kept, and the next tap sends once. The order cannot be told from the list;
// sending it again only sets the same order, so the sort mode stays, says so,
// and 完成 sends it again.

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCDishFieldEditVC.h"
#include "Classes/menu/MCDishUnitCell.h"
#include "Classes/menu/MCDishUnitVC.h"
#include "Classes/menu/MCMCSoldOutDishTipCell.h"
#include "Classes/menu/MCSetMealVC.h"
#include "Classes/menu/MCSoldOutDishTipView.h"
#include "Classes/menu/MCSoldOutDishVC.h"
#include "Classes/menu/MCSortableListVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Tests/support/Require.h"
#include "Tests/Classes/menu/CategaryScreensFixture.h"
#include "Classes/menu/MCQuerySetMeal.h"

#include <algorithm>
#include <functional>

namespace {

using Names = std::vector<std::string>;

// One change of a list screen, driven through the screen.
struct ListChange {
    const char* name;
    const char* path;
    std::function<void()> open;      // pushes the screen, loaded
    std::function<void()> act;       // the taps that send the change (again for a retry)
    std::function<bool()> made;      // the server holds the change
    std::function<void()> expectDone; // the screen shows the change made
    std::function<void()> expectKept; // the screen shows nothing changed, what was typed kept
    const char* successText;         // once in the HUDs ("" for none)
    bool harmless = false;           // cannot be told; a repeat sets the same state
    // Makes something (a unit): a retry after a lost answer asks first, as
    // the lost one may still arrive.
    bool creation = false;
};

struct Loss {
    const char* name;
    Json override;
    bool made;
};

const std::vector<Loss> kLosses = {
    {"made, then the connection cut", {{"loseReply", "close"}, {"times", 1}}, true},
    {"refused, then the connection cut", {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}}, false},
};

} // namespace

class MenuListsLostAnswerTest : public CategaryScreensTest {
protected:
    void SetUp() override {
        CategaryScreensTest::SetUp();
        MCSoldOutDishVC::registerStoryboard();
    }
    static bool soldOut(const std::string& id) { return dish(id).value("isSoldOut", "") == "1"; }

    std::shared_ptr<MCSelectDishDetailVC> review() const {
        return std::dynamic_pointer_cast<MCSelectDishDetailVC>(nav->topViewController());
    }
    // A button of the first set meal of a section (0: on sale, 1: off sale).
    void tapSetMealButton(NSInteger section, NSInteger type) {
        auto cell = std::dynamic_pointer_cast<MCSetMealCell>(
            setMeals->SetMealTableView()->cellForRowAtIndexPath(NSIndexPath{section, 0}));
        ASSERT_TRUE(cell);
        UIButton* button = type == MCSetMealCell::kDelete ? cell->DeleteBtn() : cell->undercarriageBtn();
        uitest::tap(*button);
        testenv::runUntilIdle();
    }

    std::vector<ListChange> changes() {
        std::vector<ListChange> out;
        // Units: a new one typed in the field editor.
        out.push_back({"a new unit", "/order/addUnitofDish.action",
                       [this] {
                           units = std::make_shared<MCDishUnitVC>();
                           push(units);
                           units->toAddNewUnit();
                           settle();
                           auto editor = std::dynamic_pointer_cast<MCDishFieldEditVC>(nav->topViewController());
                           ASSERT_TRUE(editor);
                           uitest::typeText(*editor->editor()->textField(), "碟");
                       },
                       [this] { tapRightButton(); }, [] { return unitNamed("碟"); },
                       [this] {
                           EXPECT_EQ(nav->topViewController(), units) << "the editor has gone";
                           const Names rows = unitRows(*units);
                           EXPECT_EQ(std::count(rows.begin(), rows.end(), "碟"), 1);
                       },
                       [this] {
                           auto editor = std::dynamic_pointer_cast<MCDishFieldEditVC>(nav->topViewController());
                           ASSERT_TRUE(editor) << "the editor stays";
                           EXPECT_EQ(editor->editor()->textField()->text(), "碟");
                       },
                       "", false, true});
        // Units: 例 deleted from its row.
        out.push_back({"a unit deleted", "/dishManage/deleteDishUnit.action",
                       [this] {
                           units = std::make_shared<MCDishUnitVC>();
                           push(units);
                           ASSERT_EQ(unitRows(*units).at(1), "例");
                       },
                       [this] {
                           auto cell = std::dynamic_pointer_cast<MCDishUnitCell>(
                               units->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 1}));
                           ASSERT_TRUE(cell);
                           uitest::tap(*cell->deleteBtn());
                           testenv::runUntilIdle();
                       },
                       [] { return !unitNamed("例"); },
                       [this] {
                           const Names rows = unitRows(*units);
                           EXPECT_EQ(std::find(rows.begin(), rows.end(), "例"), rows.end());
                       },
                       [this] { EXPECT_EQ(unitRows(*units).at(1), "例"); }, ""});
        // Off sale: 清蒸鲈鱼 (M016) back on sale from its row.
        out.push_back({"an off-sale dish back on sale", "/dishManage/dishOnSell.action",
                       [this] { shelved = openFromStoryboard<MCShelveDishVC>("MCShelveDishVC"); },
                       [this] {
                           auto cell = cellAt<MCShelveDishCell>(*shelved->tableView(), 1);
                           ASSERT_TRUE(cell);
                           uitest::tap(*cell->saleBtn());
                           testenv::runUntilIdle();
                       },
                       [] { return dish("M016").value("isSale", "") == "1"; },
                       [this] { EXPECT_EQ(shelvedRows(*shelved), (Names{"M011", "M023"})); },
                       [this] { EXPECT_EQ(shelvedRows(*shelved), (Names{"M011", "M016", "M023"})); }, "上架成功!"});
        // Off sale: every dish deleted.
        out.push_back({"every off-sale dish deleted", "/order/deleteDish.action",
                       [this] { shelved = openFromStoryboard<MCShelveDishVC>("MCShelveDishVC"); },
                       [this] { tapHeaderButton(*shelved->tableView(), "全部删除"); },
                       [] { return dish("M011").empty() && dish("M016").empty() && dish("M023").empty(); },
                       [this] {
                           EXPECT_TRUE(shelvedRows(*shelved).empty());
                           EXPECT_TRUE(shelved->tableView()->isHidden());
                       },
                       [this] { EXPECT_EQ(shelvedRows(*shelved), (Names{"M011", "M016", "M023"})); }, "删除成功!"});
        // Sold out: 清蒸石斑 (M010) recovered from its row.
        out.push_back({"a sold-out dish recovered", "/helpdesk/dishManage/recoverSoldOutDishes.action",
                       [this] { soldOutList = openFromStoryboard<MCSoldOutDishVC>("MCSoldOutDishVC"); },
                       [this] {
                           soldOutRows(*soldOutList);
                           auto cell = std::dynamic_pointer_cast<MCMCSoldOutDishTipCell>(
                               soldOutList->dishList()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
                           ASSERT_TRUE(cell);
                           uitest::tap(*cell->recoverBtn());
                           testenv::runUntilIdle();
                       },
                       [] { return !soldOut("M010"); },
                       [this] { EXPECT_EQ(soldOutRows(*soldOutList), (Names{"红烧肉", "紫菜蛋汤"})); },
                       [this] { EXPECT_EQ(soldOutRows(*soldOutList), (Names{"红烧肉", "清蒸石斑", "紫菜蛋汤"})); }, ""});
        // Sold out: all recovered.
        out.push_back({"every sold-out dish recovered", "/helpdesk/dishManage/recoverSoldOutDishes.action",
                       [this] { soldOutList = openFromStoryboard<MCSoldOutDishVC>("MCSoldOutDishVC"); },
                       [this] {
                           soldOutRows(*soldOutList);
                           tapHeaderButton(*soldOutList->dishList(), "全部恢复");
                       },
                       [] { return !soldOut("M009") && !soldOut("M010") && !soldOut("M022"); },
                       [this] {
                           EXPECT_TRUE(soldOutList->dishList()->isHidden());
                           ASSERT_TRUE(soldOutList->loadHud());
                           EXPECT_EQ(soldOutList->loadHud()->status(), 4);
                       },
                       [this] { EXPECT_EQ(soldOutRows(*soldOutList), (Names{"红烧肉", "清蒸石斑", "紫菜蛋汤"})); }, ""});
        // The batch selection: 拍黄瓜 (M014) taken off sale; its question
        // stays open until the change is known.
        out.push_back({"a dish taken off sale in the batch selection", "/dishManage/dishOffSell.action",
                       [this] {
                           shelved = openFromStoryboard<MCShelveDishVC>("MCShelveDishVC");
                           askToTakeOffSaleInTheSelection("凉菜", "M014");
                       },
                       [this] {
                           ASSERT_TRUE(review() && review()->openAlert());
                           uitest::tap(*review()->openAlert()->rightBtn());
                           testenv::runUntilIdle();
                       },
                       [] { return dish("M014").value("isSale", "") == "0"; },
                       [this] {
                           settle(); // back on the list, which loads again
                           EXPECT_EQ(nav->topViewController(), shelved);
                           EXPECT_EQ(shelvedRows(*shelved), (Names{"M011", "M014", "M016", "M023"}));
                       },
                       [this] {
                           ASSERT_TRUE(review()) << "the review stays";
                           EXPECT_TRUE(review()->openAlert()) << "with its question";
                       },
                       "下架成功!"});
        // 拍黄瓜 (M014) chosen in the batch selection, or the review's question
        // confirmed when the selection went on to it.
        const auto confirmOrTickM014 = [this] {
            if (auto r = review()) {
                uitest::tap(*r->sureBtn());
                testenv::runUntilIdle();
            } else {
                tickAndConfirmInSelection("凉菜", "M014");
            }
        };
        // The batch selection: 拍黄瓜 (M014) sold out.
        out.push_back({"a dish sold out in the batch selection", "/helpdesk/dishManage/initDishesSoldOut.action",
                       [this] {
                           soldOutList = openFromStoryboard<MCSoldOutDishVC>("MCSoldOutDishVC");
                           serveBackOfficeMenuForSelection();
                           uitest::tap(*soldOutList->soldOutDishTip()->SoldOutBtn());
                           testenv::advance(1);
                           settle();
                       },
                       confirmOrTickM014,
                       [] { return soldOut("M014"); },
                       [this] {
                           settle(); // back on the list, which loads again
                           EXPECT_EQ(nav->topViewController(), soldOutList);
                           EXPECT_EQ(soldOutRows(*soldOutList), (Names{"红烧肉", "清蒸石斑", "拍黄瓜", "紫菜蛋汤"}));
                       },
                       [this] { ASSERT_TRUE(review()) << "the review stays"; }, ""});
        // 添加特色菜: 拍黄瓜 (M014) chosen in the batch selection.
        out.push_back({"a dish added to the special dishes", "/dishManage/changeDishGroup.action",
                       [this] {
                           special = openFromStoryboard<MCSpecialDishesVC>("MCSpecialDishesVC");
                           serveBackOfficeMenuForSelection();
                           uitest::tap(*special->addNewButton());
                           settle();
                       },
                       confirmOrTickM014,
                       [] { return specialGroup() == Names{"M001", "M002", "M003", "M013", "M014"}; },
                       [this] {
                           settle(); // back on the special dishes, which load again
                           EXPECT_EQ(nav->topViewController(), special);
                           EXPECT_EQ(specialRows(), (Names{"M001", "M002", "M003", "M013", "M014"}));
                       },
                       [this] {
                           ASSERT_TRUE(review()) << "the review stays";
                           EXPECT_EQ(review()->count(), 1);
                           EXPECT_EQ(review()->sureBtn()->titleForState(UIControlStateNormal), std::optional<std::string>("确定(1)"));
                       },
                       ""});
        // 沽清菜品自动恢复 turned on.
        out.push_back({"the automatic recovery switched on", "/helpdesk/dishManage/updateAutoSet.action",
                       [this] {
                           NSUserDefaults::standardUserDefaults()->setBool(false, MCSoldOutDishVC::kAutomaticRecoveryKey);
                           soldOutList = openFromStoryboard<MCSoldOutDishVC>("MCSoldOutDishVC");
                           settle();
                           ASSERT_FALSE(soldOutList->colorSwitch()->isOn());
                       },
                       [this] {
                           uitest::tap(*soldOutList->colorSwitch());
                           testenv::runUntilIdle();
                       },
                       [] { return menuState().value("autoSetStatus", "0") == "1"; },
                       [this] {
                           EXPECT_TRUE(soldOutList->colorSwitch()->isOn());
                           EXPECT_EQ(NSUserDefaults::standardUserDefaults()->objectForKey(MCSoldOutDishVC::kAutomaticRecoveryKey), Json(true));
                       },
                       [this] {
                           EXPECT_FALSE(soldOutList->colorSwitch()->isOn()) << "the switch shows the server's state";
                           EXPECT_EQ(NSUserDefaults::standardUserDefaults()->objectForKey(MCSoldOutDishVC::kAutomaticRecoveryKey), Json(false));
                       },
                       "设置成功"});
        // Set meals: 双人闽南套餐 (M036) taken off sale from its row.
        out.push_back({"a set meal taken off sale", "/dishManage/dishOffSell.action",
                       [this] {
                           setMeals = std::make_shared<MCSetMealVC>();
                           push(setMeals);
                       },
                       [this] { tapSetMealButton(0, MCSetMealCell::kUndercarriage); },
                       [] { return dish("M036").value("isSale", "") == "0"; },
                       [this] { EXPECT_EQ(setMealNames(setMeals->AvaUnQuerySetMeal()), Names{"双人闽南套餐"}); },
                       [this] {
                           EXPECT_EQ(setMealNames(setMeals->AvaQuerySetMeal()), (Names{"双人闽南套餐", "单人工作餐"}));
                           EXPECT_TRUE(setMeals->AvaUnQuerySetMeal().empty());
                       },
                       ""});
        // Set meals: 双人闽南套餐, off sale, deleted.
        out.push_back({"an off-sale set meal deleted", "/order/deleteDish.action",
                       [this] {
                           setMeals = std::make_shared<MCSetMealVC>();
                           push(setMeals);
                           tapSetMealButton(0, MCSetMealCell::kUndercarriage);
                           settle();
                           ASSERT_EQ(setMealNames(setMeals->AvaUnQuerySetMeal()), Names{"双人闽南套餐"});
                       },
                       [this] { tapSetMealButton(1, MCSetMealCell::kDelete); },
                       [] { return dish("M036").empty(); },
                       [this] { EXPECT_TRUE(setMeals->AvaUnQuerySetMeal().empty()); },
                       [this] { EXPECT_EQ(setMealNames(setMeals->AvaUnQuerySetMeal()), Names{"双人闽南套餐"}); }, ""});
        // The group order: 汤品饮品 moved to the top in the sort mode.
        out.push_back({"the group order", "/groupManage/sortDishGroup.action",
                       [this] {
                           groups = openFromStoryboard<MCCategaryManagerVC>("MCCategaryManagerVC");
                           tapHeaderButton(*groups->tableView(), "排序");
                           auto fourth = cellAt<MCSortCategaryCell>(*groups->tableView(), 3);
                           ASSERT_TRUE(fourth);
                           uitest::tap(*fourth->toTop());
                           testenv::runUntilIdle();
                       },
                       [this] { tapHeaderButton(*groups->tableView(), "完成"); },
                       [] { return serverGroupNames().at(0) == "汤品饮品"; },
                       [this] { EXPECT_EQ(groups->status(), 0); },
                       [this] {
                           EXPECT_EQ(groups->status(), 1) << "the sort mode stays";
                           ASSERT_FALSE(groups->dataSource().empty());
                           EXPECT_EQ(groups->dataSource().front()->dishGroup()->dishGroupName,
                                     std::optional<std::string>("汤品饮品"));
                       },
                       "排序成功！", true});
        return out;
    }

    std::shared_ptr<MCDishUnitVC> units;
    std::shared_ptr<MCShelveDishVC> shelved;
    std::shared_ptr<MCSoldOutDishVC> soldOutList;
    std::shared_ptr<MCCategaryManagerVC> groups;
    std::shared_ptr<MCSetMealVC> setMeals;
    std::shared_ptr<MCSpecialDishesVC> special;

    static Names specialGroup() { return ids(serverGroup("特色菜推荐")["dishIds"]); }
    Names specialRows() const {
        Names out;
        for (const auto& d : special->dataSource()) out.push_back(d->dishId.value_or("?"));
        return out;
    }
};

TEST_F(MenuListsLostAnswerTest, ALostAnswerIsLookedUpInTheListAndTheChangeNeverMadeTwice) {
    for (const auto& change : changes()) {
        for (const auto& loss : kLosses) {
            SCOPED_TRACE(std::string(change.name) + ": " + loss.name);
            sim->reset();
            ASSERT_TRUE(signInOneStoreBoss());
            change.open();
            ProgressHud::resetLogForTesting();
            sim->clearRequests();
            sim->overridePath(change.path, loss.override);
            change.act();
            settle();
            EXPECT_EQ(change.made(), loss.made);
            for (const auto& text : uitest::hudTexts()) EXPECT_EQ(text.find("失败"), std::string::npos) << text;

            if (change.harmless) {
                // Cannot be told: said so, the mode kept; the repeat is harmless.
                EXPECT_EQ(uitest::hudTexts().back(), MCSortableListVC<MCCategaryFrame>::kOrderUnknown);
                change.expectKept();
                testenv::advance(MCChangeOutcome::kMessageSeconds);
                change.act();
                settle();
                EXPECT_EQ(sim->requestsTo(change.path).size(), 2u);
            } else if (!loss.made) {
                EXPECT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
                change.expectKept();
                testenv::advance(MCChangeOutcome::kMessageSeconds);
                change.act();
                ASSERT_TRUE(testenv::runNetworkUntilQuiet());
                testenv::advance(1);
                EXPECT_EQ(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion) != nullptr,
                          change.creation);
                if (change.creation) uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
                settle();
                EXPECT_EQ(sim->requestsTo(change.path).size(), 2u) << "the retry sends once";
            } else {
                EXPECT_EQ(sim->requestsTo(change.path).size(), 1u) << "nothing is sent again";
            }
            EXPECT_TRUE(change.made());
            change.expectDone();
            if (*change.successText) {
                EXPECT_EQ(countOf(change.successText), 1);
            }
            sim->clearOverride(change.path);
            nav->popToRootViewControllerAnimated(false);
            testenv::advance(5);
            testenv::runUntilIdle();
        }
    }
}

// Two dishes added to the special dishes, one of them (凉拌海蜇) special
// already, and the answer lost without the change made: the special dishes'
// list shows one of the two. That one is done; its tick goes and the message
// names it, the other stays ticked, and the retry sends it alone.
TEST_F(MenuListsLostAnswerTest, ASpecialDishFoundAfterALostAnswerLeavesTheRestForTheRetry) {
    ASSERT_TRUE(signInOneStoreBoss());
    special = openFromStoryboard<MCSpecialDishesVC>("MCSpecialDishesVC");
    serveBackOfficeMenuForSelection();
    uitest::tap(*special->addNewButton());
    settle();
    tickInSelection("凉菜", "M013");
    tickInSelection("凉菜", "M014");
    const std::string path = "/dishManage/changeDishGroup.action";
    sim->clearRequests();
    ProgressHud::resetLogForTesting();
    sim->overridePath(path, {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}});
    confirmSelection();
    settle();
    ASSERT_EQ(sim->requestsTo(path).size(), 1u);
    EXPECT_EQ(Json::parse(sim->requestsTo(path)[0]["params"]["dishGroupInfo"].get<std::string>()).size(), 2u);
    EXPECT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound + "\n凉拌海蜇已是特色菜，已取消勾选");
    auto r = review();
    ASSERT_TRUE(r) << "the review stays";
    ASSERT_EQ(r->addedDishes()->size(), 2u);
    for (const auto& dish : *r->addedDishes())
        EXPECT_EQ(dish->isSelect, dish->dishId == std::optional<std::string>("M014")) << dish->dishId.value_or("");
    EXPECT_EQ(r->sureBtn()->titleForState(UIControlStateNormal), std::optional<std::string>("确定(1)"));

    testenv::advance(MCChangeOutcome::kMessageSeconds);
    uitest::tap(*r->sureBtn());
    settle();
    // The lost one may still arrive: the person is asked before the rest goes.
    ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayOvertakeQuestion));
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    settle();
    const auto sent = sim->requestsTo(path);
    ASSERT_EQ(sent.size(), 2u) << "the retry sends once";
    EXPECT_EQ(Json::parse(sent[1]["params"]["dishGroupInfo"].get<std::string>()),
              Json::parse(R"([{"dishId": "M014", "groupId": "", "newGroupId": "G01"}])"));
    EXPECT_EQ(nav->topViewController(), special);
    EXPECT_EQ(specialRows(), (Names{"M001", "M002", "M003", "M013", "M014"}));
}
