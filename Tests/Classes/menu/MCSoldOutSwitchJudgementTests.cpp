// The sold-out list's automatic recovery switch when a flip's answer is lost
// and the server did not take it: the status read back says so, the switch
// shows the status the server holds (not the position the person gave it),
// the stored choice stays, and the next flip reads the status before it
// sends.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCSoldOutDishVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Tests/Classes/menu/SelectDishTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <string>
#include <vector>

namespace sold_out_switch_judgement {

constexpr const char* kStatus = "/helpdesk/dishManage/queryAutoSetStatus.action";
constexpr const char* kAutoSet = "/helpdesk/dishManage/updateAutoSet.action";

class SoldOutSwitchJudgementTest : public SelectDishTest {
protected:
    void SetUp() override {
        SelectDishTest::SetUp();
        MCSoldOutDishVC::registerStoryboard();
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCSoldOutDishVC::kAutomaticRecoveryKey);
    }
    std::shared_ptr<MCSoldOutDishVC> openList() {
        auto vc = std::dynamic_pointer_cast<MCSoldOutDishVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCSoldOutDishVC"));
        EXPECT_TRUE(vc);
        if (!vc) return nullptr;
        nav->pushViewController(vc, false);
        settle();
        return vc;
    }
    static std::string serverStatus() { return sim->state("/menuStores/E1001/autoSetStatus"); }
    static Json storedChoice() {
        return NSUserDefaults::standardUserDefaults()->objectForKey(MCSoldOutDishVC::kAutomaticRecoveryKey);
    }
    // The status reads and flips since the last clear, in the order the
    // server received them.
    static std::vector<std::string> traffic() { return sim->pathsInOrder({kStatus, kAutoSet}); }
};

// Both ways: a flip the server never took (its connection closed on
// arrival) is not found, and the switch goes back to what the server holds.
TEST_F(SoldOutSwitchJudgementTest, AFlipNotTakenShowsTheServersStatusAndTheNextFlipReadsFirst) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "off to on" : "on to off");
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCSoldOutDishVC::kAutomaticRecoveryKey);
        auto vc = openList();
        ASSERT_TRUE(vc);
        if (!on) { // on first, saved as usual
            uitest::tap(*vc->colorSwitch());
            settle();
            ASSERT_EQ(serverStatus(), "1");
        }
        const std::string held = on ? "0" : "1";
        const Json choice = storedChoice();
        ASSERT_EQ(vc->colorSwitch()->isOn(), !on);
        ProgressHud::resetLogForTesting();
        sim->clearRequests();
        sim->overridePath(kAutoSet, {{"loseReply", "drop"}, {"times", 1}});

        uitest::tap(*vc->colorSwitch());
        settle();
        EXPECT_EQ(traffic(), (std::vector<std::string>{kAutoSet, kStatus}));
        EXPECT_EQ(uitest::lastHudText(), MCChangeOutcome::kNotFound);
        EXPECT_EQ(serverStatus(), held);
        EXPECT_EQ(vc->colorSwitch()->isOn(), !on) << "the switch shows the server's status";
        EXPECT_EQ(storedChoice(), choice);

        sim->clearRequests();
        uitest::tap(*vc->colorSwitch());
        settle();
        EXPECT_EQ(traffic(), (std::vector<std::string>{kStatus, kAutoSet}));
        EXPECT_EQ(uitest::lastHudText(), "设置成功");
        EXPECT_EQ(serverStatus(), on ? "1" : "0");
        EXPECT_EQ(vc->colorSwitch()->isOn(), on);
        EXPECT_EQ(storedChoice(), Json(on));
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

} // namespace sold_out_switch_judgement
