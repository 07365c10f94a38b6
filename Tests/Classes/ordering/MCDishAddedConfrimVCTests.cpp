// The added-dishes confirmation: the list and its summary, counts, choosing
// a line again, the submit of a new order (the exact form the simulator
// gets), of added dishes, and of set-meal members, and every reply.

#include "Classes/menu/MCDishManager.h"
#include "Classes/order/MCDishMenuRemarkVC.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCOrderConfirmRemarkBtn.h"
#include "Classes/order/MCOrderRemrakLabelCell.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/ordering/MCMerchantDishPropertyCell.h"
#include "Classes/ordering/MCMerchantMenuCell.h"
#include "Classes/ordering/MCMerchantMenuSubDishVC.h"
#include "Classes/ordering/MCSetMealMembersReceiver.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/support/Require.h"
#include "Tests/Classes/ordering/OrderingScreensTestFixture.h"
#include "Classes/order/MCSubmitOrder.h"
#include "Tests/support/SendPermitForTesting.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace {

using DishPtr = std::shared_ptr<MCMerchantMenuDish>;

// M031 at 1800 fen with the side dish A001 at 200, M006 at 2800, and a staple
// and a seat fee: ids the simulator's store knows.
Json demoMenu() {
    const Json groups = Json::array({
        {{"id", "G1"}, {"dishGroupName", "闽南小吃"}, {"dishIds", "M031,M006,M002"}},
        {{"id", "G2"}, {"dishGroupName", "主食"}, {"groupType", 1}, {"dishIds", "M024"}},
        {{"id", "G3"}, {"dishGroupName", "餐位餐具"}, {"groupType", 2}, {"dishIds", "M028"}},
    });
    const Json dishes = Json::array({
        {{"dishId", "M031"}, {"dishName", "面线糊"}, {"dishPrice", 1800},
         {"auxiliary", Json::array({{{"dishId", "A001"}, {"dishName", "加油条"}, {"dishPrice", 200}},
                                    {{"dishId", "A002"}, {"dishName", "加大肠"}, {"dishPrice", 800}}})}},
        {{"dishId", "M006"}, {"dishName", "海蛎煎"}, {"dishPrice", 2800}},
        {{"dishId", "M002"}, {"dishName", "姜母鸭"}, {"dishPrice", 6800},
         {"propsList", Json::array({{{"name", "分量"}, {"list", Json::array({{{"optionName", "半只"}, {"isAvailable", false}},
                                                                         {{"optionName", "整只"}, {"isAvailable", false}}})}}})},
         {"priceProps", Json::array({{{"id", "P1"}, {"options", "半只"}, {"price", 6800}},
                                     {{"id", "P2"}, {"options", "整只"}, {"price", 12800}}})}},
        {{"dishId", "M024"}, {"dishName", "米饭"}, {"dishPrice", 200}, {"groupType", 1}},
        {{"dishId", "M028"}, {"dishName", "餐位费"}, {"dishPrice", 200}, {"groupType", 2}},
    });
    return {{"returnCode", "00"}, {"returnMsg", "成功"}, {"groupInfo", groups}, {"allDishJa", dishes}};
}

class MCDishAddedConfrimVCTest : public OrderingScreensTest {
protected:
    void SetUp() override {
        OrderingScreensTest::SetUp();
        sim->overridePath(kMenuPath, {{"json", demoMenu()}});
    }

