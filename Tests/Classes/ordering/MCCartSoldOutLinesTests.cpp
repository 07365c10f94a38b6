// The sold-out marks read again after a refused 提交订单 reach every cart
// line of a dish sold out meanwhile, also the lines that are copies of the
// menu's dish: a dish with side dishes chosen and a dish of a combination
// (半只 / 整只), not only a plain dish.

#include "Classes/menu/MCDishManager.h"
#include "Classes/ordering/MCDishAddedCell.h"
#include "Classes/ordering/MCMerchantMenuSubDishVC.h"
#include "Tests/Classes/ordering/OrderingScreensTestFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/SendPermitForTesting.h"

#include <gtest/gtest.h>

namespace {

class CartSoldOutLinesTest : public OrderingScreensTest {
protected:
    // The side-dish chooser on top: the first side dish ticked, confirmed.
    void chooseFirstSide() {
        auto chooser = top<MCMerchantMenuSubDishVC>();
        ASSERT_TRUE(chooser) << "the side dishes are not offered";
        chooser->view()->layoutIfNeeded();
        chooser->collectionView()->layoutIfNeeded();
        const NSInteger section = chooser->collectionView()->numberOfSections() - 1;
        auto side = chooser->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, section));
        ASSERT_TRUE(side);
        uitest::tap(*side);
        uitest::tap(*chooser->confirmBtn());
        testenv::advance(0.6);
    }
    // The combination sheet shown: its first chip (one group: the line is made).
    void chooseFirstCombination() {
        ASSERT_TRUE(menu->actionHandler()->attrComboViewIsShow()) << "the combinations are not offered";
        auto sheet = menu->actionHandler()->dishAttrComboVC();
        sheet->view()->layoutIfNeeded();
        sheet->collectionView()->layoutIfNeeded();
        auto chip = sheet->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0));
        ASSERT_TRUE(chip);
        uitest::tap(*chip);
        testenv::advance(0.8);
    }
    // Sold out at the till.
    static void sellOut(const std::string& dishId) {
        std::optional<std::string> code;
        MCDishManager::postSoldOutListParam(MCSendPermitForTesting::permit(),
            Json{{"type", "1"}, {"dishId", dishId}},
            [&](const MCDishManager::Code& c, const std::optional<std::string>&, const auto&) { code = c; });
        ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
        ASSERT_EQ(code, "00");
    }
    // Whether the confirmation's row of the dish (its main line) says 售罄.
    static std::optional<bool> markedSoldOut(MCDishAddedConfrimVC& confirm, const std::string& dishId) {
        auto& table = *confirm.tableView();
        table.layoutIfNeeded();
        for (const auto& cell : table.visibleCells())
            if (auto row = std::dynamic_pointer_cast<MCDishAddedCell>(cell);
                row && row->dish()->dishId == dishId && !row->dish()->parentDishId)
                return uitest::isShown(*row->soldOutFlag());
        return std::nullopt;
    }
};

TEST_F(CartSoldOutLinesTest, ALineWithSideDishesOrACombinationIsMarkedSoldOutAsAPlainOneIs) {
    auto desk = std::make_shared<MCSimpleMerchantInfo>();
    desk->deskId = "D203";
    desk->deskNumber = "3";
    desk->deskType = "2";
    openMenu([&](MCMerchantMenuVC& m) { m.setMerhantInfo(desk); });
    tapDish("热菜", "M006"); // 海蛎煎, with side dishes
    ASSERT_NO_FATAL_FAILURE(chooseFirstSide());
    tapDish("热菜", "M002"); // 姜母鸭, by combination
    ASSERT_NO_FATAL_FAILURE(chooseFirstCombination());
    tapDish("热菜", "M003"); // plain
    tapDish("热菜", "M004"); // plain, not sold out
    ASSERT_EQ(menu->addedDishes()->size(), 4u);

    for (const char* id : {"M006", "M002", "M003"}) {
        ASSERT_NO_FATAL_FAILURE(sellOut(id));
    }
    uitest::tap(*menu->shoppingCarBar()->confirmBtn());
    testenv::advance(0.6);
    auto confirm = top<MCDishAddedConfrimVC>();
    ASSERT_TRUE(confirm);
    confirm->view()->layoutIfNeeded();
    for (const char* id : {"M006", "M002", "M003", "M004"}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(markedSoldOut(*confirm, id), std::optional<bool>(false)) << "marked before the menu was read";
    }
    sim->clearRequests();
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.3);
    EXPECT_TRUE(sim->requestsTo("/order/submitOrderByEnt.action").size() == 1u);
    ASSERT_EQ(sim->requestsTo(kMenuPath).size(), 1u) << "the marks were not read again";
    ASSERT_EQ(top<MCDishAddedConfrimVC>(), confirm) << "the cart stays";

    const struct {
        const char* dishId;
        bool soldOut;
    } cases[] = {{"M006", true}, {"M002", true}, {"M003", true}, {"M004", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dishId);
        EXPECT_EQ(markedSoldOut(*confirm, c.dishId), std::optional<bool>(c.soldOut));
    }
}

} // namespace
