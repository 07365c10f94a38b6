// A session that ends while screens of it are presented: a staff device with
// table-side ordering open inside the desk choice (a modal over the employee
// tab bar) is removed by the boss, or its session expires and cannot be
// renewed. The sign-in screen must then be the only screen: nothing of the
// old session stays on the window, answers a tap, or ends the program.

#include "Classes/core/MCBossMainVC.h"
#include "Classes/core/MCBossSigninVC.h"
#include "Classes/core/MCCompanySelectVC.h"
#include "Classes/core/MCCompanySelectCell.h"
#include "Classes/core/MCEmployeeMainVC.h"
#include "Classes/order/MCChooseTableVC.h"
#include "Classes/ordering/MCDishAddedConfrimVC.h"
#include "Classes/ordering/MCMerchantMenuVC.h"
#include "Classes/ordering/MCMerchantShoppingCarBar.h"
#include "Platform/Device/AVCaptureDevice.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Tests/Classes/core/AppLaunchFixture.h"
#include "Tests/support/HostMouse.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include "Tests/support/SendPermitForTesting.h"

namespace {

using uitest::clickInHost;

class SessionEndTest : public AppLaunchTest {
protected:
    void SetUp() override {
        AppLaunchTest::SetUp();
        AVCaptureDevice::resetForTesting();
        camera = AVSimulatedCaptureDevice::device();
        AVCaptureDevice::setDevicesForTesting(std::vector<std::shared_ptr<AVCaptureDevice>>{camera});
    }
    void TearDown() override {
        AVCaptureDevice::resetForTesting();
        AppLaunchTest::TearDown();
    }

    // A staff device of E1001 signed in with every right, launched into its
    // tab bar.
    void launchStaffDevice() {
        skipWelcome();
        auto account = MCAccount::currentAccount();
        account->entId = std::string("E1001");
        account->appNodeUrl = sim->nodeUrl("s1");
        ASSERT_TRUE(account->save());
        sim->authoriseDevice(MCAccountManager::deviceId(), "E1001", "吧台手机");
        std::optional<std::string> code;
        MCAccountManager::sharedInstance()->employeeSigninWithCallback(MCSendPermitForTesting::permit(), [&](const std::string& c) { code = c; });
        ASSERT_TRUE(waitFor([&] { return code.has_value(); }));
        ASSERT_EQ(code, "00");
        account = MCAccount::currentAccount();
        account->accountRights = 7;
        account->isDistinguishTable = true;
        auto order = std::make_shared<MCCompanyFunction>();
        order->funType = kMCFunctionOrder;
        account->companyFunctionsRight = std::vector<std::shared_ptr<MCCompanyFunction>>{order};
        ASSERT_TRUE(account->save());
        launch();
        main = std::dynamic_pointer_cast<MCEmployeeMainVC>(root());
        ASSERT_TRUE(main);
        testenv::advance(0.5);
    }

    UINavigationController* modal() const {
        auto presented = main ? main->presentedViewController() : nullptr;
        return presented ? presented->asNavigationController() : nullptr;
    }

    // The desk choice in its modal, desk 3 chosen, then the menu for it with
    // one 荔枝肉 in the cart.
    void orderAtDeskThree() {
        main->toChooseDeskVC();
        testenv::advance(0.5);
        ASSERT_TRUE(modal());
        auto chooser = std::dynamic_pointer_cast<MCChooseTableVC>(modal()->topViewController());
        ASSERT_TRUE(chooser);
        ASSERT_TRUE(waitFor([&] { return !chooser->dataSource().empty(); })) << "the recommended desks";
        testenv::advance(0.5);
        auto* grid = chooser->recommendTableCollectionView();
        grid->layoutIfNeeded();
        std::shared_ptr<UICollectionViewCell> deskCell;
        for (std::size_t s = 0; s < chooser->dataSource().size() && !deskCell; ++s) {
            const auto& desks = chooser->dataSource()[s].desks;
            for (std::size_t r = 0; r < desks.size() && !deskCell; ++r)
                if (desks[r]->deskNo == std::optional<std::string>("3"))
                    deskCell = grid->cellForItemAtIndexPath(
                        NSIndexPath::indexPathForItem(static_cast<NSInteger>(r), static_cast<NSInteger>(s)));
        }
        ASSERT_TRUE(deskCell) << "desk 3 is offered";
        uitest::tap(*deskCell);
        uitest::tap(*chooser->confrimBtn());
        testenv::advance(0.6);
        menu = std::dynamic_pointer_cast<MCMerchantMenuVC>(modal()->topViewController());
        ASSERT_TRUE(menu) << "the menu is pushed inside the modal";
        ASSERT_TRUE(waitFor([&] { return !menu->dishGroups().empty(); }));
        testenv::advance(1);
        for (std::size_t g = 0; g < menu->dishGroups().size(); ++g)
            if (menu->dishGroups()[g]->dishGroupName == std::optional<std::string>("热菜"))
                menu->topScrollBar()->setSelectedIndex(g);
        auto* dishes = menu->menuCollectionView();
        dishes->layoutIfNeeded();
        const auto& list = *menu->selectedDishGroup()->dishes();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i]->dishId != std::optional<std::string>("M004")) continue;
            const auto path = NSIndexPath::indexPathForItem(static_cast<NSInteger>(i), 0);
            dishes->scrollToItemAtIndexPath(path, UICollectionViewScrollPositionTop, false);
            dishes->layoutIfNeeded();
            auto cell = dishes->cellForItemAtIndexPath(path);
            ASSERT_TRUE(cell);
            uitest::tap(*cell);
            testenv::advance(0.6);
        }
        ASSERT_EQ(modal()->topViewController(), menu);
        ASSERT_EQ(menu->shoppingCarBar()->badgeLabel()->text(), std::optional<std::string>("1")) << "one dish in the cart";
        search = uitest::barButton(*modal(), /*left=*/false);
        ASSERT_TRUE(search) << "the dish search";
        searchPoint = uitest::rootPoint(*search, CGPointMake(search->bounds().size.width / 2, search->bounds().size.height / 2));
    }

    // The window after the session ended: the sign-in screen alone, the old
    // screens released, and a tap where the old search button was changes
    // nothing.
    void onlyTheSignInScreenIsLeft(QtViewHost* host = nullptr) {
        ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MCSigninMainVC>(root()) != nullptr; }));
        testenv::advance(1);
        auto signin = root();
        ASSERT_EQ(window().subviews().size(), 1u) << "only the new root's view is on the window";
        EXPECT_EQ(window().subviews()[0], signin->view());
        main.reset();
        search = nullptr;
        EXPECT_TRUE(weakMenu.expired()) << "the old session's menu is let go";
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        sim->clearRequests();
        uitest::tapAt(window(), searchPoint);
        testenv::advance(1);
        if (host) {
            clickInHost(*host, searchPoint);
            testenv::advance(1);
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(root(), signin);
        EXPECT_EQ(window().subviews().size(), 1u);
        for (const auto& request : sim->requests())
            EXPECT_EQ(request.value("sessionId", Json()).is_string() && !request["sessionId"].get<std::string>().empty(), false)
                << "a request of the old session: " << request["path"];
    }

    std::shared_ptr<AVSimulatedCaptureDevice> camera;
    std::shared_ptr<MCEmployeeMainVC> main;
    std::shared_ptr<MCMerchantMenuVC> menu;
    std::weak_ptr<MCMerchantMenuVC> weakMenu;
    UIButton* search = nullptr;
    CGPoint searchPoint{};
};