    // Opens the confirmation from the menu's cart bar.
    void openConfirmation() {
        uitest::tap(*menu->shoppingCarBar()->confirmBtn());
        testenv::advance(0.6);
        confirm = top<MCDishAddedConfrimVC>();
        ASSERT_TRUE(confirm) << nav->topViewController()->className() << " cart " << menu->addedDishes()->size()
                             << " groups " << menu->dishGroups().size();
        confirm->view()->layoutIfNeeded();
        confirm->tableView()->layoutIfNeeded();
    }
    // The rows as "name xcount", side dishes indented.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        auto& table = *confirm->tableView();
        for (NSInteger s = 0; s < confirm->numberOfSectionsInTableView(table); ++s)
            for (NSInteger r = 0; r < confirm->numberOfRowsInSection(table, s); ++r) {
                auto cell = std::dynamic_pointer_cast<MCDishAddedCell>(
                    confirm->cellForRowAtIndexPath(table, NSIndexPath::indexPathForRow(r, s)));
                const auto& d = cell->dish();
                out.push_back((d->parentDishId ? std::string("  ") : std::string()) + d->formatDishNameWithAttrComb() + " x" +
                              std::to_string(d->num()));
            }
        return out;
    }
    std::shared_ptr<MCDishAddedCell> row(NSInteger section, NSInteger r) {
        return std::dynamic_pointer_cast<MCDishAddedCell>(
            confirm->cellForRowAtIndexPath(*confirm->tableView(), NSIndexPath::indexPathForRow(r, section)));
    }
    // Side-dish chooser: picks the side dishes (by tile) and confirms.
    void chooseSides(const std::vector<NSInteger>& sideItems) {
        auto chooser = top<MCMerchantMenuSubDishVC>();
        ASSERT_TRUE(chooser);
        chooser->view()->layoutIfNeeded();
        chooser->collectionView()->layoutIfNeeded();
        const NSInteger section = chooser->collectionView()->numberOfSections() - 1;
        for (NSInteger item : sideItems) {
            auto c = chooser->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(item, section));
            ASSERT_TRUE(c);
            uitest::tap(*c);
        }
        uitest::tap(*chooser->confirmBtn());
        testenv::advance(0.6);
    }
    Json lastForm(const std::string& path) {
        const auto reqs = sim->requestsTo(path);
        return reqs.empty() ? Json() : reqs.back()["params"];
    }
    void submitAndWait() {
        uitest::tap(*confirm->submitBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.6);
    }

    // Two clicks of the mouse on 提交订单 through the program's window, as
    // the window system delivers them: a double click (the second press
    // comes as Qt's double click), or two single clicks 60 ms apart.
    struct TwoClicks {
        const char* name;
        std::function<void(QWindow*, QPoint)> click;
    };
    static std::vector<TwoClicks> twoClicks() {
        return {
            {"double click", [](QWindow* w, QPoint at) { QTest::mouseDClick(w, Qt::LeftButton, {}, at); }},
            {"two clicks 60 ms apart",
             [](QWindow* w, QPoint at) {
                 QTest::mouseClick(w, Qt::LeftButton, {}, at);
                 testenv::advance(0.06);
                 QTest::mouseClick(w, Qt::LeftButton, {}, at);
             }},
        };
    }
    void clickTwiceOnSubmit(const TwoClicks& how) {
        QtViewHost host;
        host.setFollowsKeyWindow(true);
        host.show();
        host.syncNow();
        ASSERT_NE(host.windowHandle(), nullptr);
        const CGPoint at = uitest::rootPoint(*confirm->submitBtn());
        how.click(host.windowHandle(), QPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
    }
    // The navigation bar's right-hand "保存" of the screen on top, tapped.
    void tapSaveInTheBar() {
        const auto& views = nav->navigationBar()->rightViews();
        ASSERT_FALSE(views.empty());
        uitest::tap(*views.front());
        testenv::advance(1);
        testenv::runUntilIdle();
    }
    // The remark row of a new order: the remarks screen with its labels;
    // chooses the label of that place (none when negative), types the note
    // and saves.
    void writeNewOrderRemark(NSInteger label, const std::string& note) {
        const auto asked = sim->requestsTo("/order/queryEntIsOpenServing.action").size();
        ASSERT_NE(confirm->remarkBtn(), nullptr);
        uitest::tap(*confirm->remarkBtn());
        testenv::advance(0.6);
        auto remark = top<MCOrderRemarkVC>();
        ASSERT_TRUE(remark) << nav->topViewController()->className();
        ASSERT_TRUE(testenv::runUntil(
            [&] { return sim->requestsTo("/order/queryEntIsOpenServing.action").size() == asked + 1; }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        testenv::runUntilIdle();
        if (label >= 0) {
            remark->collectionView()->layoutIfNeeded();
            auto cell = remark->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(label, 0));
            ASSERT_TRUE(std::dynamic_pointer_cast<MCOrderRemrakLabelCell>(cell)) << "label " << label;
            uitest::tap(*cell);
            testenv::runUntilIdle();
        }
        if (!note.empty()) {
            ASSERT_GT(uitest::typeText(*remark->textView(), note), 0);
        }
        tapSaveInTheBar();
        ASSERT_EQ(top<MCDishAddedConfrimVC>(), confirm) << "saving comes back to the confirmation";
    }
    // The remark row of added dishes: the plain remark editor.
    void writeAddedDishesRemark(const std::string& note) {
        ASSERT_NE(confirm->remarkBtn(), nullptr);
        uitest::tap(*confirm->remarkBtn());
        testenv::advance(0.6);
        auto editor = top<MCDishMenuRemarkVC>();
        ASSERT_TRUE(editor) << nav->topViewController()->className();
        ASSERT_GT(uitest::typeText(*editor->remarkEditTextView(), note), 0);
        tapSaveInTheBar();
        ASSERT_EQ(top<MCDishAddedConfrimVC>(), confirm) << "saving comes back to the confirmation";
    }
    std::string remarkSubtitle() const { return confirm->remarkBtn()->subTitleLabel()->text().value_or("<none>"); }

    // Every HUD shown has been hidden, and none is left in the window.
    void expectNoHudLeft() {
        for (const auto& entry : ProgressHud::log())
            EXPECT_TRUE(entry->hiddenAt) << "still up: " << entry->text;
        std::function<int(const UIView&)> count = [&](const UIView& v) {
            int n = dynamic_cast<const ProgressHud*>(&v) ? 1 : 0;
            for (const auto& sub : v.subviews()) n += count(*sub);
            return n;
        };
        EXPECT_EQ(count(*window), 0);
    }

    std::shared_ptr<MCDishAddedConfrimVC> confirm;
};

TEST_F(MCDishAddedConfrimVCTest, NewOrderFromTheMenuPostsTheExactFormAndOpensThePlacedPage) {
    auto desk = std::make_shared<MCSimpleMerchantInfo>();
    desk->deskId = "D203";
    desk->deskNumber = "3";
    desk->deskType = "2";
    openMenu([&](MCMerchantMenuVC& m) { m.setMerhantInfo(desk); });
    EXPECT_EQ(menu->title(), std::optional<std::string>("3 点菜"));
    tapDish("闽南小吃", "M031");
    chooseSides({0});
    ASSERT_EQ(top<MCMerchantMenuVC>(), menu);
    tapDish("闽南小吃", "M006");
    tapDish("闽南小吃", "M006");
    tapDish("闽南小吃", "M002"); // the sheet
    ASSERT_TRUE(menu->actionHandler()->attrComboViewIsShow());
    auto sheet = menu->actionHandler()->dishAttrComboVC();
    sheet->view()->layoutIfNeeded();
    sheet->collectionView()->layoutIfNeeded();
    auto chip = sheet->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0));
    ASSERT_TRUE(chip);
    uitest::tap(*chip); // 整只: the only group chosen, the line is made
    testenv::advance(0.8);
    ASSERT_EQ(menu->addedDishes()->size(), 3u);
    EXPECT_EQ(menu->shoppingCarBar()->badgeLabel()->text(), std::optional<std::string>("4"));
    EXPECT_FALSE(menu->actionHandler()->attrComboViewIsShow());

    openConfirmation();
    EXPECT_EQ(confirm->title(), std::optional<std::string>("已选菜品"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"面线糊 x1", "  加油条 x1", "海蛎煎 x2", "姜母鸭（整只） x1"}));
    EXPECT_EQ(confirm->totalCountLabel()->text(), std::optional<std::string>("已选择4道菜"));
    // 1800 + 200, 2 x 2800, 12800 fen
    EXPECT_EQ(confirm->amountLabel()->attributedText()->string(), "¥204.00");

    submitAndWait();
    const Json form = lastForm("/order/submitOrderByEnt.action");
    ASSERT_TRUE(form.is_object());
    const Json order = Json::parse(form["orderData"].get<std::string>());
    EXPECT_EQ(order["orderSource"], "21");
    EXPECT_EQ(order["deskId"], "D203");
    EXPECT_EQ(order["deskNo"], "3");
    EXPECT_EQ(order["deskType"], "2");
    EXPECT_EQ(order["remark"], "");
    EXPECT_EQ(order["servingId"], "");
    EXPECT_EQ(order["totalPrice"], 20400);
    const Json lines = Json::parse(form["dishList"].get<std::string>());
    const Json expected = Json::parse(R"([
        {"dishId":"M031","num":1,"groupType":0,"attrCombo":"","dishPrice":1800,"dishType":0,
         "subDishList":[{"dishId":"A001","num":1,"groupType":0,"dishPrice":200,"dishType":0}]},
        {"dishId":"M006","num":2,"groupType":0,"attrCombo":"","dishPrice":2800,"dishType":0,"subDishList":[]},
        {"dishId":"M002","num":1,"groupType":0,"attrCombo":"整只","dishPrice":12800,"dishType":0,"subDishList":[]}])");
    EXPECT_EQ(lines, expected);

    auto placed = top<MCPlaceOrderSuccessVC>();
    ASSERT_TRUE(placed) << "the order-placed page follows";
    ASSERT_TRUE(placed->orderInfoId);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.6);
    ASSERT_TRUE(placed->orderInfo);
    EXPECT_EQ(placed->orderInfo->orderId, placed->orderInfoId);
    EXPECT_EQ(placed->deskName()->attributedText()->string(), "桌位桌位：3");
    EXPECT_EQ(placed->amount()->text(), std::optional<std::string>("订单合计：¥204.00"));
}

