// The business hours' save when its answer is lost and the server did not
// make it, or when the settings read back to find out cannot be read: hours
// that differ from the stored ones in one end only are not the hours sent,
// a read that fails says it cannot tell (and the next 确定 reads again
// before it sends), and a save the user stopped waiting for is found out
// again when the screen shows after another one was on top.

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/KTSettingCell.h"
#include "Classes/setting/MCDatePicker.h"
#include "Classes/setting/MCSettingVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/WayOut.h"

#include <algorithm>
#include <string>
#include <vector>

namespace business_hours_judgement {

constexpr const char* kSave = "/order/setBusinessTime.action";
constexpr const char* kRead = "/web/catering/getStoreBaseInfo.action";
const std::string kStored = "09:00-22:00"; // the fixture store's hours

class HoursJudgementTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCAppDelegate::registerStoryboards();
    }
    void TearDown() override { close(); }
    // A fresh store, its boss signed in, the settings screen shown over a
    // home screen in a key window.
    void open() {
        close();
        sim->reset();
        ProgressHud::resetLogForTesting();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions());
        vc = std::dynamic_pointer_cast<MCSettingVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateInitialViewController());
        ASSERT_TRUE(vc);
        nav = std::make_shared<KQNavigationController>(std::make_shared<MCBaseVC>());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        nav->pushViewController(vc, false);
        settle();
        ASSERT_EQ(serverHours(), kStored);
        ASSERT_EQ(rowHours(), kStored);
        sim->clearRequests();
    }
    void close() {
        sim->release();
        testenv::runNetworkUntilQuiet();
        if (window) window->setRootViewController(nullptr);
        window.reset();
        vc.reset();
        nav.reset();
        testenv::runUntilIdle();
    }
    static void settle() {
        testenv::advance(0.5);
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
    }

    // 营业时间, the wheels turned by so many hours from what they offer, 确定.
    void pick(int openHours, int closeHours) {
        uitest::tap(*row());
        testenv::advance(0.3);
        auto picker = vc->myDatePicker();
        if (openHours) picker->startTime->pickerView()->scrollComponentByRows(0, openHours);
        if (closeHours) picker->endTime->pickerView()->scrollComponentByRows(0, closeHours);
        uitest::tap(*picker->okButton);
        testenv::advance(0.3);
    }
    // The save waits for the held answer until 不再等待 is tapped.
    void stopWaiting() {
        ASSERT_TRUE(testenv::runUntil([] { return sim->requestsTo(kSave).size() == 1; }));
        ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
    }

    std::shared_ptr<KTSettingCell> row() const {
        const auto& items = vc->settingGroups().at(0)->settingItems;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->title == "营业时间")
                return std::dynamic_pointer_cast<KTSettingCell>(
                    vc->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(static_cast<NSInteger>(i), 0)));
        return nullptr;
    }
    std::string rowHours() const { return MC_REQUIRE(row())->labelView()->text().value_or(""); }
    static std::string serverHours() {
        const Json hours = sim->state("/stores/E1001/settings/businessTime");
        return hours.value("openTime", "") + "-" + hours.value("closeTime", "");
    }
    static std::string accountHours() {
        const auto a = MCAccount::currentAccount();
        return a->businessOpenTime.value_or("") + "-" + a->businessCloseTime.value_or("");
    }
    static int shown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    // The reads and saves of the hours since the last clear, in the order
    // the server received them.
    static std::vector<std::string> traffic() { return sim->pathsInOrder({kRead, kSave}); }
    // The next 确定 with the hours offered again: the earlier save is looked
    // for first, then the hours are sent once and saved.
    void retryChecksFirstThenSaves(const std::string& hours) {
        sim->clearRequests();
        pick(0, 0); // after an outcome not found, the wheels offer the hours sent
        settle();
        EXPECT_EQ(traffic(), (std::vector<std::string>{kRead, kSave}));
        EXPECT_EQ(serverHours(), hours);
        EXPECT_EQ(rowHours(), hours);
        EXPECT_EQ(accountHours(), hours);
    }

    std::shared_ptr<MCSettingVC> vc;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

