#pragma once
// The boss of E1001 signed in, the store's name in the account as the sign-in
// keeps it, and the boss home in the program's sliding navigation controller
// in a key window; the ways to 店铺管理 and 企业资料 and what a person does on
// them.

#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCBossIndexVC.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KTSettingCell.h"
#include "Classes/setting/MCCompanyInfoCell.h"
#include "Classes/setting/MCCompanyInfoVC.h"
#include "Classes/setting/MCSettingVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/WayOut.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

class BossStoreTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCAppDelegate::registerStoryboards();
        ProgressHud::resetLogForTesting();
        ASSERT_NO_FATAL_FAILURE(signIn());
        showHome();
    }
    void TearDown() override {
        sim->release();
        testenv::runNetworkUntilQuiet();
        if (window) window->setRootViewController(nullptr);
        window.reset();
        testenv::runUntilIdle();
    }

    // The boss of E1001, the store's name in the account as the sign-in keeps it.
    void signIn() {
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions([](MCAccount& a) { a.entShortName = storeName(); }));
    }
    // The boss home in a key window, made anew.
    void showHome() {
        if (window) window->setRootViewController(nullptr);
        home = std::make_shared<MCBossIndexVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        settle();
    }

    // Slides to their end, the network answered, messages given time.
    static void settle() {
        testenv::advance(KQNavigationController::kPushDuration + 0.05);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        testenv::runUntilIdle();
    }
    template <class Screen>
    std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }
    // The back arrow tapped; the pop starts to slide.
    void tapBack() {
        UIButton* button = uitest::barButton(*nav, true);
        ASSERT_TRUE(button);
        EXPECT_EQ(uitest::tap(*button), button) << "the back arrow takes the tap";
    }
    // The back arrow tapped and the pop slid to its end.
    void back() {
        ASSERT_NO_FATAL_FAILURE(tapBack());
        settle();
    }
    // 店铺管理 from the home's bar.
    std::shared_ptr<MCSettingVC> openSettings() {
        home->jumpToMyStoreVC();
        settle();
        return top<MCSettingVC>();
    }
    // 企业资料 from 店铺管理's header.
    std::shared_ptr<MCCompanyInfoVC> openCompanyInfo(MCSettingVC& settings) {
        uitest::tap(*MC_REQUIRE(settings.headerBtn.lock()));
        settle();
        return top<MCCompanyInfoVC>();
    }
    static void retype(MCCompanyInfoVC& vc, NSInteger row, const std::string& text) {
        auto cell = std::dynamic_pointer_cast<MCCompanyInfoCell>(
            vc.myTableView->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
        ASSERT_TRUE(cell);
        uitest::deleteBackward(*cell->mySubTextField, static_cast<int>(cell->mySubTextField->text().size()) + 1);
        uitest::typeText(*cell->mySubTextField, text);
    }
    static void save(MCCompanyInfoVC& vc) {
        auto* button = dynamic_cast<UIButton*>(vc.navigationItem()->rightBarButtonItem()->customView().get());
        ASSERT_TRUE(button);
        uitest::tap(*button);
    }
    // The request is held by the server; the wait is stopped once it offers
    // its way out, and the check after it finds nothing yet.
    void stopWaitingForHeld(const char* path) {
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(path).size() == 1 && sim->held() == 1; }));
        ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
        settle();
        ASSERT_EQ(said(MCChangeOutcome::kNotFound), 1) << "the check after the stop finds nothing yet";
        testenv::advance(MCChangeOutcome::kMessageSeconds);
    }
    // HUDs that said `text` at some point.
    static int said(const std::string& text) {
        int n = 0;
        for (const auto& e : ProgressHud::log()) n += static_cast<int>(std::count(e->texts.begin(), e->texts.end(), text));
        return n;
    }
    // HUD texts that begin with `text` (said alone or over the busy text).
    static int saidStarting(const std::string& text) {
        int n = 0;
        for (const auto& e : ProgressHud::log())
            for (const auto& t : e->texts) n += t.rfind(text, 0) == 0 ? 1 : 0;
        return n;
    }

    static KTSettingCell& row(MCSettingVC& vc, const std::string& title) {
        const auto& items = vc.settingGroups().at(0)->settingItems;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->title == title)
                if (auto cell = std::dynamic_pointer_cast<KTSettingCell>(vc.tableView()->cellForRowAtIndexPath(
                        NSIndexPath::indexPathForRow(static_cast<NSInteger>(i), 0))))
                    return *cell;
        throw std::runtime_error("no row " + title);
    }
    static std::string hoursRow(MCSettingVC& vc) { return row(vc, "营业时间").labelView()->text().value_or(""); }

    static std::string storeName() { return sim->state("/stores/E1001/companyInfo").value("short_name", ""); }
    static Json serverBusinessTime() { return sim->state("/stores/E1001/settings/businessTime"); }

    std::shared_ptr<MCBossIndexVC> home;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};
