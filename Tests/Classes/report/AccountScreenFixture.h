#pragma once
// A signed-in boss with the account screens of the storyboard "Setting"
// registered, a screen pushed on a navigation controller in a window, and
// the helpers the account screen tests share.

#include "Classes/core/MCRefreshFooter.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KTRefreshFooter.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Classes/report/MCAccountBalanceVC.h"
#include "Classes/report/MCSettleHistoryVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/report/ScreenWindowFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

#include <string>
#include <vector>

class AccountScreenTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ProgressHud::resetLogForTesting();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCAccountBalanceVC::registerStoryboard();
        MCSettleHistoryVC::registerStoryboard();
    }
    void TearDown() override {
        ScreenWindowTest::TearDown();
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    // Instantiates the scene, pushes it and lets its first page arrive.
    template <class VC>
    std::shared_ptr<VC> open(const char* identifier) {
        auto vc = std::dynamic_pointer_cast<VC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier(identifier));
        EXPECT_TRUE(vc) << identifier;
        if (!vc) return nullptr;
        pushInNewWindow(vc);
        settle();
        return vc;
    }
    void settle() {
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
    }
    static KTRefreshFooter& footerOf(UITableView& table) {
        return *std::dynamic_pointer_cast<KTRefreshFooter>(kt_refreshFooter(table));
    }
    // The footer (header) loading as after a pull past it: its action runs
    // once the inset has moved; the caller settles to let the page arrive.
    static void pullUp(UITableView& table) {
        footerOf(table).setState(KTRefreshStateLoading);
        testenv::advance(0.6);
    }
    static void pullDown(UITableView& table) {
        kt_refreshHeader(table)->setState(KTRefreshStateLoading);
        testenv::advance(0.6);
    }

    std::vector<std::string> pagesAskedOf(const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& r : sim->requestsTo(path)) out.push_back(r["params"].value("page", "?"));
        return out;
    }
    // The most recent HUD shown.
    static const ProgressHud::LogEntry& lastHud() { return *MC_REQUIRE(uitest::lastHud()); }
};
