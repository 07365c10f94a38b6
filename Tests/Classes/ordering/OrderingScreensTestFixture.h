#pragma once
// A signed-in store (the simulator's E1001) with the real ordering screens
// registered in the storyboard "Order" and a navigation controller in the key
// window; stand-ins record what the screens opened from there are handed.

#include "Classes/core/MCAccount.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderRemarkVC.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Classes/order/MCPlaceOrderSuccessVC.h"
#include "Classes/ordering/MCDishAddedConfrimVC.h"
#include "Classes/ordering/MCMerchantMenuVC.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/ordering/MCPendingCartSubmits.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/ordering/ServiceRootTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// One class serves several storyboard ids: it keeps what it is handed in public fields instead of
// acting on it, and className() returns the id it was built with, so a test can tell which screen
// was opened.
class FakeOrderingTarget : public MCBaseVC, public MCOrderScreenInput {
public:
    explicit FakeOrderingTarget(std::string name) : name_(std::move(name)) {}
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& info) override { orderInfo = info; }
    void setIsBackToRoot(bool v) override { isBackToRoot = v; }
    std::string className() const override { return name_; }
    std::shared_ptr<MCOrderInfo> orderInfo;
    bool isBackToRoot = false;

private:
    std::string name_;
};

// Added dishes go to the service root: the simulator, with "helpdesk".
class OrderingScreensTest : public ServiceRootTest {
protected:
    static constexpr const char* kMenuPath = "/order/queryEntDishMenus.action";

