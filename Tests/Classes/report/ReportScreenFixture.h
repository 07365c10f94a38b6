#pragma once
// A signed-in boss (E1001) against the store simulator with the report and
// unused-coupon screens registered, a screen pushed on a navigation
// controller in a window, and the helpers their tests share.

#include "Classes/core/MCRefreshFooter.h"
#include "Classes/core/MCSimpleTableViewHeaderFooterView.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KTRefreshFooter.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Classes/report/MCBossReportIndexVC.h"
#include "Classes/report/MCCheckCouponStatisticsVC.h"
#include "Classes/report/MCCouponEffectStatisticsVC.h"
#include "Classes/report/MCReportHistoryVC.h"
#include "Classes/returncoupon/MCReturnCouponUnusedVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/report/ScreenWindowFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

#include <functional>
#include <string>
#include <vector>

class ReportScreenTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ProgressHud::resetLogForTesting();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCBossReportIndexVC::registerStoryboard();
        MCReportHistoryVC::registerStoryboard();
        MCCouponEffectStatisticsVC::registerStoryboard();
        MCCheckCouponStatisticsVC::registerStoryboard();
        MCReturnCouponUnusedVC::registerStoryboard();
        ASSERT_TRUE(signInOneStoreBoss());
        sim->clearRequests();
    }
    void TearDown() override {
        ScreenWindowTest::TearDown();
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    // A window with a navigation controller over a home screen, settled.
    void makeWindow() {
        ScreenWindowTest::makeWindow();
        testenv::runUntilIdle();
    }
    // Instantiates the scene, lets `configure` set it up, pushes it and lets
    // its first reply arrive.
    template <class VC>
    std::shared_ptr<VC> open(const char* storyboard, const char* identifier,
                             const std::function<void(VC&)>& configure = {}) {
        auto vc = std::dynamic_pointer_cast<VC>(
            UIStoryboard::storyboardWithName(storyboard)->instantiateViewControllerWithIdentifier(identifier));
        EXPECT_TRUE(vc) << identifier;
        if (!vc) return nullptr;
        if (configure) configure(*vc);
        makeWindow();
        nav->pushViewController(vc, false);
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
    // The footer loading as after a pull past it, and the page's reply.
    void pullUp(UITableView& table) {
        footerOf(table).setState(KTRefreshStateLoading);
        testenv::advance(0.6);
        settle();
    }
    // The named parameter of each request to the path, in order.
    std::vector<std::string> paramsOf(const std::string& path, const char* key) const {
        std::vector<std::string> out;
        for (const auto& r : sim->requestsTo(path)) out.push_back(r["params"].value(key, "?"));
        return out;
    }
    static const ProgressHud::LogEntry& lastHud() { return *MC_REQUIRE(uitest::lastHud()); }
};
