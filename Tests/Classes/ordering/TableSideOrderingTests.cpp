// Table-side ordering end to end: the boss home scans a desk sticker, the
// menu opens for that desk, dishes with a side dish are ordered, confirmed and
// submitted, and the order-placed page shows the new order.

#include "Classes/core/MCBossIndexVC.h"
#include "Classes/core/MCBossMainVC.h"
#include "Classes/order/MCOrderRemarkVC.h"
#include "Classes/order/MCPlaceOrderSuccessVC.h"
#include "Classes/ordering/MCDishAddedConfrimVC.h"
#include "Classes/ordering/MCMerchantMenuSubDishVC.h"
#include "Classes/ordering/MCMerchantMenuVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/core/HomeTestFixture.h"

#include <gtest/gtest.h>

namespace {

// Prepares the account and the order screens but no window: the test itself builds the boss home
// and fills the two members below.
class TableSideOrderingTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCMerchantMenuVC::registerStoryboard();
        MCDishAddedConfrimVC::registerStoryboard();
        MCPlaceOrderSuccessVC::registerStoryboard();
        MCOrderRemarkVC::registerStoryboard();
        // The account gets its name and functions before the test builds the home, so the home
        // starts from the finished account.
        ASSERT_TRUE(signInOneStoreBoss());
        editAccount([](MCAccount& a) { a.entShortName = "鹭禾小馆"; });
        addFunction("order");
        addFunction("pay");
    }
    UIViewController::Ptr top() const { return root->topViewController(); }
    // False as well while home is unset, so it tells something only after home is assigned.
    bool busy() const { return home && ProgressHud::HUDForView(*home->view()) != nullptr; }

    // top() reads this unchecked, so it is set before the first call.
    std::shared_ptr<UINavigationController> root;
    std::shared_ptr<MCBossIndexVC> home;
};