// The remark of a new order: the label's text and the note on the row, joined
// by one space when both are there; the order carries the label's id and the
// note.
TEST_F(MCDishAddedConfrimVCTest, TheRemarkOfANewOrderShowsOnTheRowAndGoesWithTheOrder) {
    struct Case {
        const char* name;
        NSInteger label;          // the label chosen (S2 打包带走), or none
        std::string note;
        std::string subtitle, servingId;
    };
    const std::vector<Case> cases = {
        {"a label alone", 1, "", "打包带走", "S2"},
        {"a note alone", -1, "不要葱", "不要葱", ""},
        {"a label and a note", 1, "不要葱", "打包带走 不要葱", "S2"},
        {"neither", -1, "", "", ""},
    };
    auto desk = std::make_shared<MCSimpleMerchantInfo>();
    desk->deskId = "D203";
    desk->deskNumber = "3";
    desk->deskType = "2";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openMenu([&](MCMerchantMenuVC& m) { m.setMerhantInfo(desk); });
        tapDish("闽南小吃", "M006");
        openConfirmation();
        EXPECT_EQ(remarkSubtitle(), "无");
        ASSERT_NO_FATAL_FAILURE(writeNewOrderRemark(c.label, c.note));
        EXPECT_EQ(remarkSubtitle(), c.subtitle);

        submitAndWait();
        const Json form = lastForm("/order/submitOrderByEnt.action");
        ASSERT_TRUE(form.is_object());
        const Json order = Json::parse(form["orderData"].get<std::string>());
        EXPECT_EQ(order["servingId"], c.servingId);
        EXPECT_EQ(order["remark"], c.note);
        ASSERT_TRUE(top<MCPlaceOrderSuccessVC>());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        nav->popToViewController(rootVC, false);
        testenv::runUntilIdle();
    }
}

TEST_F(MCDishAddedConfrimVCTest, DishListOfTwoPortionsWithASideDish) {
    openMenu();
    auto line = menuDish("M031")->copy();
    line->setNum(2);
    (*line->auxiliary)[0]->setNum(1);
    menu->addedDishes()->push_back(line);
    openConfirmation();
    const MCSubmitOrder order = confirm->submitOrder();
    EXPECT_EQ(Json::parse(*order.dishList), Json::parse(R"([{"dishId":"M031","num":2,"groupType":0,"attrCombo":"",
        "dishPrice":1800,"dishType":0,"subDishList":[{"dishId":"A001","num":1,"groupType":0,"dishPrice":200,"dishType":0}]}])"));
    EXPECT_EQ(order.totalPrice, std::optional<NSDecimalNumber>(NSDecimalNumber(4000)));
    EXPECT_EQ(confirm->amountLabel()->attributedText()->string(), "¥40.00");
}

TEST_F(MCDishAddedConfrimVCTest, SummaryCountsEachKind) {
    openMenu();
    auto add = [&](const char* id, int n) {
        auto d = menuDish(id);
        d->setNum(static_cast<NSUInteger>(n));
        menu->addedDishes()->push_back(d);
    };
    add("M006", 3);
    add("M024", 1);
    add("M028", 2);
    openConfirmation();
    EXPECT_EQ(confirm->totalCountLabel()->text(), std::optional<std::string>("已选择3道菜 1份主食 2份餐位费"));
    // Sections: seat fee, staple, dishes.
    EXPECT_EQ(rows(), (std::vector<std::string>{"餐位费 x2", "米饭 x1", "海蛎煎 x3"}));
}

TEST_F(MCDishAddedConfrimVCTest, MinusAndPlusEditTheSharedCart) {
    openMenu();
    tapDish("闽南小吃", "M031");
    chooseSides({0});
    tapDish("闽南小吃", "M006");
    openConfirmation();
    ASSERT_EQ(rows(), (std::vector<std::string>{"面线糊 x1", "  加油条 x1", "海蛎煎 x1"}));
    // Plus on a line with side dishes: a new line of one portion with the same sides, right below.
    uitest::tap(*uitest::present(row(0, 0), "row(0, 0)").addBtn());
    EXPECT_EQ(rows(), (std::vector<std::string>{"面线糊 x1", "  加油条 x1", "面线糊 x1", "  加油条 x1", "海蛎煎 x1"}));
    ASSERT_EQ(menu->addedDishes()->size(), 3u);
    // Minus on the last portion of a line with sides removes it and clears its sides.
    auto first = (*menu->addedDishes())[0];
    uitest::tap(*uitest::present(row(0, 0), "row(0, 0)").minusBtn());
    EXPECT_EQ(rows(), (std::vector<std::string>{"面线糊 x1", "  加油条 x1", "海蛎煎 x1"}));
    EXPECT_EQ((*first->auxiliary)[0]->num(), 0u);
    // Minus on a side-dish row to 0 removes only that row.
    uitest::tap(*uitest::present(row(0, 1), "row(0, 1)").minusBtn());
    EXPECT_EQ(rows(), (std::vector<std::string>{"面线糊 x1", "海蛎煎 x1"}));
    // The cart bar below follows.
    EXPECT_EQ(menu->shoppingCarBar()->badgeLabel()->text(), std::optional<std::string>("2"));
}

// The rows on screen after + or −: each shows its own line's new count, read
// from the table's own cells (a reload hands cells to other rows).
TEST_F(MCDishAddedConfrimVCTest, PlusAndMinusLeaveEveryRowShowingItsOwnCount) {
    struct Case {
        const char* name;
        int oysters, ducks; // 海蛎煎 and 姜母鸭（半只） in the cart
        NSInteger row;      // the row touched
        bool plus;
        std::vector<std::string> shown; // "name count" per row on screen afterwards
    };
    const std::vector<Case> cases = {
        {"plus on the second row", 1, 1, 1, true, {"海蛎煎 1", "姜母鸭（半只） 2"}},
        {"plus on the first row", 1, 1, 0, true, {"海蛎煎 2", "姜母鸭（半只） 1"}},
        {"minus on the first row", 2, 1, 0, false, {"海蛎煎 1", "姜母鸭（半只） 1"}},
        {"minus on the second row", 1, 3, 1, false, {"海蛎煎 1", "姜母鸭（半只） 2"}},
        {"minus empties the first row", 1, 2, 0, false, {"姜母鸭（半只） 2"}},
        {"minus empties the second row", 3, 1, 1, false, {"海蛎煎 3"}},
    };
    openMenu();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& cart = *menu->addedDishes();
        cart.clear();
        auto oyster = menuDish("M006")->copy();
        oyster->setNum(static_cast<NSUInteger>(c.oysters));
        auto duck = menuDish("M002")->createInstanceWithAttrCombo(std::string("半只"));
        duck->setNum(static_cast<NSUInteger>(c.ducks));
        cart.push_back(oyster);
        cart.push_back(duck);
        openConfirmation();
        UITableView& table = *confirm->tableView();
        auto shown = [&] {
            table.layoutIfNeeded();
            std::vector<std::string> out;
            for (NSInteger s = 0; s < table.numberOfSections(); ++s)
                for (NSInteger r = 0; r < table.numberOfRowsInSection(s); ++r) {
                    auto cell = std::dynamic_pointer_cast<MCDishAddedCell>(
                        table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(r, s)));
                    out.push_back(cell ? cell->dishName()->attributedText()->string() + " " +
                                             cell->count()->text().value_or("")
                                       : "no cell");
                }
            return out;
        };
        ASSERT_EQ(shown(), (std::vector<std::string>{"海蛎煎 " + std::to_string(c.oysters),
                                                     "姜母鸭（半只） " + std::to_string(c.ducks)}));
        auto cell = std::dynamic_pointer_cast<MCDishAddedCell>(table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(c.row, 0)));
        ASSERT_TRUE(cell);
        uitest::tap(c.plus ? *cell->addBtn() : *cell->minusBtn());
        testenv::runUntilIdle();
        EXPECT_EQ(shown(), c.shown);
        nav->popToViewController(menu, false);
        testenv::runUntilIdle();
    }
}

