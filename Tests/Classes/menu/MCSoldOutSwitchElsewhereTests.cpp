// The automatic recovery switch of 菜品沽清 turned on while the server holds
// the answer: the person stops waiting (不再等待, 未查到: the switch shows the
// server's off), goes back, and the server takes the flip late. The list
// opened again shows the switch on, and a flip from it checks the earlier one
// first: nothing is sent twice. Real screens in the program's sliding
// navigation controller.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCSoldOutDishVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/menu/MenuTestFixture.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/WayOut.h"

#include <algorithm>

namespace sold_out_switch_elsewhere {

constexpr const char* kSoldOutElsewhereAutoSet = "/helpdesk/dishManage/updateAutoSet.action";

class SoldOutSwitchElsewhereTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ProgressHud::resetLogForTesting();
        UIStoryboard::resetForTesting();
        MCSoldOutDishVC::registerStoryboard();
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCSoldOutDishVC::kAutomaticRecoveryKey);
        root = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(root);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        settle();
    }
    void TearDown() override {
        sim->release();
        testenv::runNetworkUntilQuiet();
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
        testenv::advance(5);
    }
    // Slides to their end, the network answered, messages given time.
    static void settle() {
        testenv::advance(KQNavigationController::kPushDuration + 0.05);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        testenv::runUntilIdle();
    }
    std::shared_ptr<MCSoldOutDishVC> open() {
        auto vc = std::dynamic_pointer_cast<MCSoldOutDishVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCSoldOutDishVC"));
        if (!vc) return nullptr;
        nav->pushViewController(vc, true);
        settle();
        return vc;
    }
    void back() {
        UIButton* button = uitest::barButton(*nav, true);
        ASSERT_TRUE(button);
        EXPECT_EQ(uitest::tap(*button), button) << "the back arrow takes the tap";
        settle();
    }
    static std::string serverStatus() { return sim->state("/menuStores/E1001/autoSetStatus"); }
    static int said(const std::string& text) {
        int n = 0;
        for (const auto& e : ProgressHud::log()) n += static_cast<int>(std::count(e->texts.begin(), e->texts.end(), text));
        return n;
    }

    std::shared_ptr<MCBaseVC> root;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

// The flip made late before the list opens again: its switch reads on. Made
// while the list opened again shows (its switch read the server's off): the
// switch tapped on checks the earlier flip, finds it, says 设置成功 and sends
// nothing.
TEST_F(SoldOutSwitchElsewhereTest, AFlipLeftAfterAStoppedWaitIsOnWhenTheListOpensAgainAndNotSentTwice) {
    for (const bool releasedBeforeOpening : {true, false}) {
        SCOPED_TRACE(releasedBeforeOpening ? "taken before the list opens again" : "taken while it shows again");
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCSoldOutDishVC::kAutomaticRecoveryKey);
        ProgressHud::resetLogForTesting();
        auto vc = open();
        ASSERT_TRUE(vc);
        ASSERT_EQ(serverStatus(), "0");
        ASSERT_FALSE(vc->colorSwitch()->isOn());
        sim->clearRequests();
        sim->overridePath(kSoldOutElsewhereAutoSet, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(*vc->colorSwitch());
        ASSERT_TRUE(testenv::runUntil([] { return sim->held() == 1; }));
        ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
        settle();
        ASSERT_EQ(said(MCChangeOutcome::kNotFound), 1);
        EXPECT_FALSE(vc->colorSwitch()->isOn()) << "the switch shows the server's status";
        testenv::advance(MCChangeOutcome::kMessageSeconds);
        back();
        ASSERT_EQ(nav->topViewController(), root);
        vc.reset();

        if (releasedBeforeOpening) {
            sim->release();
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            ASSERT_EQ(serverStatus(), "1");
        }
        auto again = open();
        ASSERT_TRUE(again);
        if (releasedBeforeOpening) {
            EXPECT_TRUE(again->colorSwitch()->isOn()) << "the switch reads what the server took";
        } else {
            ASSERT_FALSE(again->colorSwitch()->isOn());
            sim->release();
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            ASSERT_EQ(serverStatus(), "1");
            uitest::tap(*again->colorSwitch());
            settle();
            EXPECT_EQ(said("设置成功"), 1);
            EXPECT_EQ(said(MCChangeOutcome::kNotFound), 1);
            EXPECT_TRUE(again->colorSwitch()->isOn());
        }
        testenv::advance(3);
        EXPECT_EQ(sim->requestsTo(kSoldOutElsewhereAutoSet).size(), 1u) << "the flip is sent once";
        EXPECT_EQ(serverStatus(), "1");
        EXPECT_EQ(NSUserDefaults::standardUserDefaults()->objectForKey(MCSoldOutDishVC::kAutomaticRecoveryKey), Json(true))
            << "the flip found taken is the stored choice";
        back();
    }
}

} // namespace sold_out_switch_elsewhere
