/*
 * SetUp registers the screens first, then signs in, then opens the list, because openList takes
 * the list from the storyboard and a screen can only be instantiated once it is registered. A test
 * then acts on the list and asks top or topFake which controller the navigation stack ended on and
 * what it was handed. The storyboard registrations outlive a single test, so they are cleared both
 * before SetUp fills them and at the end of TearDown.
 */
#pragma once
// A signed-in store with the order list open in a navigation controller in
// the key window, the real search and history screens registered in the
// storyboard "Order", and stand-ins for the order screens and the print
// settings that record what they are handed.

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderHistoryVC.h"
#include "Classes/order/MCOrderIndexVC.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Classes/order/MCOrderSearchVC.h"
#include "Classes/setting/MCCompanyInfo.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Stands in for the screens other work builds: records what it is handed.
class FakeOrderScreen : public MCBaseVC, public MCOrderScreenInput {
public:
    explicit FakeOrderScreen(std::string name) : name_(std::move(name)) {}
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& info) override { orderInfo = info; }
    void setOrderId(const std::string& id) override { orderId = id; }
    std::string className() const override { return name_; }
    std::shared_ptr<MCOrderInfo> orderInfo;
    // Stays empty until setOrderId is called, which keeps "never handed an id" apart from "handed
    // an empty id".
    std::optional<std::string> orderId;

private:
    std::string name_;
};

class OrderScreensTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCOrderIndexVC::registerStoryboard();
        MCOrderSearchVC::registerStoryboard();
        MCOrderHistoryVC::registerStoryboard();
        auto sb = UIStoryboard::storyboardWithName("Order");
        for (const char* id : {"MCOrderDetailVC", "MCChooseTableVC", "MCOrderRemarkVC", "MCChangePriceDetailVC",
                               "MCGatheringVC", "MCMerchantMenuVC"}) {
            const std::string name = id;
            sb->registerViewController(name, [name] { return std::make_shared<FakeOrderScreen>(name); });
        }
        auto print = UIStoryboard::storyboardWithName("print");
        print->registerViewController("MCPrintSettingVC",
                                      [] { return std::make_shared<FakeOrderScreen>("MCPrintSettingVC"); });
        print->setInitialViewControllerIdentifier("MCPrintSettingVC");
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions());
        openList();
        // Drops the requests of the sign-in and of opening the list, so a test counts just those
        // it causes.
        sim->clearRequests();
    }
    void TearDown() override {
        // The window is null when an assertion ended SetUp before openList, and TearDown still
        // runs then.
        if (window) window->setRootViewController(nullptr);
        window.reset();
        list.reset();
        nav.reset();
        testenv::runUntilIdle();
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    void openList() {
        list = std::dynamic_pointer_cast<MCOrderIndexVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateInitialViewController());
        ASSERT_TRUE(list);
        nav = std::make_shared<UINavigationController>(list);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        ASSERT_TRUE(testenv::runUntil([&] { return !list->isLoading(); }));
        testenv::runUntilIdle();
    }

    template <class T>
    T* top() const {
        // Null when the top controller is of another type. The pointer does not own the
        // controller, so use it only while the controller is on the stack.
        return dynamic_cast<T*>(nav->topViewController().get());
    }
    FakeOrderScreen* topFake() const { return top<FakeOrderScreen>(); }

    static bool hudShown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static std::vector<std::string> orderIds(const std::vector<std::shared_ptr<MCOrderIndexCellFrame>>& rows) {
        std::vector<std::string> ids;
        // A row without an id gives "", so positions still match: ids A, none, B give {"A", "",
        // "B"}.
        for (const auto& f : rows) ids.push_back(f->orderInfo()->orderId.value_or(""));
        return ids;
    }
    // The cell of a row, scrolled into sight.
    static MCOrderIndexCell* cellAt(UITableView& table, NSInteger row) {
        const auto path = NSIndexPath::indexPathForRow(row, 0);
        // The table returns null for a row out of sight, so the jump is not animated and the
        // layout is forced before the cell is asked for. A later scroll may reuse the cell for
        // another row.
        table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        return dynamic_cast<MCOrderIndexCell*>(table.cellForRowAtIndexPath(path).get());
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<MCOrderIndexVC> list;
};