TEST_F(TableSideOrderingTest, ScannedDeskStickerToPlacedOrder) {
    root = MCBossMainVC::mainVC();
    show(root);
    home = std::dynamic_pointer_cast<MCBossIndexVC>(root->viewControllers().front());
    ASSERT_TRUE(home);
    ASSERT_TRUE(testenv::runUntil([&] { return !busy(); }));

    // The ordering scanner reads the sticker of desk D203 ("3").
    camera->showNothing();
    // This button opens the scanner. The camera shows nothing until the session runs, so the
    // sticker cannot be read too early.
    uitest::tap(*home->returnVoucherButton);
    auto scanner = std::dynamic_pointer_cast<KQQRScanVC>(top());
    ASSERT_TRUE(scanner);
    // The session may not exist yet just after the push, hence the null check before isRunning().
    ASSERT_TRUE(testenv::runUntil([&] { return scanner->session() && scanner->session()->isRunning(); }));
    testenv::advance(0.4);
    // The sticker carries the desk id D203 only; the desk number 3 expected in the title and the
    // order is not a field of it.
    cameraSees("http://m.example.com/d?entId=E1001&deskNum=D203");
    testenv::advance(camera->frameInterval());
    ASSERT_TRUE(testenv::runUntil([&] { return std::dynamic_pointer_cast<MCMerchantMenuVC>(top()) != nullptr; }));
    auto menu = std::dynamic_pointer_cast<MCMerchantMenuVC>(top());
    // Gives the groups up to 50 steps of 0.1 s to arrive. Running out is not reported here but by
    // the check for empty groups below.
    for (int i = 0; i < 50 && menu->dishGroups().empty(); ++i) {
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.1);
    }
    testenv::advance(1);
    EXPECT_EQ(menu->title(), std::optional<std::string>("3 点菜"));
    ASSERT_FALSE(menu->dishGroups().empty());

    // 海蛎煎 (M006, 2800 fen) with one 加蛋 (A003, 200), twice 荔枝肉 (M004, 3800).
    auto tapDish = [&](const std::string& group, const std::string& id) {
        // An assertion failing in here leaves only the lambda, and the test goes on; the later
        // checks on the top screen or the submitted dishes then fail too.
        const auto& groups = menu->dishGroups();
        for (std::size_t i = 0; i < groups.size(); ++i)
            if (groups[i]->dishGroupName == std::optional<std::string>(group)) menu->topScrollBar()->setSelectedIndex(i);
        auto* grid = menu->menuCollectionView();
        grid->layoutIfNeeded();
        const auto& dishes = *menu->selectedDishGroup()->dishes();
        for (std::size_t i = 0; i < dishes.size(); ++i) {
            if (dishes[i]->dishId != std::optional<std::string>(id)) continue;
            const auto path = NSIndexPath::indexPathForItem(static_cast<NSInteger>(i), 0);
            // The tile must be on screen and laid out, or there is no cell to tap.
            grid->scrollToItemAtIndexPath(path, UICollectionViewScrollPositionTop, false);
            grid->layoutIfNeeded();
            auto cell = grid->cellForItemAtIndexPath(path);
            ASSERT_TRUE(cell);
            uitest::tap(*cell);
            testenv::advance(0.6);
            return;
        }
        FAIL() << id;
    };
    tapDish("热菜", "M006");
    // M006 has side dishes, so its tap opens a chooser instead of adding it straight away.
    auto chooser = std::dynamic_pointer_cast<MCMerchantMenuSubDishVC>(top());
    ASSERT_TRUE(chooser);
    chooser->view()->layoutIfNeeded();
    chooser->collectionView()->layoutIfNeeded();
    // Side dishes are the chooser's last section: with three sections the index is 2. Item 0 there
    // is A003, as the submitted list shows.
    const NSInteger sides = chooser->collectionView()->numberOfSections() - 1;
    auto side = chooser->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, sides));
    ASSERT_TRUE(side);
    uitest::tap(*side);
    uitest::tap(*chooser->confirmBtn());
    testenv::advance(0.6);
    // The next taps go to the menu's grid, so the chooser must be gone first.
    ASSERT_EQ(top(), menu);
    // M004 opens no chooser. Two taps must end up as one line with num 2, not as two lines.
    tapDish("热菜", "M004");
    tapDish("热菜", "M004");

    uitest::tap(*menu->shoppingCarBar()->confirmBtn());
    testenv::advance(0.6);
    auto confirm = std::dynamic_pointer_cast<MCDishAddedConfrimVC>(top());
    ASSERT_TRUE(confirm);
    // From here the log holds only what the confirm page and its successor send, which lets the
    // submit be counted exactly.
    sim->clearRequests();
    uitest::tap(*confirm->submitBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.6);

    const auto submits = sim->requestsTo("/order/submitOrderByEnt.action");
    ASSERT_EQ(submits.size(), 1u);
    const Json params = submits[0]["params"];
    // orderData and dishList are strings that hold JSON themselves, so each is parsed a second
    // time.
    const Json order = Json::parse(params["orderData"].get<std::string>());
    EXPECT_EQ(order["deskId"], "D203");
    EXPECT_EQ(order["deskNo"], "3");
    // In fen: 2800 + 200 for M006 with its side, plus two M004 at 3800, makes 10600.
    EXPECT_EQ(order["totalPrice"], 3000 + 2 * 3800);
    // Compared as parsed JSON, so spacing is ignored but the order of the dishes counts. Prices
    // are per unit: M006 stays at 2800 with the side's 200 listed under it, and M004 at 3800
    // despite num 2.
    EXPECT_EQ(Json::parse(params["dishList"].get<std::string>()), Json::parse(R"([
        {"dishId":"M006","num":1,"groupType":0,"attrCombo":"","dishPrice":2800,"dishType":0,
         "subDishList":[{"dishId":"A003","num":1,"groupType":0,"dishPrice":200,"dishType":0}]},
        {"dishId":"M004","num":2,"groupType":0,"attrCombo":"","dishPrice":3800,"dishType":0,"subDishList":[]}])"));

    auto placed = std::dynamic_pointer_cast<MCPlaceOrderSuccessVC>(top());
    ASSERT_TRUE(placed);
    // The page's own requests finish before its order and labels are read.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    ASSERT_TRUE(placed->orderInfo);
    EXPECT_EQ(placed->deskName()->attributedText()->string(), "桌位桌位：3");
    // The order's block text: a blank follows each part once the line has
    // text, empty staple and seat parts included.
    EXPECT_EQ(placed->dish()->attributedText()->string(), "已点已点：3道菜  ");
    // The same 10600 fen, shown in yuan. The dish count of 3 above is 1 + 2 portions; the side
    // dish is not counted.
    EXPECT_EQ(placed->amount()->text(), std::optional<std::string>("订单合计：¥106.00"));
}

} // namespace
