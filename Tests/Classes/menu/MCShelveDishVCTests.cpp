// The off-sale list against the simulator's demo menu (E1001: M011, M016 and
// M023 off sale): back on sale or deleted one by one and all at once, the
// placeholders and the way to the batch selection.

#include "Classes/core/MCAlertView.h"
#include "Classes/menu/MCSelectDishVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Tests/Classes/menu/CategaryScreensFixture.h"

namespace {

// Each of these paths is used both to script a reply with overridePath and to pick out the
// recorded requests with requestsTo, so one constant keeps the two in step.
constexpr const char* kListPath = "/dishManage/queryOffSellDishes.action";
constexpr const char* kSalePath = "/dishManage/dishOnSell.action";
constexpr const char* kShelveDishVCDeletePath = "/order/deleteDish.action";

using Names = std::vector<std::string>;

} // namespace

// Fixture for the tests below: open() puts the screen on the navigation stack, the tap helpers act
// on it and let the reply arrive, then rows() and dish() give the two sides to compare, what the
// screen holds and what the simulator's back office holds.
class MCShelveDishVCTest : public CategaryScreensTest {
protected:
    // Replaces screen on every call, so a test that opens the list twice first pops to the root.
    // The view is laid out before the table, because the table's cells depend on the frame it gets
    // from that pass.
    void open() {
        screen = std::dynamic_pointer_cast<MCShelveDishVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCShelveDishVC"));
        ASSERT_TRUE(screen);
        push(screen);
        screen->view()->layoutIfNeeded();
        screen->tableView()->layoutIfNeeded();
    }
    // Reads the ids from the data source rather than from cells, so the result does not depend on
    // which rows are laid out. A dish without an id shows as "?" and still counts as a row.
    Names rows() const {
        Names out;
        for (const auto& d : screen->dataSource()) out.push_back(d->dishId.value_or("?"));
        return out;
    }
    std::shared_ptr<MCShelveDishCell> cell(NSInteger row) { return cellAt<MCShelveDishCell>(*screen->tableView(), row); }
    // Settles after the tap, so callers can check the message and the rows at once.
    void tapRowButton(NSInteger row, bool sale) {
        auto c = cell(row);
        ASSERT_TRUE(c) << row;
        uitest::tap(sale ? *c->saleBtn() : *c->deleteBtn());
        settle();
    }
    // Returns a null Json when the back office no longer has the dish, which is how the tests tell
    // a deleted dish from one put back on sale. The menu is held in a local so that it outlives
    // the loop over its member.
    static Json dish(const std::string& id) {
        const Json menu = menuState();
        for (const auto& d : menu["dishes"])
            if (d.value("dishId", "") == id) return d;
        return Json();
    }
    // Status 4 stands for an empty list; the placeholder test below gets 3 for a refused list and
    // 5 without a network.
    void expectEmpty() {
        EXPECT_TRUE(rows().empty());
        EXPECT_TRUE(screen->tableView()->isHidden());
        ASSERT_TRUE(screen->existingLoadHud());
        EXPECT_EQ(screen->existingLoadHud()->status(), 4);
        EXPECT_EQ(screen->existingLoadHud()->textLabel()->text(), std::optional<std::string>("暂无已下架的菜品"));
    }

    std::shared_ptr<MCShelveDishVC> screen;
};

TEST_F(MCShelveDishVCTest, ListsTheOffSaleDishesWithTheHeaderAndSeparators) {
    open();
    EXPECT_EQ(screen->title(), std::optional<std::string>("菜品下架"));
    EXPECT_EQ(rows(), (Names{"M011", "M016", "M023"}));
    auto header = screen->tableView()->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().size.height, 50);
    EXPECT_TRUE(uitest::findViewWithText(*header, "已下架菜品"));
    EXPECT_TRUE(uitest::findButtonWithTitle(*header, "全部上架"));
    EXPECT_TRUE(uitest::findButtonWithTitle(*header, "全部删除"));
    EXPECT_EQ(uitest::present(cell(0), "cell(0)").dishName()->text(), std::optional<std::string>("白灼虾"));
    EXPECT_EQ(uitest::present(cell(0), "cell(0)").lineLeft(), 10);
    EXPECT_EQ(uitest::present(cell(1), "cell(1)").lineLeft(), 10);
    EXPECT_EQ(uitest::present(cell(2), "cell(2)").lineLeft(), 0) << "the last row's line runs from the edge";
    EXPECT_EQ(uitest::present(cell(2), "cell(2)").line()->frame().origin.x, 0);
}

TEST_F(MCShelveDishVCTest, OneDishBackOnSaleAndOneDeletedFailuresKeepTheList) {
    open();
    // The refusal is good for one request only, so the same tap further down reaches the
    // simulator's own route and succeeds.
    sim->overridePath(kSalePath, {{"returnCode", "99"}, {"times", 1}});
    tapRowButton(1, true);
    EXPECT_EQ(uitest::lastHudText(), "上架失败!");
    EXPECT_EQ(rows(), (Names{"M011", "M016", "M023"}));

    // Drops the refused attempt, so the count of one below covers the second tap alone.
    sim->clearRequests();
    tapRowButton(1, true);
    auto sent = sim->requestsTo(kSalePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["dishId"], "M016");
    EXPECT_EQ(uitest::lastHudText(), "上架成功!");
    EXPECT_EQ(rows(), (Names{"M011", "M023"}));
    EXPECT_EQ(dish("M016")["isSale"], "1");

    sim->overridePath(kShelveDishVCDeletePath, {{"returnCode", "99"}, {"times", 1}});
    tapRowButton(0, false);
    EXPECT_EQ(uitest::lastHudText(), "删除失败!");
    EXPECT_EQ(rows(), (Names{"M011", "M023"}));
    tapRowButton(0, false);
    EXPECT_EQ(uitest::lastHudText(), "删除成功!");
    EXPECT_EQ(rows(), (Names{"M023"}));
    EXPECT_TRUE(dish("M011").is_null()) << "deleted in the back office";
    EXPECT_EQ(uitest::present(cell(0), "cell(0)").lineLeft(), 0) << "now the last row";

    // M016 is back on sale and M011 deleted, so row 0 is M023, the last one left.
    tapRowButton(0, true);
    expectEmpty();
    EXPECT_EQ(screen->tableView()->rectForHeaderInSection(0).size.height, 0) << "no 全部 buttons on an empty list";
}