TEST_F(SessionEndTest, ARemovedDeviceKeepsNoScreenOfItsSessionNotEvenAPresentedOne) {
    launchStaffDevice();
    QtViewHost host;
    host.setFollowsKeyWindow(true);
    host.show();
    ASSERT_TRUE(waitFor([] { return !sim->pushDevices().empty(); })) << "the device listens for its push";
    orderAtDeskThree();
    weakMenu = menu;
    menu.reset();

    // The boss removes the device: the push ends its session.
    EXPECT_GE(sim->push({{"aps", {{"alert", "鹭禾商户"}}}, {"data", {{"bizType", 1103}}}}), 1);
    onlyTheSignInScreenIsLeft(&host);
    EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeNone);
}

TEST_F(SessionEndTest, AnExpiredSessionThatCannotBeRenewedTakesItsPresentedScreensWithIt) {
    launchStaffDevice();
    orderAtDeskThree();
    weakMenu = menu;

    // The order is confirmed while the session has expired and the device
    // may no longer sign in: the submission ends the session.
    uitest::tap(*menu->shoppingCarBar()->confirmBtn());
    testenv::advance(0.6);
    ASSERT_TRUE(std::dynamic_pointer_cast<MCDishAddedConfrimVC>(modal()->topViewController()));
    auto confirm = std::dynamic_pointer_cast<MCDishAddedConfrimVC>(modal()->topViewController());
    menu.reset();
    sim->expireSession();
    sim->overridePath("/wxLogin/deviceLogin.action", {{"returnCode", "-2"}, {"returnMsg", "设备未授权"}});
    uitest::tap(*confirm->submitBtn());
    confirm.reset();
    onlyTheSignInScreenIsLeft();
    EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeNone);
    EXPECT_TRUE(sim->requestsTo("/order/submitOrderByEnt.action").size() <= 1u);
}

TEST_F(SessionEndTest, AStoreChoiceRefusedWith111EndsTheSessionItWasMadeIn) {
    // The two-store boss signed in to the first store through the screens.
    skipWelcome();
    launch();
    auto boss = openBossSignin();
    ASSERT_TRUE(boss);
    typeAndLogin(*boss, StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode);
    ASSERT_TRUE(waitFor([&] { return top<MCCompanySelectVC>() != nullptr; }));
    testenv::advance(0.5);
    boss.reset();
    const auto chooseFirst = [](MCCompanySelectVC& select) {
        auto first = std::dynamic_pointer_cast<MCCompanySelectCell>(
            select.allCompanysTableView()->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(first);
        uitest::tap(*first->companyButton());
    };
    chooseFirst(*top<MCCompanySelectVC>());
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MCBossMainVC>(root()) != nullptr; }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    ASSERT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeBoss);

    // 切换企业 from the settings, and the server no longer knows the session.
    auto select = MCCompanySelectVC::initWithCompanysWithPhone(std::string(StoreSim::kTwoStoreBossPhone));
    signinNav()->pushViewController(select, false);
    testenv::advance(0.5);
    std::weak_ptr<MCCompanySelectVC> weakSelect = select;
    sim->overridePath("/lhmc/login.action", {{"returnCode", "111"}});
    chooseFirst(*select);
    select.reset();

    // Not the boss home of a session that has ended, which could send
    // nothing more: the sign-in, alone on the window.
    ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<MCSigninMainVC>(root()) != nullptr; }))
        << "the root is still the old session's";
    testenv::advance(1);
    EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeNone);
    EXPECT_EQ(window().subviews().size(), 1u) << "no HUD or screen of the old session stays";
    EXPECT_TRUE(weakSelect.expired());
}

} // namespace