    void SetUp() override {
        CoreTest::SetUp();
        // Registrations outlive a single test, so the table is emptied before this fixture fills
        // it and again in TearDown.
        UIStoryboard::removeAllRegistrationsForTesting();
        MCMerchantMenuVC::registerStoryboard();
        MCDishAddedConfrimVC::registerStoryboard();
        MCPlaceOrderSuccessVC::registerStoryboard();
        MCOrderRemarkVC::registerStoryboard();
        auto order = UIStoryboard::storyboardWithName("Order");
        for (const char* id : {"MCOrderDetailVC", "MCGatheringVC"}) {
            const std::string name = id;
            // The name is captured by value because the factory runs long after this loop's string
            // is gone.
            order->registerViewController(name, [name] { return std::make_shared<FakeOrderingTarget>(name); });
        }
        auto print = UIStoryboard::storyboardWithName("print");
        print->registerViewController("MCPrintSettingVC", [] { return std::make_shared<FakeOrderingTarget>("MCPrintSettingVC"); });
        // Lets the storyboard be opened without naming a screen.
        print->setInitialViewControllerIdentifier("MCPrintSettingVC");
        ASSERT_TRUE(signInOneStoreBoss());
        // No submit left unknown by an earlier test.
        MCPendingCartSubmits::dropAll();
        MCRecordOutcome::resetForTesting();
        rootVC = std::make_shared<FakeOrderingTarget>("root");
        nav = std::make_shared<KQNavigationController>(rootVC);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        testenv::runUntilIdle();
        // Cleared only after the window has settled, so sign-in and start-up traffic is not
        // counted. openMenu's waitForMenu(0) also relies on this empty log.
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
    }
    void TearDown() override {
        // Null when an assertion in SetUp returned early, since gtest runs TearDown even then.
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        menu.reset();
        // Work still queued by the released screens runs here, while the storyboards are still
        // registered.
        testenv::runUntilIdle();
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    // Pushes a menu screen (configured by `setup`) and waits for its load.
    void openMenu(const std::function<void(MCMerchantMenuVC&)>& setup = {}) {
        menu = std::dynamic_pointer_cast<MCMerchantMenuVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCMerchantMenuVC"));
        ASSERT_TRUE(menu);
        // Runs before the push, so the screen is configured by the time it goes on the stack.
        if (setup) setup(*menu);
        nav->pushViewController(menu, false);
        ASSERT_EQ(nav->topViewController(), menu);
        // Zero means any logged menu request will do; before opening a second menu in one test,
        // clear the log, or the first menu's request satisfies this wait at once.
        ASSERT_TRUE(waitForMenu(0));
        menu->view()->layoutIfNeeded();
        menu->menuCollectionView()->layoutIfNeeded();
    }
    bool menuBusy() const { return ProgressHud::HUDForView(*menu->view()) != nullptr; }
    // Waits for the menu request after the first `before` ones to be
    // answered and its HUD to fade.
    bool waitForMenu(std::size_t before) {
        // Pass the count seen so far: with one request already logged, waitForMenu(1) waits until
        // there are two. Arrival at the simulator is not yet an answer on screen, hence the loop
        // below.
        if (!testenv::runUntil([&] { return sim->requestsTo(kMenuPath).size() > before; })) {
            ADD_FAILURE() << "the menu was never asked for";
            return false;
        }
        // At most 50 rounds of 0.1 s, so 5 s of test clock. Each round drains the network first,
        // then moves the clock on so the HUD can fade.
        for (int i = 0; i < 50 && menuBusy(); ++i) {
            if (!testenv::runNetworkUntilQuiet()) {
                ADD_FAILURE() << "the network did not go quiet";
                return false;
            }
            testenv::advance(0.1);
        }
        testenv::advance(0.5);
        // Checked again after the extra half second, so a HUD that is still up or has come back
        // counts as failure.
        return !menuBusy();
    }

    // The menu's dish record of an id.
    std::shared_ptr<MCMerchantMenuDish> menuDish(const std::string& id) const {
        // With no dishes loaded the loop runs over an empty array and the caller gets null.
        for (const auto& d : menu->allDishes().value_or(MCMerchantMenuDishArray{}))
            if (d->dishId == std::optional<std::string>(id)) return d;
        return nullptr;
    }
    std::vector<std::string> groupNames() const {
        std::vector<std::string> out;
        // A nameless group still takes a place as "?", so positions match dishGroups().
        for (const auto& g : menu->dishGroups()) out.push_back(g->dishGroupName.value_or("?"));
        return out;
    }
    // Selects the group of that name in the bar and taps the tile of the dish.
    void tapDish(const std::string& groupName, const std::string& dishId) {
        const auto& groups = menu->dishGroups();
        for (std::size_t i = 0; i < groups.size(); ++i)
            if (groups[i]->dishGroupName == std::optional<std::string>(groupName)) menu->topScrollBar()->setSelectedIndex(i);
        auto* grid = menu->menuCollectionView();
        grid->layoutIfNeeded();
        // Dereferenced unchecked: the selected group must have its dishes loaded.
        const auto& dishes = *menu->selectedDishGroup()->dishes();
        for (std::size_t i = 0; i < dishes.size(); ++i) {
            if (dishes[i]->dishId != std::optional<std::string>(dishId)) continue;
            // A dish's index in its group is its item number in section 0, so the third dish is
            // item 2.
            const auto path = NSIndexPath::indexPathForItem(static_cast<NSInteger>(i), 0);
            // A collection view has cells only for items on screen, so the tile is scrolled in
            // without animation and laid out before it is looked up.
            grid->scrollToItemAtIndexPath(path, UICollectionViewScrollPositionTop, false);
            grid->layoutIfNeeded();
            auto cell = grid->cellForItemAtIndexPath(path);
            ASSERT_TRUE(cell) << dishId;
            uitest::tap(*cell);
            testenv::advance(0.5);
            return;
        }
        FAIL() << dishId << " is not in " << groupName;
    }

    template <class T>
    std::shared_ptr<T> top() const {
        // Null when the top screen is of another type, so callers assert the result before using
        // it.
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    // Matches a whole HUD text, not a part of one.
    static bool hudShown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<FakeOrderingTarget> rootVC;
    std::shared_ptr<MCMerchantMenuVC> menu;
};