TEST_F(MCDishAddedConfrimVCTest, EmptiedCartIsNotSubmitted) {
    openMenu();
    tapDish("闽南小吃", "M006");
    openConfirmation();
    uitest::tap(*uitest::present(row(0, 0), "row(0, 0)").minusBtn());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(confirm->totalCountLabel()->text(), std::optional<std::string>("已选择"));
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo("/order/submitOrderByEnt.action").empty());
    EXPECT_EQ(uitest::lastHudText(), "您还没有选任何菜哦！");
    EXPECT_EQ(top<MCDishAddedConfrimVC>(), confirm);
}

TEST_F(MCDishAddedConfrimVCTest, ReChoosingALineFollowsTheCartRules) {
    openMenu();
    auto base = menuDish("M002");
    auto withSides = menuDish("M031");
    auto make = [](const DishPtr& d, const char* combo, int num, int sides) {
        auto l = d->createInstanceWithAttrCombo(std::string(combo));
        l->setNum(static_cast<NSUInteger>(num));
        if (l->auxiliary && !l->auxiliary->empty()) (*l->auxiliary)[0]->setNum(static_cast<NSUInteger>(sides));
        return l;
    };
    struct Case {
        const char* name;
        bool sides;       // L has side dishes to choose (M031), else attributes (M002)
        int lineNum;
        const char* lineCombo;
        const char* newCombo;
        int newSides;
        bool otherLine;   // the cart also holds a line of the new combination (count 1)
        std::vector<std::string> after; // "combo xN" per line, in cart order
    };
    const std::vector<Case> cases = {
        {"same combo, 2 portions", false, 2, "半只", "半只", 0, false, {"半只 x2"}},
        {"other combo, 2 portions", false, 2, "半只", "整只", 0, false, {"半只 x1", "整只 x1"}},
        {"other combo, 2 portions, merged", false, 2, "半只", "整只", 0, true, {"半只 x1", "整只 x2"}},
        {"same combo, 1 portion", false, 1, "半只", "半只", 0, false, {"半只 x1"}},
        {"other combo, 1 portion, merged", false, 1, "半只", "整只", 0, true, {"整只 x2"}},
        {"other combo, 1 portion", false, 1, "半只", "整只", 0, false, {"整只 x1"}},
        {"sides, 2 portions, new sides", true, 2, "", "", 1, false, {" x1", " x1"}},
        {"sides, 1 portion, no attributes", true, 1, "", "", 1, false, {" x1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& cart = *menu->addedDishes();
        cart.clear();
        const auto& dish = c.sides ? withSides : base;
        auto line = make(dish, c.lineCombo, c.lineNum, 0);
        cart.push_back(line);
        if (c.otherLine) cart.push_back(make(dish, c.newCombo, 1, 0));
        openConfirmation();
        auto chosen = make(dish, c.newCombo, 1, c.newSides);
        confirm->replaceLine(line, chosen);
        std::vector<std::string> after;
        for (const auto& l : cart) after.push_back(l->attrCombo.value_or("") + " x" + std::to_string(l->num()));
        EXPECT_EQ(after, c.after);
        if (c.name == std::string("other combo, 1 portion")) {
            EXPECT_EQ(cart[0], chosen) << "N takes L's place";
        }
        if (c.name == std::string("sides, 2 portions, new sides")) {
            EXPECT_EQ(cart[1], chosen) << "N below L";
        }
        nav->popToViewController(menu, false);
        testenv::runUntilIdle();
    }
}

TEST_F(MCDishAddedConfrimVCTest, NewOrderRepliesShowTheirTexts) {
    struct Case {
        Json override;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{{"returnCode", "20"}, {"returnMsg", "x"}}, "订单价格异常，请联系管理员"},
        // Any other refusal says the server's reason where it gives one.
        {{{"returnCode", "10"}, {"returnMsg", "土笋冻已售罄"}}, "土笋冻已售罄"},
        {{{"returnCode", "03"}, {"returnMsg", "桌位已停用"}}, "桌位已停用"},
        {{{"returnCode", "03"}}, "提交订单失败，请稍候再试"},
        {{{"status", 500}, {"body", ""}}, "提交订单失败，请稍候再试"},
    };
    openMenu();
    tapDish("闽南小吃", "M006");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        openConfirmation();
        sim->overridePath("/order/submitOrderByEnt.action", c.override);
        submitAndWait();
        EXPECT_EQ(uitest::lastHudText(), c.text);
        EXPECT_EQ(top<MCDishAddedConfrimVC>(), confirm) << "the cart stays for another try";
        EXPECT_EQ(menu->addedDishes()->size(), 1u);
        testenv::advance(2);
        nav->popToViewController(menu, false);
        testenv::runUntilIdle();
    }
}

// The store's own menu, so that a dish sold out on the server is sold out in
// the menu read next.
class CartSoldOutTest : public OrderingScreensTest {
protected:
    // The cart row of that dish as the table shows it.
    std::shared_ptr<MCDishAddedCell> shownRow(MCDishAddedConfrimVC& confirm, const std::string& dishId) {
        auto& table = *confirm.tableView();
        table.layoutIfNeeded();
        for (const auto& cell : table.visibleCells())
            if (auto row = std::dynamic_pointer_cast<MCDishAddedCell>(cell); row && row->dish()->dishId == dishId)
                return row;
        return nullptr;
    }
    // The menu's tile of that dish in the group shown.
    std::shared_ptr<MCMerchantMenuCell> shownTile(const std::string& dishId) {
        auto* grid = menu->menuCollectionView();
        grid->layoutIfNeeded();
        const auto& dishes = *menu->selectedDishGroup()->dishes();
        for (std::size_t i = 0; i < dishes.size(); ++i)
            if (dishes[i]->dishId == dishId)
                return std::dynamic_pointer_cast<MCMerchantMenuCell>(
                    grid->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(static_cast<NSInteger>(i), 0)));
        return nullptr;
    }
};

