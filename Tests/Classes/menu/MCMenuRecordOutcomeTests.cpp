// The menu lists' changes belong to the record they change (a dish, a group,
// a unit), not to the screen that sent them. A change held by the server,
// its wait stopped (不再等待, not found yet), the screen left; a screen opened
// afresh for the same record (the same list, or another acting on the same
// dish), the held change landing meanwhile; the change tried again there: the
// earlier send is checked first and found, so the server gets it once.

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCAddDishGroupParam.h"
#include "Classes/menu/MCDishUnitCell.h"
#include "Classes/menu/MCDishUnitVC.h"
#include "Classes/menu/MCMCSoldOutDishTipCell.h"
#include "Classes/menu/MCQuerySetMeal.h"
#include "Classes/menu/MCSetMealVC.h"
#include "Classes/menu/MCSoldOutDishVC.h"
#include "Tests/Classes/menu/CategaryScreensFixture.h"
#include "Tests/support/WayOut.h"

#include <algorithm>
#include <functional>

namespace {

using Names = std::vector<std::string>;

constexpr double kRecordHeldForLong = 600000; // ms: until the simulator is told to release

// One change of a record, driven through the screens.
struct RecordChange {
    const char* name;
    const char* path;
    std::function<void()> open;       // pushes the first screen, ready to send
    std::function<void()> act;        // the taps that send the change there
    std::function<void()> reopen;     // pushes a fresh screen acting on the same record
    std::function<void()> retry;      // the taps that send the change there
    std::function<bool()> made;       // the server holds the change
    std::function<void()> expectDone; // the fresh screen shows the change made
    const char* successText;          // said once the retry finds the change ("" for none)
    std::function<void()> close{};    // what the person closes before leaving the first screen
};

} // namespace

class MCMenuRecordOutcomeTest : public CategaryScreensTest {
protected:
    void SetUp() override {
        CategaryScreensTest::SetUp();
        MCSoldOutDishVC::registerStoryboard();
    }

