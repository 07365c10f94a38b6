#pragma once
// A signed-in store (the store simulator) with two simulated printers in
// reach, the printer settings screens registered in the storyboard "print"
// and a navigation controller in the key window to open them in.

#include "Classes/core/MCAccount.h"
#include "Classes/order/MCOrderDetailVC.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/print/MCPrintSettingIndexVC.h"
#include "Platform/Device/CBSimulatedCentral.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class PrintScreensTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCPrintSettingIndexVC::registerStoryboard();
        MCOrderDetailVC::registerStoryboard();
        ASSERT_TRUE(signInOneStoreBoss());
        setDevices({});
        receipt = CBSimulatedWorld::shared().addPrinter("58mm-Printer-1");
        kitchen = CBSimulatedWorld::shared().addPrinter("58mm-Printer-2");
        start();
        window = std::make_shared<UIWindow>();
        window->makeKeyAndVisible();
        sim->clearRequests();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        testenv::advance(30);
        MCPrintManager::setAlertPresenter(nullptr);
        MCPrintManager::resetForTesting();
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    static void setDevices(std::vector<std::string> names, std::optional<std::string> chosen = std::nullopt) {
        auto account = MCAccount::currentAccount();
        account->deviceList = std::move(names);
        account->r7PrintName = std::move(chosen);
        account->save();
    }

    // The print manager of a fresh start of the program: connections gone,
    // what is stored kept.
    void start() {
        manager = MCPrintManager::sharedInstance();
        manager->bleManager();
        testenv::advance(0.01);
    }
    void restart() {
        MCPrintManager::resetForTesting();
        CBSimulatedWorld::shared().setPoweredOn(false);
        testenv::advance(0.01);
        CBSimulatedWorld::shared().setPoweredOn(true);
        start();
    }

    std::shared_ptr<KQBLEConnection> connect(const std::shared_ptr<CBSimulatedPeripheral>& p, int role) {
        std::shared_ptr<KQBLEConnection> result;
        manager->connectPrinter(p, role, [&](const std::shared_ptr<KQBLEConnection>& c) { result = c; });
        testenv::advance(1);
        return result;
    }

    // Opens the settings home (the first screen of "print") as the root of
    // the navigation controller.
    std::shared_ptr<MCPrintSettingIndexVC> openHome() {
        auto home = std::dynamic_pointer_cast<MCPrintSettingIndexVC>(
            UIStoryboard::storyboardWithName("print")->instantiateInitialViewController());
        EXPECT_TRUE(home);
        if (!home) return nullptr;
        nav = std::make_shared<UINavigationController>(home);
        window->setRootViewController(nav);
        testenv::advance(0.01);
        return home;
    }

    UIViewController* top() const { return nav ? nav->topViewController().get() : nullptr; }

    static UITableViewCell* cellAt(UITableView& table, NSInteger row, NSInteger section = 0) {
        table.layoutIfNeeded();
        return table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section)).get();
    }
    static void tapRow(UITableView& table, NSInteger row, NSInteger section = 0) {
        auto* cell = cellAt(table, row, section);
        ASSERT_TRUE(cell) << "no cell at " << section << "/" << row;
        uitest::tap(*cell);
    }
    static bool hudShown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The system alerts on the key window.
    std::vector<UIAlertView*> shownAlerts() const {
        return window ? uitest::findAll<UIAlertView>(*window) : std::vector<UIAlertView*>{};
    }
    // Exactly one system alert is up, with the title, the message and the
    // one button "好", in front of everything on the window, so that a tap
    // on `beneath` lands on the alert; its button closes it.
    void closeTheOneAlert(const std::string& title, const std::string& message, const UIView& beneath) {
        const auto alerts = shownAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        UIAlertView& alert = *alerts.front();
        EXPECT_EQ(alert.title(), title);
        EXPECT_EQ(alert.message(), message);
        EXPECT_EQ(alert.buttonTitles(), std::vector<std::string>{"好"});
        EXPECT_TRUE(uitest::isShown(alert));
        ASSERT_FALSE(window->subviews().empty());
        EXPECT_EQ(window->subviews().back().get(), &alert) << "in front of the screens";
        EXPECT_TRUE(CGRectEqualToRect(alert.frame(), window->bounds()));
        window->layoutIfNeeded();
        const UIView* hit = uitest::tap(beneath);
        EXPECT_TRUE(hit && hit->isDescendantOfView(&alert)) << "the screen beneath took the touch";
        UIButton* ok = alert.buttonAtIndex(0);
        ASSERT_TRUE(ok);
        uitest::tap(*ok); // the alert goes with the tap
        EXPECT_TRUE(shownAlerts().empty()) << "its button closes it";
    }
    static std::string imageName(UIImageView* v) { return v && v->image() ? v->image()->name() : std::string(); }

    std::shared_ptr<CBSimulatedPeripheral> receipt, kitchen;
    std::shared_ptr<MCPrintManager> manager;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> nav;
};