// 土笋冻 sold out on the server while it sits in the cart: 提交订单 says the
// server's reason, the menu's marks are read again, so the cart row and the
// menu's tile say 售罄 (the cart and its counts kept, the dish no longer
// taken); with it taken out, the order goes.
TEST_F(CartSoldOutTest, ADishSoldOutInTheCartIsNamedAndMarkedSoThatTheRetryGoes) {
    auto desk = std::make_shared<MCSimpleMerchantInfo>();
    desk->deskId = "D203";
    desk->deskNumber = "3";
    desk->deskType = "2";
    openMenu([&](MCMerchantMenuVC& m) { m.setMerhantInfo(desk); });
    tapDish("热菜", "M003");
    tapDish("热菜", "M004");
    ASSERT_EQ(menu->addedDishes()->size(), 2u);
    ASSERT_FALSE(uitest::isShown(*MC_REQUIRE(shownTile("M003"))->soldOutFlagLabel()));

    // Sold out at the till meanwhile.
    std::optional<std::string> code;
    MCDishManager::postSoldOutListParam(MCSendPermitForTesting::permit(),
        Json{{"type", "1"}, {"dishId", "M003"}},
        [&](const MCDishManager::Code& c, const std::optional<std::string>&, const auto&) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    ASSERT_EQ(code, "00");

    uitest::tap(*menu->shoppingCarBar()->confirmBtn());
    testenv::advance(0.6);
    auto confirm = top<MCDishAddedConfrimVC>();
    ASSERT_TRUE(confirm);
    confirm->view()->layoutIfNeeded();
    ASSERT_FALSE(uitest::isShown(*MC_REQUIRE(shownRow(*confirm, "M003"))->soldOutFlag()));
    sim->clearRequests();
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.3);
    EXPECT_EQ(uitest::lastHudText(), "土笋冻已售罄");
    EXPECT_EQ(sim->requestsTo(kMenuPath).size(), 1u) << "the marks read again";
    ASSERT_EQ(top<MCDishAddedConfrimVC>(), confirm) << "the cart stays";
    ASSERT_EQ(menu->addedDishes()->size(), 2u);
    EXPECT_TRUE(uitest::isShown(*MC_REQUIRE(shownRow(*confirm, "M003"))->soldOutFlag()));
    EXPECT_FALSE(uitest::isShown(*MC_REQUIRE(shownRow(*confirm, "M004"))->soldOutFlag()));
    EXPECT_EQ(MC_REQUIRE(shownRow(*confirm, "M003"))->count()->text(), std::optional<std::string>("1"));

    // The menu says so too and no longer takes it.
    testenv::advance(2);
    nav->popViewControllerAnimated(true);
    testenv::advance(0.6);
    ASSERT_EQ(top<MCMerchantMenuVC>(), menu);
    EXPECT_TRUE(uitest::isShown(*MC_REQUIRE(shownTile("M003"))->soldOutFlagLabel()));
    EXPECT_FALSE(uitest::isShown(*MC_REQUIRE(shownTile("M004"))->soldOutFlagLabel()));
    tapDish("热菜", "M003");
    EXPECT_EQ(menuDish("M003")->num(), 1u);

    // Taken out of the cart, the order goes.
    uitest::tap(*menu->shoppingCarBar()->confirmBtn());
    testenv::advance(0.6);
    confirm = top<MCDishAddedConfrimVC>();
    ASSERT_TRUE(confirm);
    confirm->view()->layoutIfNeeded();
    uitest::tap(*MC_REQUIRE(shownRow(*confirm, "M003"))->minusBtn());
    ASSERT_EQ(menu->addedDishes()->size(), 1u);
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.6);
    EXPECT_TRUE(top<MCPlaceOrderSuccessVC>()) << nav->topViewController()->className();
    EXPECT_EQ(sim->requestsTo("/order/submitOrderByEnt.action").size(), 2u);
}

class MCDishAddedConfrimAddDishesTest : public MCDishAddedConfrimVCTest {
protected:
    static constexpr const char* kAddPath = "/helpdesk/order/addDishToOrderByEnt.action";

    // Adds one 海蛎煎 to the simulator's running order 201612140002 from a menu
    // pushed above the given screens.
    void addToRunningOrder(const std::vector<std::string>& stack, const Json& override) {
        openForRunningOrder(stack);
        if (HasFatalFailure()) return;
        if (!override.is_null()) sim->overridePath(kAddPath, override);
        submitAndWait();
        const Json form = lastForm(kAddPath);
        ASSERT_TRUE(form.is_object());
        EXPECT_EQ(form["orderId"], "201612140002");
        EXPECT_EQ(form["remark"], "");
        EXPECT_EQ(Json::parse(form["dishList"].get<std::string>())[0]["dishId"], "M006");
    }
    // Adds one 海蛎煎 to the running order over an order list and its detail,
    // the answer held back by the simulator until released; the busy HUD.
    std::shared_ptr<ProgressHud::LogEntry> submitHeldAdd() {
        openForRunningOrder({"MCOrderIndexVC", "MCOrderDetailVC"});
        if (HasFatalFailure()) return nullptr;
        sim->clearRequests();
        sim->overridePath(kAddPath, {{"delayMs", 3000}});
        uitest::tap(*confirm->submitBtn());
        if (!heldreply::waitForRequests(*sim, kAddPath)) {
            ADD_FAILURE() << "the dishes were never sent";
            return nullptr;
        }
        return heldreply::hudThatShowed("请求中，请稍候..");
    }
    // The confirmation of one 海蛎煎 for the running order 201612140002, from
    // a menu pushed above the given screens.
    void openForRunningOrder(const std::vector<std::string>& stack) {
        std::shared_ptr<MCOrderInfo> order;
        MCOrderManager::sharedInstance()->orderDetailWithId(
            std::string("201612140002"), [&](const std::string&, const std::shared_ptr<MCGetOrderDetailResult>& r) {
                if (r) order = r->orderInfo;
            });
        ASSERT_TRUE(testenv::runUntil([&] { return order != nullptr; }));
        for (const auto& name : stack) {
            nav->pushViewController(std::make_shared<FakeOrderingTarget>(name), false);
            testenv::advance(1);
        }
        openMenu([&](MCMerchantMenuVC& m) { m.setOrderInfo(order); });
        EXPECT_EQ(menu->title(), std::optional<std::string>("加菜"));
        tapDish("闽南小吃", "M006");
        openConfirmation();
    }
};