    static bool groupListed(const std::string& name) {
        const auto names = serverGroupNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // ---- the screens ----
    void openUnits() {
        units = std::make_shared<MCDishUnitVC>();
        push(units);
        ASSERT_EQ(unitRows(*units).at(1), "例");
    }
    void deleteSecondUnit() {
        auto cell = std::dynamic_pointer_cast<MCDishUnitCell>(units->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 1}));
        ASSERT_TRUE(cell);
        uitest::tap(*cell->deleteBtn());
        testenv::runUntilIdle();
    }

    void tapSaleOnSecondShelvedRow() {
        ASSERT_EQ(shelvedRows(*shelved).at(1), "M016");
        auto cell = cellAt<MCShelveDishCell>(*shelved->tableView(), 1);
        ASSERT_TRUE(cell);
        uitest::tap(*cell->saleBtn());
        testenv::runUntilIdle();
    }

    void recoverSecondSoldOutRow() {
        ASSERT_EQ(soldOutRows(*soldOutList).at(1), "清蒸石斑");
        auto cell = std::dynamic_pointer_cast<MCMCSoldOutDishTipCell>(
            soldOutList->dishList()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
        ASSERT_TRUE(cell);
        uitest::tap(*cell->recoverBtn());
        testenv::runUntilIdle();
    }

    void openSetMeals() {
        setMeals = std::make_shared<MCSetMealVC>();
        push(setMeals);
        ASSERT_EQ(setMealNames(setMeals->AvaQuerySetMeal()).at(0), "双人闽南套餐");
    }
    void takeFirstSetMealOffSale() {
        auto cell = std::dynamic_pointer_cast<MCSetMealCell>(setMeals->SetMealTableView()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
        ASSERT_TRUE(cell);
        uitest::tap(*cell->undercarriageBtn());
        testenv::runUntilIdle();
    }

    // The group list in its edit mode.
    void openGroupsToEdit() {
        groups = openFromStoryboard<MCCategaryManagerVC>("MCCategaryManagerVC");
        ASSERT_TRUE(groups);
        tapHeaderButton(*groups->tableView(), "编辑");
    }
    void deleteGroupRow(const std::string& name) {
        const auto& rows = groups->editeDataSource();
        NSInteger row = -1;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->dishGroupName == name) row = static_cast<NSInteger>(i);
        ASSERT_NE(row, -1) << name;
        auto cell = cellAt<MCEditeCategaryCell>(*groups->tableView(), row);
        ASSERT_TRUE(cell) << name;
        uitest::tap(*cell->deleteBtn());
        testenv::runUntilIdle();
    }

    // 凉菜's dishes, its edit mode, the off-sale question of 拍黄瓜 (M014) open.
    void askToTakeM014OffSaleInItsGroup() {
        detail = std::dynamic_pointer_cast<MCCategaryManagerDetailVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCCategaryManagerDetailVC"));
        ASSERT_TRUE(detail);
        detail->groupInfo = groupNamed(reloadMenu(), "凉菜");
        ASSERT_TRUE(detail->groupInfo);
        push(detail);
        detail->view()->layoutIfNeeded();
        tapHeaderButton(*detail->tableView(), "编辑");
        const auto& rows = detail->dataSource();
        NSInteger row = -1;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->dishId == std::optional<std::string>("M014")) row = static_cast<NSInteger>(i);
        auto cell = cellAt<MCCategaryDetailCell>(*detail->tableView(), row);
        ASSERT_TRUE(cell);
        uitest::tap(*cell->shelveBtn());
        testenv::advance(1);
        testenv::runUntilIdle();
        ASSERT_TRUE(detail->openAlert()) << "the off-sale question";
    }
    // The batch selection of the off-sale list, 拍黄瓜 (M014) ticked, the
    // review's off-sale question open.
    void askToTakeM014OffSaleInTheSelection() {
        shelved = openFromStoryboard<MCShelveDishVC>("MCShelveDishVC");
        askToTakeOffSaleInTheSelection("凉菜", "M014");
    }
    void answerTheQuestion(MCAlertView* alert) {
        ASSERT_TRUE(alert);
        uitest::tap(*alert->rightBtn());
        testenv::runUntilIdle();
    }

    std::vector<RecordChange> changes() {
        std::vector<RecordChange> out;
        // A dish: 清蒸鲈鱼 (M016) back on sale from the off-sale list, the list opened again.
        out.push_back({"a dish back on sale", "/dishManage/dishOnSell.action",
                       [this] { shelved = openFromStoryboard<MCShelveDishVC>("MCShelveDishVC"); },
                       [this] { tapSaleOnSecondShelvedRow(); },
                       [this] { shelved = openFromStoryboard<MCShelveDishVC>("MCShelveDishVC"); },
                       [this] { tapSaleOnSecondShelvedRow(); },
                       [] { return dish("M016").value("isSale", "") == "1"; },
                       [this] { EXPECT_EQ(shelvedRows(*shelved), (Names{"M011", "M023"})); }, "上架成功!"});
        // A dish: 清蒸石斑 (M010) recovered from the sold-out list, the list opened again.
        out.push_back({"a sold-out dish recovered", "/helpdesk/dishManage/recoverSoldOutDishes.action",
                       [this] { soldOutList = openFromStoryboard<MCSoldOutDishVC>("MCSoldOutDishVC"); },
                       [this] { recoverSecondSoldOutRow(); },
                       [this] { soldOutList = openFromStoryboard<MCSoldOutDishVC>("MCSoldOutDishVC"); },
                       [this] { recoverSecondSoldOutRow(); },
                       [] { return dish("M010").value("isSoldOut", "") != "1"; },
                       [this] { EXPECT_EQ(soldOutRows(*soldOutList), (Names{"红烧肉", "紫菜蛋汤"})); }, ""});
        // A set meal: 双人闽南套餐 (M036) taken off sale, the set meals opened again.
        out.push_back({"a set meal taken off sale", "/dishManage/dishOffSell.action",
                       [this] { openSetMeals(); },
                       [this] { takeFirstSetMealOffSale(); },
                       [this] { openSetMeals(); },
                       [this] { takeFirstSetMealOffSale(); },
                       [] { return dish("M036").value("isSale", "") == "0"; },
                       [this] { EXPECT_EQ(setMealNames(setMeals->AvaUnQuerySetMeal()), Names{"双人闽南套餐"}); }, ""});
        // A dish from two screens: 拍黄瓜 (M014) taken off sale in its group,
        // then in the off-sale list's batch selection.
        out.push_back({"a dish taken off sale in its group, then in the batch selection", "/dishManage/dishOffSell.action",
                       [this] { askToTakeM014OffSaleInItsGroup(); },
                       [this] { answerTheQuestion(detail->openAlert()); },
                       [this] { askToTakeM014OffSaleInTheSelection(); },
                       [this] {
                           auto review = std::dynamic_pointer_cast<MCSelectDishDetailVC>(nav->topViewController());
                           ASSERT_TRUE(review);
                           answerTheQuestion(review->openAlert());
                       },
                       [] { return dish("M014").value("isSale", "") == "0"; },
                       [this] {
                           EXPECT_EQ(nav->topViewController(), shelved) << "back on the off-sale list";
                           EXPECT_EQ(shelvedRows(*shelved), (Names{"M011", "M014", "M016", "M023"}));
                       },
                       "下架成功!",
                       [this] {
                           // The question stays open after the stopped wait: 取消.
                           ASSERT_TRUE(detail->openAlert());
                           uitest::tap(*detail->openAlert()->leftBtn());
                           testenv::advance(1);
                           testenv::runUntilIdle();
                       }});
        // A group: an empty one deleted from the group list, the list opened again.
        out.push_back({"an empty group deleted", "/groupManage/deleteDishGroup.action",
                       [this] {
                           addEmptyGroup("空类别");
                           openGroupsToEdit();
                       },
                       [this] { deleteGroupRow("空类别"); },
                       [this] { openGroupsToEdit(); },
                       [this] { deleteGroupRow("空类别"); },
                       [] { return !groupListed("空类别"); },
                       [this] {
                           for (const auto& g : groups->editeDataSource()) EXPECT_NE(g->dishGroupName, "空类别");
                       },
                       "删除成功!"});
        // A unit: 例 deleted from the units, the units opened again.
        out.push_back({"a unit deleted", "/dishManage/deleteDishUnit.action",
                       [this] { openUnits(); },
                       [this] { deleteSecondUnit(); },
                       [this] { openUnits(); },
                       [this] { deleteSecondUnit(); },
                       [] { return !unitNamed("例"); },
                       [this] {
                           const Names rows = unitRows(*units);
                           EXPECT_EQ(std::find(rows.begin(), rows.end(), "例"), rows.end());
                       },
                       ""});
        return out;
    }

    std::shared_ptr<MCDishUnitVC> units;
    std::shared_ptr<MCShelveDishVC> shelved;
    std::shared_ptr<MCSoldOutDishVC> soldOutList;
    std::shared_ptr<MCSetMealVC> setMeals;
    std::shared_ptr<MCCategaryManagerVC> groups;
    std::shared_ptr<MCCategaryManagerDetailVC> detail;
};

