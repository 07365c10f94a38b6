#pragma once
// The batch selection and its review against the store simulator: the boss of
// E1001 signed in, a window with a navigation stack whose root is the screen
// that opens the batch selection, and the back office's menu served as the
// store's menu (the simulator's ordering menu is a fixture of its own, so the
// dishes ticked must be the back office's for its changes to show).

#include "Classes/menu/MCSelectDishCell.h"
#include "Classes/menu/MCSelectDishDetailVC.h"
#include "Classes/menu/MCSelectDishVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/menu/MenuTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <memory>
#include <string>
#include <vector>

// A screen standing for one of the batch selection's openers, known by class name.
class OpenerScreen : public MCBaseVC {
public:
    explicit OpenerScreen(std::string name = "MCGroupDetailVC") : name_(std::move(name)) {}
    std::string className() const override { return name_; }

private:
    std::string name_;
};

class SelectDishTest : public MenuTest {
protected:
    static constexpr const char* kMenuPath = "/order/queryEntDishMenus.action";

    void SetUp() override {
        MenuTest::SetUp();
        ProgressHud::resetLogForTesting();
        UIStoryboard::resetForTesting();
        MCSelectDishVC::registerStoryboard();
        root = std::make_shared<OpenerScreen>("MCBossMainVC");
        nav = std::make_shared<UINavigationController>(root);
        nav->navigationBar()->setTranslucent(false); // as the app's bars: screens lie below the bar
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
        testenv::advance(5);
    }

    // The menu as the back office holds it now, in the ordering menu's form.
    static Json backOfficeMenuReply() {
        reloadMenu(); // the simulator reads its menu fixture on first use
        const Json menu = sim->state("/menuStores/E1001");
        Json groups = Json::array(), onSale = Json::array(), soldOut = Json::array();
        for (const auto& g : menu["groups"]) {
            Json group = g;
            std::string ids;
            for (const auto& id : g["dishIds"]) ids += (ids.empty() ? "" : ",") + id.get<std::string>();
            group["dishIds"] = ids;
            groups.push_back(group);
        }
        for (const auto& d : menu["dishes"]) {
            if (d.value("isSale", "") != "1") continue;
            (d.value("isSoldOut", "") == "1" ? soldOut : onSale).push_back(d);
        }
        return {{"returnCode", "00"}, {"groupInfo", groups}, {"allDishJa", onSale}, {"soldOutDishes", soldOut}};
    }
    static void serveMenu(const Json& reply) { sim->overridePath(kMenuPath, {{"json", reply}}); }
    static void serveBackOfficeMenu() { serveMenu(backOfficeMenuReply()); }

    // Pushes the opener (when given) and the batch selection over it, and
    // waits for the menu.
    void openSelection(const std::string& fromType, const std::optional<std::string>& groupId,
                       const std::shared_ptr<UIViewController>& opener = nullptr) {
        if (opener) nav->pushViewController(opener, false);
        screen = std::make_shared<MCSelectDishVC>();
        screen->setFromType(fromType);
        screen->groupId = groupId;
        nav->pushViewController(screen, false);
        testenv::runUntilIdle();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        screen->view()->layoutIfNeeded();
    }
    std::vector<std::string> groupNames() const {
        std::vector<std::string> out;
        for (const auto& g : screen->groups()) out.push_back(g->dishGroupName.value_or("?"));
        return out;
    }
    std::shared_ptr<MCMerchantMenuDishGroup> group(const std::string& name) const {
        for (const auto& g : screen->groups())
            if (g->dishGroupName == name) return g;
        return nullptr;
    }
    std::shared_ptr<MCMerchantMenuDish> dish(const std::string& id) const {
        const auto all = screen->allDishes();
        for (const auto& d : all.value_or(MCMerchantMenuDishArray{}))
            if (d->dishId == id) return d;
        return nullptr;
    }
    static std::vector<std::string> ids(const MCMerchantMenuDishArray& dishes) {
        std::vector<std::string> out;
        for (const auto& d : dishes) out.push_back(d->dishId.value_or("?"));
        return out;
    }

    // Shows the group in the grid, as a tap on its title in the bar would.
    void showGroup(const std::string& name) {
        for (std::size_t i = 0; i < screen->groups().size(); ++i)
            if (screen->groups()[i]->dishGroupName == name) screen->topScrollBar()->setSelectedIndex(i);
        ASSERT_TRUE(screen->selectedDishGroup() && screen->selectedDishGroup()->dishGroupName == name);
        screen->menuCollectionView()->layoutIfNeeded();
    }
    // The grid cell of a dish of the group shown, scrolled into view.
    std::shared_ptr<MCSelectDishCell> cellOf(const std::string& dishId) {
        auto* g = screen->selectedDishGroup();
        if (!g || !g->dishes()) return nullptr;
        for (std::size_t i = 0; i < g->dishes()->size(); ++i) {
            if ((*g->dishes())[i]->dishId != dishId) continue;
            const auto path = NSIndexPath::indexPathForItem(static_cast<NSInteger>(i), 0);
            screen->menuCollectionView()->scrollToItemAtIndexPath(path, UICollectionViewScrollPositionTop, false);
            screen->menuCollectionView()->layoutIfNeeded();
            return std::dynamic_pointer_cast<MCSelectDishCell>(screen->menuCollectionView()->cellForItemAtIndexPath(path));
        }
        return nullptr;
    }
    // Taps the dish in the grid, showing its group first.
    void tapDish(const std::string& groupName, const std::string& dishId) {
        showGroup(groupName);
        auto cell = cellOf(dishId);
        ASSERT_TRUE(cell) << dishId;
        uitest::tap(*cell);
        testenv::runUntilIdle();
    }

    // The review, opened with the cart bar's confirm button.
    std::shared_ptr<MCSelectDishDetailVC> openReview() {
        uitest::tap(*screen->shoppingCarBar()->confirmBtn());
        testenv::advance(1);
        auto review = std::dynamic_pointer_cast<MCSelectDishDetailVC>(nav->topViewController());
        if (review) {
            review->view()->layoutIfNeeded();
            review->tableView()->layoutIfNeeded();
        }
        return review;
    }
    // Taps a row of the review.
    static void tapRow(MCSelectDishDetailVC& review, NSInteger row) {
        review.tableView()->layoutIfNeeded();
        auto cell = review.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        ASSERT_TRUE(cell);
        uitest::tap(*cell);
        review.tableView()->layoutIfNeeded();
    }
    // Runs the network until every request has been answered, then lets
    // the animations and HUDs end.
    static void settle() {
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
    }

    std::shared_ptr<OpenerScreen> root;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<MCSelectDishVC> screen;
};