// Every reply to added dishes: a refusal shows the server's text and any
// other failure the fixed one, both keeping the screen; success pops to the
// first order detail below, else to the last order list.
TEST_F(MCDishAddedConfrimAddDishesTest, EveryReplyShowsItsTextAndGoesWhereItShould) {
    struct Case {
        const char* name;
        std::vector<std::string> stack; // screens below the menu
        Json override;
        const char* text;
        std::size_t screensAfter;       // 0: the confirmation stays on top
        const char* topAfter;
    };
    const std::vector<Case> cases = {
        {"refusal", {}, {{"returnCode", "10"}, {"returnMsg", "菜品已下架"}}, "菜品已下架", 0, ""},
        {"other failure", {}, {{"returnCode", "03"}}, "加菜失败，请稍候再试...", 0, ""},
        {"success, to the first order detail", {"MCOrderIndexVC", "MCOrderDetailVC", "MCOrderDetailVC"}, Json(),
         "加菜成功", 3, "MCOrderDetailVC"},
        {"success without a detail, to the last order list", {"MCOrderIndexVC", "x", "MCOrderIndexVC"}, Json(),
         "加菜成功", 4, "MCOrderIndexVC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        addToRunningOrder(c.stack, c.override);
        if (HasFatalFailure()) return;
        if (c.screensAfter == 0) {
            EXPECT_EQ(uitest::lastHudText(), c.text);
            EXPECT_EQ(top<MCDishAddedConfrimVC>(), confirm);
        } else {
            EXPECT_TRUE(hudShown(c.text));
            EXPECT_EQ(nav->viewControllers().size(), c.screensAfter);
            EXPECT_EQ(nav->topViewController()->className(), c.topAfter);
        }
        sim->clearOverride(kAddPath);
        testenv::advance(2);
        nav->popToViewController(rootVC, false);
        testenv::runUntilIdle();
    }
}

// The remark of added dishes: the typed text on the row, and in the request.
TEST_F(MCDishAddedConfrimAddDishesTest, TheRemarkOfAddedDishesShowsOnTheRowAndGoesWithTheDishes) {
    openForRunningOrder({"MCOrderIndexVC", "MCOrderDetailVC"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(writeAddedDishesRemark("少放辣"));
    EXPECT_EQ(remarkSubtitle(), "少放辣");
    submitAndWait();
    const Json form = lastForm(kAddPath);
    ASSERT_TRUE(form.is_object());
    EXPECT_EQ(form["remark"], Json("少放辣"));
    EXPECT_EQ(nav->topViewController()->className(), "MCOrderDetailVC");
}

// A double click on 提交订单 of added dishes: one request, and the screen
// takes the next submit after a refusal; no HUD is left over the order detail.
TEST_F(MCDishAddedConfrimAddDishesTest, TwoClicksOnSubmitAddTheDishesOnceAndLeaveNoHud) {
    for (const auto& how : twoClicks()) {
        SCOPED_TRACE(how.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        openForRunningOrder({"MCOrderIndexVC", "MCOrderDetailVC"});
        ASSERT_FALSE(HasFatalFailure());

        sim->overridePath(kAddPath, {{"returnCode", "03"}});
        clickTwiceOnSubmit(how);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        EXPECT_EQ(sim->requestsTo(kAddPath).size(), 1u);
        EXPECT_EQ(uitest::lastHudText(), "加菜失败，请稍候再试...");
        EXPECT_EQ(top<MCDishAddedConfrimVC>(), confirm) << "the cart stays for another try";

        sim->clearOverride(kAddPath);
        clickTwiceOnSubmit(how);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        EXPECT_EQ(sim->requestsTo(kAddPath).size(), 2u);
        EXPECT_EQ(nav->topViewController()->className(), "MCOrderDetailVC");
        expectNoHudLeft();
        nav->popToViewController(rootVC, false);
        testenv::runUntilIdle();
    }
}

// A slow add: the window's HUD takes every touch until the answer (提交订单
// a second later, the remark row, the back arrow), a submit that reaches the
// screen anyway sends nothing more, and the answer's text shows over the
// order the screen returns to.
TEST_F(MCDishAddedConfrimAddDishesTest, ASlowAddIsSentOnceAndItsAnswerShowsOverTheOrder) {
    auto hud = submitHeldAdd();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->host, window.get());
    testenv::advance(1);
    EXPECT_TRUE(heldreply::tapLandsOnHud(*confirm->submitBtn()));
    ASSERT_TRUE(confirm->remarkBtn());
    EXPECT_TRUE(heldreply::tapLandsOnHud(*confirm->remarkBtn()));
    ASSERT_TRUE(uitest::barButton(*nav, true));
    EXPECT_TRUE(heldreply::tapLandsOnHud(*uitest::barButton(*nav, true)));
    confirm->submit();
    testenv::advance(1);
    EXPECT_EQ(top<MCDishAddedConfrimVC>(), confirm);

    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2);
    EXPECT_EQ(sim->requestsTo(kAddPath).size(), 1u);
    EXPECT_EQ(hud->text, "加菜成功");
    EXPECT_EQ(nav->topViewController()->className(), "MCOrderDetailVC");
    expectNoHudLeft();
}

// A slow add whose screen goes before the answer (a new root took the
// window): nothing of the screen can answer any more, so its busy HUD goes
// with it; the answer that comes later says nothing and the window is free.
TEST_F(MCDishAddedConfrimAddDishesTest, ASlowAddWhoseScreenWentTakesItsHudDown) {
    auto hud = submitHeldAdd();
    ASSERT_TRUE(hud);

    std::weak_ptr<MCDishAddedConfrimVC> gone = confirm;
    auto next = std::make_shared<FakeOrderingTarget>("next");
    window->setRootViewController(next);
    confirm.reset();
    menu.reset();
    nav.reset();
    testenv::advance(1);
    ASSERT_TRUE(gone.expired());
    EXPECT_TRUE(hud->hiddenAt) << "the HUD goes with the screen";

    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2);
    EXPECT_EQ(sim->requestsTo(kAddPath).size(), 1u);
    EXPECT_EQ(hud->text, "请求中，请稍候..") << "nothing is said for a screen that went";
    expectNoHudLeft();
    EXPECT_EQ(uitest::tap(*next->view()), next->view().get()) << "the window takes touches again";
}

// A double click on 提交订单 of a new order places one order, opens the
// order-placed page once and leaves no HUD over it.
TEST_F(MCDishAddedConfrimVCTest, TwoClicksOnSubmitPlaceOneOrderAndLeaveNoHud) {
    auto desk = std::make_shared<MCSimpleMerchantInfo>();
    desk->deskId = "D203";
    desk->deskNumber = "3";
    desk->deskType = "2";
    for (const auto& how : twoClicks()) {
        SCOPED_TRACE(how.name);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        openMenu([&](MCMerchantMenuVC& m) { m.setMerhantInfo(desk); });
        tapDish("闽南小吃", "M006");
        openConfirmation();
        clickTwiceOnSubmit(how);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.6);
        EXPECT_EQ(sim->requestsTo("/order/submitOrderByEnt.action").size(), 1u);
        ASSERT_TRUE(top<MCPlaceOrderSuccessVC>());
        EXPECT_EQ(nav->viewControllers().size(), 4u) << "root, menu, confirmation, one placed page";
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        expectNoHudLeft();
        nav->popToViewController(rootVC, false);
        testenv::runUntilIdle();
    }
}