TEST_F(MCShelveDishVCTest, AllDishesGoTogetherWithTheirIdsJoined) {
    struct Case {
        const char* button;
        const char* path;
        const char* failure;
        const char* success;
    };
    for (const Case& c : {Case{"全部上架", kSalePath, "上架失败!", "上架成功!"},
                          Case{"全部删除", kShelveDishVCDeletePath, "删除失败!", "删除成功!"}}) {
        SCOPED_TRACE(c.button);
        // The case before has emptied the off-sale list; the reset brings the three dishes back,
        // and the sign-in has to follow it.
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        open();
        sim->overridePath(c.path, {{"returnCode", "99"}, {"times", 1}});
        tapHeaderButton(*screen->tableView(), c.button);
        settle();
        EXPECT_EQ(uitest::lastHudText(), c.failure);
        EXPECT_EQ(rows(), (Names{"M011", "M016", "M023"}));

        sim->clearRequests();
        tapHeaderButton(*screen->tableView(), c.button);
        settle();
        const auto sent = sim->requestsTo(c.path);
        ASSERT_EQ(sent.size(), 1u);
        // One request carries all the ids in list order, separated by commas, instead of one
        // request per dish.
        EXPECT_EQ(sent[0]["params"]["dishId"], "M011,M016,M023");
        EXPECT_EQ(uitest::lastHudText(), c.success);
        expectEmpty();
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
    }
    // Holds because deleting is the last case: after the on-sale case alone M016 would still be in
    // the menu, with isSale "1".
    EXPECT_TRUE(dish("M016").is_null());
}

TEST_F(MCShelveDishVCTest, PlaceholdersTellEmptyFailureAndNoNetworkApart) {
    // A successful reply with no dishes, unlike the "99" refusal further down: nothing failed, so
    // no reload button is offered.
    sim->overridePath(kListPath, {{"json", {{"returnCode", "00"}, {"allDishJa", Json::array()}}}, {"times", 1}});
    open();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(screen->tableView()->rectForHeaderInSection(0).size.height, 0);
    ASSERT_TRUE(screen->existingLoadHud());
    EXPECT_EQ(screen->existingLoadHud()->status(), 4);
    EXPECT_EQ(screen->existingLoadHud()->textLabel()->text(), std::optional<std::string>("暂无已下架的菜品"));
    EXPECT_FALSE(uitest::isShown(*screen->existingLoadHud()->reloadBtn()));
    nav->popToRootViewControllerAnimated(false);
    testenv::advance(1);

    sim->overridePath(kListPath, {{"returnCode", "99"}, {"times", 1}});
    open();
    ASSERT_TRUE(screen->existingLoadHud());
    EXPECT_EQ(screen->existingLoadHud()->status(), 3);
    EXPECT_TRUE(rows().empty());
    ASSERT_TRUE(uitest::isShown(*screen->existingLoadHud()->reloadBtn()));
    // The scripted refusal is used up by now, so the reload gets the real list and the table shows
    // again.
    uitest::tap(*screen->existingLoadHud()->reloadBtn());
    settle();
    EXPECT_EQ(rows(), (Names{"M011", "M016", "M023"}));
    EXPECT_FALSE(screen->tableView()->isHidden());
    nav->popToRootViewControllerAnimated(false);
    testenv::advance(1);

    // Set before open(), since the list is requested as the screen appears, and put back straight
    // after so that nothing later runs offline.
    Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
    open();
    Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(screen->existingLoadHud()->status(), 5);
    EXPECT_TRUE(rows().empty());
}

TEST_F(MCShelveDishVCTest, AddOpensTheBatchSelectionForTakingDishesOffSale) {
    open();
    ASSERT_TRUE(screen->addItem());
    tapRightButton();
    testenv::advance(1);
    settle();
    auto select = std::dynamic_pointer_cast<MCSelectDishVC>(nav->topViewController());
    ASSERT_TRUE(select);
    // "2" marks a selection opened to take dishes off sale; the sold-out list opens the same
    // screen with "9".
    EXPECT_EQ(select->fromType(), std::optional<std::string>("2"));
    // Coming back reads the list again.
    sim->clearRequests();
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(sim->requestsTo(kListPath).size(), 1u);
}

TEST_F(MCShelveDishVCTest, DishesTakenOffSaleInTheBatchSelectionJoinTheList) {
    open();
    // A fatal failure inside a helper leaves only that helper, so the wrapper is what stops this
    // test.
    ASSERT_NO_FATAL_FAILURE(askToTakeOffSaleInTheSelection("凉菜", "M014"));
    auto review = std::dynamic_pointer_cast<MCSelectDishDetailVC>(nav->topViewController());
    uitest::tap(*review->openAlert()->rightBtn());
    settle();
    settle(); // back on the list, which loads again
    EXPECT_EQ(nav->topViewController(), screen);
    // M014 lands between M011 and M016, not at the end, so the list does not follow the order in
    // which dishes were taken off sale.
    EXPECT_EQ(rows(), (Names{"M011", "M014", "M016", "M023"}));
}