TEST_F(MCMenuRecordOutcomeTest, AChangeLeftAfterAStoppedWaitIsCheckedByTheNextScreenOfItsRecord) {
    for (const auto& change : changes()) {
        SCOPED_TRACE(change.name);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        change.open();
        ASSERT_FALSE(HasFatalFailure());
        ProgressHud::resetLogForTesting();
        sim->clearRequests();
        sim->overridePath(change.path, {{"delayMs", kRecordHeldForLong}, {"times", 1}});
        change.act();
        ASSERT_TRUE(testenv::runUntil([] { return sim->held() > 0; })) << "the server holds the change";

        // 不再等待: the check does not find it yet.
        ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
        settle();
        EXPECT_FALSE(change.made());
        EXPECT_EQ(countOf(MCChangeOutcome::kNotFound), 1);

        // The screen left; a fresh one acting on the same record; the held change lands.
        if (change.close) change.close();
        nav->popToRootViewControllerAnimated(false);
        nav->setNavigationBarHidden(false, false); // a group's edit mode hid it
        testenv::advance(5);
        testenv::runUntilIdle();
        change.reopen();
        ASSERT_FALSE(HasFatalFailure());
        sim->release();
        settle();
        ASSERT_TRUE(change.made()) << "the held change landed late";

        ProgressHud::resetLogForTesting();
        change.retry();
        settle();
        EXPECT_EQ(sim->requestsTo(change.path).size(), 1u) << "the earlier send is checked first, not sent again";
        change.expectDone();
        if (*change.successText) {
            EXPECT_EQ(countOf(change.successText), 1);
        }
        for (const auto& text : uitest::hudTexts()) EXPECT_EQ(text.find("失败"), std::string::npos) << text;

        sim->clearOverride(change.path);
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(5);
        testenv::runUntilIdle();
    }
}