class FakeSetMealEditor : public MCBaseVC, public MCSetMealMembersReceiver {
public:
    void setAddMenuDish(const MCMerchantMenuDishArray& members) override { this->members = members; }
    void reloadSetMealTable() override { ++reloads; }
    std::string className() const override { return "MCAddSetMealVC"; }
    MCMerchantMenuDishArray members;
    int reloads = 0;
};

TEST_F(MCDishAddedConfrimVCTest, SetMealModeHandsTheMembersBack) {
    auto editor = std::make_shared<FakeSetMealEditor>();
    nav->pushViewController(editor, false);
    testenv::advance(1);
    openMenu([](MCMerchantMenuVC& m) { m.setType(std::string("setmeal")); });
    tapDish("闽南小吃", "M031");
    chooseSides({0});
    openConfirmation();
    EXPECT_EQ(confirm->submitBtn()->currentTitleText(), "确认");
    EXPECT_EQ(confirm->remarkBtn(), nullptr) << "no remark row for a set meal";
    uitest::tap(*confirm->submitBtn());
    testenv::advance(0.6);
    EXPECT_TRUE(sim->requestsTo("/order/submitOrderByEnt.action").empty());
    EXPECT_EQ(nav->topViewController(), editor);
    ASSERT_EQ(editor->members.size(), 1u);
    EXPECT_EQ(editor->reloads, 1);
    const auto& member = editor->members.front();
    EXPECT_FALSE(member->auxiliary) << "the side dishes move into subDishList";
    ASSERT_TRUE(member->subDishList);
    EXPECT_EQ(member->subDishList->front()->dishId, std::optional<std::string>("A001"));
}

TEST_F(MCDishAddedConfrimVCTest, SetMealModeWithoutEditorDoesNothing) {
    openMenu([](MCMerchantMenuVC& m) { m.setType(std::string("setmeal")); });
    tapDish("闽南小吃", "M006");
    openConfirmation();
    uitest::tap(*confirm->submitBtn());
    testenv::advance(0.6);
    EXPECT_TRUE(sim->requestsTo("/order/submitOrderByEnt.action").empty());
    EXPECT_EQ(top<MCDishAddedConfrimVC>(), confirm);
    EXPECT_EQ(menu->addedDishes()->size(), 1u);
}

// Choosing a line's combination again through the attribute sheet the line's
// edit button opens, with touches (as the phone gets them) and with mouse
// clicks through the program's window: L's count less one, N joining a line
// of its combination or added below L, or taking L's place.
TEST_F(MCDishAddedConfrimVCTest, ReChoosingALinesCombinationThroughTheSheet) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> cart; // 姜母鸭 lines: combination, count
        const char* picked;                            // the option clicked in the sheet
        std::vector<std::string> after;                // the rows shown afterwards
    };
    const std::vector<Case> cases = {
        {"2 portions, other combination", {{"半只", 2}}, "整只", {"姜母鸭（半只） 1", "姜母鸭（整只） 1"}},
        {"2 portions, other combination joins its line", {{"半只", 2}, {"整只", 1}}, "整只",
         {"姜母鸭（半只） 1", "姜母鸭（整只） 2"}},
        {"2 portions, same combination", {{"半只", 2}}, "半只", {"姜母鸭（半只） 2"}},
        {"1 portion, other combination", {{"半只", 1}}, "整只", {"姜母鸭（整只） 1"}},
        {"1 portion, other combination joins its line", {{"半只", 1}, {"整只", 1}}, "整只", {"姜母鸭（整只） 2"}},
        {"1 portion, same combination", {{"半只", 1}}, "半只", {"姜母鸭（半只） 1"}},
    };
    struct Input {
        const char* name;
        bool window; // mouse clicks through the Qt window host, else touches
    };
    openMenu();
    for (const Input input : {Input{"touches", false}, Input{"mouse clicks in the window", true}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(input.name) + ": " + c.name);
            auto& cart = *menu->addedDishes();
            cart.clear();
            for (const auto& [combo, count] : c.cart) {
                auto line = menuDish("M002")->createInstanceWithAttrCombo(std::string(combo));
                line->setNum(static_cast<NSUInteger>(count));
                cart.push_back(line);
            }
            const auto firstLine = cart.front();
            openConfirmation();
            std::unique_ptr<QtViewHost> host;
            if (input.window) {
                host = std::make_unique<QtViewHost>();
                host->setFollowsKeyWindow(true);
                host->show();
                host->syncNow();
                ASSERT_NE(host->windowHandle(), nullptr);
            }
            auto click = [&](const UIView& view) {
                if (!host) {
                    uitest::tap(view);
                    return;
                }
                host->syncNow();
                const CGPoint at = uitest::rootPoint(view);
                QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {},
                                  QPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
            };
            UITableView& table = *confirm->tableView();
            auto shown = [&] {
                table.layoutIfNeeded();
                std::vector<std::string> out;
                for (NSInteger s = 0; s < table.numberOfSections(); ++s)
                    for (NSInteger r = 0; r < table.numberOfRowsInSection(s); ++r) {
                        auto cell = std::dynamic_pointer_cast<MCDishAddedCell>(
                            table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(r, s)));
                        out.push_back(cell ? cell->dishName()->attributedText()->string() + " " +
                                                 cell->count()->text().value_or("")
                                           : "no cell");
                    }
                return out;
            };
            table.layoutIfNeeded();
            auto lineRow = std::dynamic_pointer_cast<MCDishAddedCell>(table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
            ASSERT_TRUE(lineRow);
            ASSERT_EQ(lineRow->dish(), firstLine);
            ASSERT_FALSE(lineRow->editBtn()->isHidden());
            click(*lineRow->editBtn());
            testenv::advance(1);
            ASSERT_TRUE(confirm->actionHandler()->attrComboViewIsShow());
            auto sheet = confirm->actionHandler()->dishAttrComboVC();
            sheet->collectionView()->layoutIfNeeded();
            MCMerchantDishPropertyCell* option = nullptr;
            for (auto* cell : uitest::findAll<MCMerchantDishPropertyCell>(*sheet->collectionView(), true))
                if (cell->titleLabel()->text() == std::optional<std::string>(c.picked)) option = cell;
            ASSERT_NE(option, nullptr) << c.picked;
            click(*option);
            testenv::advance(1);
            EXPECT_FALSE(confirm->actionHandler()->attrComboViewIsShow()) << "the sheet closes after the choice";
            EXPECT_EQ(sheet->view()->superview(), nullptr);
            EXPECT_EQ(shown(), c.after);
            std::vector<std::string> lines;
            for (const auto& l : cart) lines.push_back("姜母鸭（" + l->attrCombo.value_or("") + "） " + std::to_string(l->num()));
            EXPECT_EQ(lines, c.after) << "the cart is the menu's";
            nav->popToViewController(menu, false);
            testenv::runUntilIdle();
        }
    }
}

