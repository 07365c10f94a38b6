// The menu's lists left while the server still holds their load: the answer
// that comes later reaches no screen, yet takes the load's HUD down.

#include "Classes/menu/MCChooseSoldOutDisheVC.h"
#include "Classes/menu/MCSetMealVC.h"
#include "Classes/menu/MCShelveDishVC.h"
#include "Classes/menu/MCSoldOutDishVC.h"
#include "Classes/menu/MCSpecialDishesVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/menu/SelectDishTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <algorithm>

namespace {

constexpr double kHeldForLong = 600000; // ms: until the simulator is told to release

} // namespace

// The helpers take lists of paths because one load may be several requests, as with
// MCSoldOutDishVC, whose load counts as under way only once both of its paths are held.
class MCMenuScreenLeftTest : public SelectDishTest {
protected:
    void SetUp() override {
        SelectDishTest::SetUp();
        MCShelveDishVC::registerStoryboard();
        MCSpecialDishesVC::registerStoryboard();
        MCSoldOutDishVC::registerStoryboard();
        MCChooseSoldOutDisheVC::registerStoryboard();
        MCSetMealVC::registerStoryboard();
    }

    static std::shared_ptr<UIViewController> make(const std::string& identifier) {
        return UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier(identifier);
    }
    // Each override applies once, so only the first request to a path waits; a repeat within the
    // same case would not be held by it.
    static void hold(const std::vector<std::string>& paths) {
        for (const auto& path : paths) sim->overridePath(path, {{"delayMs", kHeldForLong}, {"times", 1}});
    }
    // Any recorded request counts, so the simulator's record has to be cleared before the screen
    // is pushed.
    static bool allAsked(const std::vector<std::string>& paths) {
        return std::all_of(paths.begin(), paths.end(), [](const auto& p) { return !sim->requestsTo(p).empty(); });
    }
    // The entries are shared with the log, not copied, so one picked while the load is held can be
    // read again after the answer to see its hide times.
    static std::vector<std::shared_ptr<ProgressHud::LogEntry>> hudsShowing(const std::string& text) {
        std::vector<std::shared_ptr<ProgressHud::LogEntry>> out;
        for (const auto& e : ProgressHud::log())
            if (std::find(e->texts.begin(), e->texts.end(), text) != e->texts.end()) out.push_back(e);
        return out;
    }
};

TEST_F(MCMenuScreenLeftTest, ALoadAnsweredAfterItsScreenHasGoneTakesItsHudDown) {
    struct Case {
        const char* identifier;
        std::vector<std::string> held; // every request of the load
        const char* hud;
    };
    const std::vector<Case> cases = {
        {"MCShelveDishVC", {"/dishManage/queryOffSellDishes.action"}, "正在加载，请稍候..."},
        {"MCSpecialDishesVC", {"/helpdesk/dishManage/querySpecialDishes.action"}, "加载中，请稍候..."},
        {"MCSoldOutDishVC",
         {"/helpdesk/dishManage/querySoldOutDishes.action", "/helpdesk/dishManage/queryAutoSetStatus.action"},
         "加载中，请稍候..."},
        {"MCChooseSoldOutDisheVC", {kMenuPath}, "加载中，请稍候..."},
        {"MCSetMealVC", {"/helpdesk/order/querySetMealDishList.action"}, "加载中，请稍候..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        // Four of the five cases show the same HUD text, so entries left from an earlier case
        // would break the count of one.
        ProgressHud::resetLogForTesting();
        sim->clearRequests();
        hold(c.held);
        // A weak pointer watches the screen without keeping it alive; the block below confines the
        // test's own strong reference.
        std::weak_ptr<UIViewController> gone;
        {
            auto vc = make(c.identifier);
            ASSERT_TRUE(vc);
            gone = vc;
            nav->pushViewController(vc, false);
            // Popping before every request has arrived would leave part of the load unheld.
            ASSERT_TRUE(testenv::runUntil([&] { return allAsked(c.held); })) << "the load is held";
            nav->popViewControllerAnimated(false);
        }
        testenv::runUntilIdle();
        ASSERT_TRUE(gone.expired()) << "the screen has gone before its answer";
        const auto huds = hudsShowing(c.hud);
        ASSERT_EQ(huds.size(), 1u);
        // This rules out a HUD taken down by the pop itself, which would otherwise satisfy the
        // check after the release.
        EXPECT_FALSE(huds[0]->hideRequestedAt.has_value()) << "the load is still under way";

        sim->release();
        settle();
        EXPECT_TRUE(huds[0]->hiddenAt.has_value()) << "the answer took the HUD down";
        // A second entry with this text would mean the late answer had started another load HUD.
        EXPECT_EQ(hudsShowing(c.hud).size(), 1u);
        for (const auto& path : c.held) sim->clearOverride(path);
    }
}