// The server did not save the hours, and what it holds looks like them in
// one end: not found, the row and the account keep the stored hours, and
// the next 确定 looks again before it sends. A "00" whose body ends one byte
// short of its length is a lost answer too, never the success.
TEST_F(HoursJudgementTest, HoursThatDifferInOneEndOnlyAreNotFoundAsSaved) {
    const Json dropped = {{"loseReply", "drop"}, {"times", 1}};
    const Json shortOk = {{"body", std::string(R"({"returnCode":"00","returnMsg":""})") + "\n"},
                          {"loseReply", "short"},
                          {"times", 1}};
    struct Case {
        const char* name;
        int openHours, closeHours;
        Json loss;
        std::string sent;
    };
    const Case cases[] = {
        {"only the closing time differs", 0, 1, dropped, "09:00-23:00"},
        {"only the opening time differs", 1, 0, dropped, "10:00-22:00"},
        {"a 00 one byte short, only the closing time differs", 0, 1, shortOk, "09:00-23:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open());
        sim->overridePath(kSave, c.loss);
        pick(c.openHours, c.closeHours);
        settle();
        testenv::advance(3);
        EXPECT_EQ(traffic(), (std::vector<std::string>{kSave, kRead})) << "found out by reading the settings";
        EXPECT_EQ(shown(MCChangeOutcome::kNotFound), 1);
        EXPECT_EQ(shown("保存信息失败"), 0) << "an unknown outcome is no failure";
        EXPECT_EQ(serverHours(), kStored);
        EXPECT_EQ(rowHours(), kStored) << "the row shows what the server holds";
        EXPECT_EQ(accountHours(), kStored);
        retryChecksFirstThenSaves(c.sent);
    }
}

// The save is lost and so is the read that would tell: 无法确认, nothing
// stored, and the next 确定 reads first; while the read still fails it sends
// nothing, once it answers it sends the hours once.
TEST_F(HoursJudgementTest, AReadBackThatCannotBeReadCannotTellAndTheNextTapReadsFirst) {
    struct Case {
        const char* name;
        Json failure;
        bool failsAgain; // the read fails at the next 确定 too
    };
    const Case cases[] = {
        {"the read refused", {{"returnCode", "99"}}, false},
        {"a gateway error", {{"status", 502}}, false},
        {"a read one byte short", {{"loseReply", "short"}}, false},
        {"the read refused twice", {{"returnCode", "99"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open());
        sim->overridePath(kSave, {{"loseReply", "drop"}, {"times", 1}});
        Json failure = c.failure;
        failure["times"] = c.failsAgain ? 2 : 1;
        sim->overridePath(kRead, failure);
        pick(0, 1);
        settle();
        testenv::advance(3);
        EXPECT_EQ(shown(MCChangeOutcome::kCannotTell), 1);
        EXPECT_EQ(shown(MCChangeOutcome::kNotFound), 0) << "a failed read is no finding";
        EXPECT_EQ(accountHours(), kStored);
        EXPECT_EQ(serverHours(), kStored);

        if (c.failsAgain) {
            sim->clearRequests();
            pick(0, 0);
            settle();
            testenv::advance(3);
            EXPECT_EQ(traffic(), std::vector<std::string>{kRead}) << "nothing sent while it cannot tell";
            EXPECT_EQ(shown(MCChangeOutcome::kCannotTell), 2);
        }
        retryChecksFirstThenSaves("09:00-23:00");
    }
}

// 不再等待 on a held save: the check at once finds nothing yet; the person
// opens another screen and comes back. The screen reads the settings again
// as it shows: hours the server saved meanwhile are shown as saved; hours it
// never saved leave the row as it was, and the next 确定 reads first.
TEST_F(HoursJudgementTest, AStoppedSaveIsFoundOutWhenTheScreenShowsAgain) {
    for (const bool madeWhileAway : {true, false}) {
        SCOPED_TRACE(madeWhileAway ? "saved while away" : "never saved");
        ASSERT_NO_FATAL_FAILURE(open());
        Json held = {{"delayMs", 600000}, {"times", 1}};
        if (!madeWhileAway) held["returnCode"] = "00"; // answered late without saving
        sim->overridePath(kSave, held);
        pick(0, 1);
        ASSERT_NO_FATAL_FAILURE(stopWaiting());
        settle();
        ASSERT_EQ(shown(MCChangeOutcome::kNotFound), 1) << "the check at once finds nothing yet";
        ASSERT_EQ(traffic(), (std::vector<std::string>{kSave, kRead}));

        nav->pushViewController(std::make_shared<UIViewController>(), false);
        settle();
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(serverHours(), madeWhileAway ? "09:00-23:00" : kStored);
        sim->clearRequests();
        nav->popViewControllerAnimated(false);
        settle();
        testenv::advance(3);

        EXPECT_EQ(traffic(), std::vector<std::string>{kRead}) << "shown again, it reads once and sends nothing";
        EXPECT_EQ(shown("保存信息失败"), 0);
        if (madeWhileAway) {
            EXPECT_EQ(rowHours(), "09:00-23:00");
            EXPECT_EQ(accountHours(), "09:00-23:00");
            EXPECT_EQ(shown(MCChangeOutcome::kNotFound), 1);
        } else {
            EXPECT_EQ(rowHours(), kStored);
            EXPECT_EQ(accountHours(), kStored);
            retryChecksFirstThenSaves("09:00-23:00");
        }
    }
}

// 不再等待 on a held save, nothing found yet; the save lands late and the
// next 确定, with other hours, finds it on the same screen: the row and the
// account take the hours the server now holds at once, whatever the
// correction sent after 上次提交已保存 is answered.
TEST_F(HoursJudgementTest, ALateSaveFoundOnTheSameScreenShowsItsHoursInTheRow) {
    for (const bool correctionRefused : {true, false}) {
        SCOPED_TRACE(correctionRefused ? "correction refused" : "correction saved");
        ASSERT_NO_FATAL_FAILURE(open());
        sim->overridePath(kSave, {{"delayMs", 600000}, {"times", 1}});
        pick(0, 1); // 09:00-23:00, held
        ASSERT_NO_FATAL_FAILURE(stopWaiting());
        settle();
        ASSERT_EQ(shown(MCChangeOutcome::kNotFound), 1);
        sim->release(); // made late
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(serverHours(), "09:00-23:00");
        EXPECT_EQ(rowHours(), kStored) << "not found out yet";

        if (correctionRefused) sim->overridePath(kSave, {{"returnCode", "99"}, {"times", 1}});
        pick(1, 0); // the wheels offer 09:00-23:00: 10:00-23:00
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.1);
        EXPECT_EQ(uitest::lastHudText(), MCChangeOutcome::kEarlierSaved);
        EXPECT_EQ(rowHours(), "09:00-23:00") << "the row shows what the server holds once it is found";
        EXPECT_EQ(accountHours(), "09:00-23:00");
        testenv::advance(MCChangeOutcome::kMessageSeconds);
        settle();
        testenv::advance(3);
        const std::string now = correctionRefused ? "09:00-23:00" : "10:00-23:00";
        EXPECT_EQ(serverHours(), now);
        EXPECT_EQ(rowHours(), now);
        EXPECT_EQ(accountHours(), now);
    }
}

} // namespace business_hours_judgement