// Choosing a line with side dishes again: its edit button opens the side-dish
// chooser (with the line's combination and side dishes picked), where taps
// pick another combination or side dishes and 确定 hands the new choice N
// back: with side dishes chosen, N goes below L, whose count goes down by
// one; otherwise N takes L's place when the combination is the same or L has
// no attribute groups, and when it differs L's count goes down by one and N
// goes below it (or takes L's place when L is used up).
TEST_F(MCDishAddedConfrimVCTest, ReChoosingALineWithSideDishesThroughTheChooser) {
    Json menuReply = demoMenu();
    menuReply["groupInfo"][0]["dishIds"] = "M031,M006,M002,M001";
    menuReply["allDishJa"].push_back(
        {{"dishId", "M001"}, {"dishName", "沙茶面"}, {"dishPrice", 1500},
         {"propsList", Json::array({{{"name", "规格"}, {"list", Json::array({{{"optionName", "小份"}, {"isAvailable", false}},
                                                                         {{"optionName", "大份"}, {"isAvailable", false}}})}}})},
         {"priceProps", Json::array({{{"id", "P1"}, {"options", "小份"}, {"price", 1500}},
                                     {{"id", "P2"}, {"options", "大份"}, {"price", 2200}}})},
         {"auxiliary", Json::array({{{"dishId", "A003"}, {"dishName", "加卤蛋"}, {"dishPrice", 300}}})}});
    sim->overridePath(kMenuPath, {{"json", menuReply}});
    struct Case {
        const char* name;
        const char* dishId;  // M001: 规格 and a side dish; M031: side dishes only
        const char* combo;   // L's combination
        int count, sides;    // L's count and the count of its first side dish
        const char* picked;  // an option tapped in the chooser (none: "")
        int sideTaps;        // taps on the first side dish
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"2 portions, N with side dishes", "M001", "小份", 2, 1, "", 0,
         {"沙茶面（小份） x1", "  加卤蛋 x1", "沙茶面（小份） x1", "  加卤蛋 x1"}},
        {"same combination, no side dishes: N takes L's place", "M001", "小份", 2, 0, "", 0, {"沙茶面（小份） x1"}},
        {"other combination, 2 portions", "M001", "小份", 2, 0, "大份", 0, {"沙茶面（小份） x1", "沙茶面（大份） x1"}},
        {"other combination, 1 portion", "M001", "小份", 1, 0, "大份", 0, {"沙茶面（大份） x1"}},
        {"no attribute groups: N takes L's place", "M031", "", 1, 0, "", 2, {"面线糊 x1", "  加油条 x2"}},
    };
    openMenu();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& cart = *menu->addedDishes();
        cart.clear();
        auto line = menuDish(c.dishId)->createInstanceWithAttrCombo(std::string(c.combo));
        line->setNum(static_cast<NSUInteger>(c.count));
        ASSERT_TRUE(line->auxiliary && !line->auxiliary->empty());
        (*line->auxiliary)[0]->setNum(static_cast<NSUInteger>(c.sides));
        cart.push_back(line);
        openConfirmation();
        UITableView& table = *confirm->tableView();
        table.layoutIfNeeded();
        auto lineRow = std::dynamic_pointer_cast<MCDishAddedCell>(table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
        ASSERT_TRUE(lineRow);
        ASSERT_EQ(lineRow->dish(), line);
        uitest::tap(*lineRow->editBtn());
        testenv::advance(0.6);
        auto chooser = top<MCMerchantMenuSubDishVC>();
        ASSERT_TRUE(chooser);
        chooser->view()->layoutIfNeeded();
        chooser->collectionView()->layoutIfNeeded();
        if (*c.picked) {
            MCMerchantDishPropertyCell* option = nullptr;
            for (auto* cell : uitest::findAll<MCMerchantDishPropertyCell>(*chooser->collectionView(), true))
                if (cell->titleLabel()->text() == std::optional<std::string>(c.picked)) option = cell;
            ASSERT_NE(option, nullptr) << c.picked;
            uitest::tap(*option);
            testenv::advance(0.5);
        }
        const NSInteger sidesSection = chooser->collectionView()->numberOfSections() - 1;
        for (int i = 0; i < c.sideTaps; ++i) {
            auto side = chooser->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, sidesSection));
            ASSERT_TRUE(side);
            uitest::tap(*side);
            testenv::advance(0.5);
        }
        uitest::tap(*chooser->confirmBtn());
        testenv::advance(0.6);
        ASSERT_EQ(top<MCDishAddedConfrimVC>(), confirm) << "确定 comes back to the list";
        EXPECT_EQ(rows(), c.after);
        nav->popToViewController(menu, false);
        testenv::runUntilIdle();
    }
}

// A tap on the dimmed backdrop around the sheet closes it and changes
// nothing; a tap on the sheet's title bar does neither.
TEST_F(MCDishAddedConfrimVCTest, TheBackdropClosesTheSheetAndTheSheetKeepsItsTouches) {
    openMenu();
    auto line = menuDish("M002")->createInstanceWithAttrCombo(std::string("半只"));
    line->setNum(2);
    menu->addedDishes()->push_back(line);
    openConfirmation();
    confirm->tableView()->layoutIfNeeded();
    auto lineRow = std::dynamic_pointer_cast<MCDishAddedCell>(
        confirm->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(lineRow);
    uitest::tap(*lineRow->editBtn());
    testenv::advance(1);
    ASSERT_TRUE(confirm->actionHandler()->attrComboViewIsShow());
    auto sheet = confirm->actionHandler()->dishAttrComboVC();
    ASSERT_NE(sheet->topWrapper(), nullptr);
    uitest::tapAt(*sheet->topWrapper(), CGPointMake(40, 10));
    testenv::advance(1);
    EXPECT_TRUE(confirm->actionHandler()->attrComboViewIsShow());
    EXPECT_EQ(sheet->view()->superview(), confirm->wrapperView().get());
    uitest::tapAt(*confirm->wrapperView(), CGPointMake(100, 100));
    testenv::advance(1);
    EXPECT_FALSE(confirm->actionHandler()->attrComboViewIsShow());
    EXPECT_EQ(sheet->view()->superview(), nullptr);
    ASSERT_EQ(menu->addedDishes()->size(), 1u);
    EXPECT_EQ(line->num(), 2u);
}

} // namespace
