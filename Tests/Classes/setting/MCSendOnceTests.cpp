// A screen's sending method called again while its first request runs sends
// nothing more: the busy HUD over the window takes a second tap, but a key or
// a direct call still reaches the method. Business hours (营业时间 on the
// store-management screen), a device's rights (授权管理) and the store choice
// (选择企业), each with its request held by the store simulator.

#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCBossCompany.h"
#include "Classes/core/MCCompanySelectCell.h"
#include "Classes/core/MCCompanySelectVC.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KTSettingCell.h"
#include "Classes/setting/MCAuthorManageVC.h"
#include "Classes/setting/MCBossAuthManager.h"
#include "Classes/setting/MCSettingVC.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <functional>

namespace {

// Two table-driven tests open a screen in a real navigation stack and call its sending methods
// directly. Each case's open function pushes the screen and returns closures. The loop has the
// simulator hold the first request, makes the further call while it is out, then counts requests
// by path. One navigation controller and window serve a whole test, so each round ends by popping
// to the root and hiding alerts before the next pushes its screen. An empty closure means the
// screen could not be opened, which the loop turns into a failure.
class SendOnceTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCAppDelegate::registerStoryboards();
        UIStoryboard::resetForTesting();
        MCBossAuthManager::resetForTesting();
        ProgressHud::resetLogForTesting();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions());
        nav = std::make_shared<KQNavigationController>(std::make_shared<MCBaseVC>());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
        // TearDown also runs when an ASSERT in SetUp ended it early, and the window is then still
        // null.
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        testenv::runUntilIdle();
    }

public:
    // Pushes the screen and lets its first requests answer.
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> vc) {
        // A failed cast in the caller arrives here as null and is handed back, so the case ends in
        // a failed assertion instead of a crash.
        if (!vc) return nullptr;
        nav->pushViewController(vc, false);
        testenv::advance(0.5);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns a pointer.
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        return vc;
    }

protected:
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

TEST_F(SendOnceTest, ASecondCallWhileTheRequestRunsSendsNothing) {
    struct Case {
        const char* name;
        const char* path;
        const char* working;
        // Opens the screen; the sending call, made directly.
        std::function<std::function<void()>(SendOnceTest&)> open;
    };
    const std::vector<Case> cases = {
        {"business hours", "/order/setBusinessTime.action", "正在保存营业时间，请稍候...",
         [](SendOnceTest& t) -> std::function<void()> {
             // The lambda reaches the fixture through a SendOnceTest reference, which gives a
             // derived TEST_F class no access to protected members; push is public for this.
             auto vc = t.push(std::dynamic_pointer_cast<MCSettingVC>(
                 UIStoryboard::storyboardWithName("Setting")->instantiateInitialViewController()));
             if (!vc) return nullptr;
             // 10:30 to 21:00 in the store's zone.
             const NSDate open = NSDate::dateWithTimeIntervalSince1970(2.5 * 3600);
             // 2.5 * 3600 is 9000 s after the epoch, 02:30 UTC, which is 10:30 at UTC+8; 13 * 3600
             // is 46800 s, 13:00 UTC and so 21:00.
             const NSDate close = NSDate::dateWithTimeIntervalSince1970(13 * 3600);
             // The closure owns the screen, so it stays valid for as long as the loop may call it.
             // Every call passes the same two times.
             return [vc, open, close] { vc->didDateSlectedWithStartDate(open, close); };
         }},
        {"a device's rights", "/lhmc/updateAuth.action", "正在修改，请稍候...",
         [](SendOnceTest& t) -> std::function<void()> {
             auto vc = t.push(std::make_shared<MCAuthorManageVC>());
             // Checked before front(), which is undefined on an empty list.
             if (!vc || vc->allAuthorizedDevices().empty()) return nullptr;
             auto device = vc->allAuthorizedDevices().front();
             device->orderRight = std::string("0");
             return [vc, device] { vc->updateDevice(device); };
         }},
        {"the store choice", "/lhmc/login.action", "",
         [](SendOnceTest& t) -> std::function<void()> {
             // The screen is built from a phone number alone, so the store to choose is put on the
             // current account and saved before the screen is made.
             auto account = MCAccount::currentAccount();
             auto store = std::make_shared<MCBossCompany>();
             store->entId = std::string("E1001");
             store->shortName = std::string("鹭禾小馆");
             account->severalCompanyInfos = std::vector<std::shared_ptr<MCBossCompany>>{store};
             account->save();
             auto vc = t.push(MCCompanySelectVC::initWithCompanysWithPhone(std::string(StoreSim::kOneStoreBossPhone)));
             if (!vc) return nullptr;
             // As in UIKit, a table returns cells only for rows it has laid out, so layout is
             // forced before row 0 is asked for.
             vc->allCompanysTableView()->layoutIfNeeded();
             auto cell = std::dynamic_pointer_cast<MCCompanySelectCell>(
                 vc->allCompanysTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
             if (!cell) return nullptr;
             // The method takes the cell by reference, so the closure holds a share of it in case
             // the table lets it go.
             return [vc, cell] { vc->didSelectCompanyButtonAtUITableViewCell(*cell); };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the screen opens, so HUDs from its loading are still in the log. That is
        // why the checks below take the newest entry and count by text.
        ProgressHud::resetLogForTesting();
        const auto send = c.open(*this);
        ASSERT_TRUE(send) << "the screen is open";
        // Drops the requests made by opening the screen, so the counts below cover only what the
        // closure sends.
        sim->clearRequests();
        sim->overridePath(c.path, {{"delayMs", 3000}, {"times", 1}});
        send();
        // The request reaches the simulator some time after the call. Repeating the call before
        // then would not test a request that is already running.
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(c.path).size() == 1; }));
        ASSERT_FALSE(ProgressHud::log().empty());
        const auto busy = ProgressHud::log().back();
        EXPECT_EQ(busy->text, c.working);
        EXPECT_EQ(busy->host, window.get()) << "the busy HUD covers the window";

        send(); // a key, or code, while the first is under way
        // One second is well inside the 3000 ms hold, so the third call also meets the first
        // request still unanswered.
        testenv::advance(1);
        send();
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        // Leaves time for a repeat that was put off until the first answer; counting at once could
        // miss it.
        testenv::advance(2);
        EXPECT_EQ(sim->requestsTo(c.path).size(), 1u) << "sent again while the first ran";
        std::size_t busyHuds = 0;
        // A HUD can change its text while it is up, so each is judged by the first text it showed.
        for (const auto& entry : ProgressHud::log())
            if (!entry->texts.empty() && entry->texts.front() == c.working) ++busyHuds;
        EXPECT_EQ(busyHuds, 1u) << "a second busy HUD came up";

        sim->clearOverride(c.path);
        nav->popToRootViewControllerAnimated(false);
        NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
        testenv::advance(1);
        // A case may alter the signed-in account, as the store choice does by saving a store list
        // on it; signing in again gives the next case a known start.
        ASSERT_TRUE(signInOneStoreBoss());
    }
}

// A change of another kind asked on the same screen while one runs (by a key
// or code that reaches the screen's method past the busy HUD) sends nothing:
// 营业时间 while 区分桌位 saves and the other way round, a device changed
// while another is removed and the other way round. The first goes on alone.
TEST_F(SendOnceTest, AChangeOfAnotherKindAskedWhileOneRunsSendsNothing) {
    // The two changes of one case, each made directly on the open screen.
    struct Changes {
        // Both closures come from one open call and share one screen, which is what makes the
        // second change meet the first.
        std::function<void()> first, second;
    };
    // The request to firstPath is held and must arrive once; secondPath must receive none. Each
    // pair of changes appears in both orders, because a guard in one method says nothing about the
    // other.
    struct Case {
        const char* name;
        const char* firstPath;
        const char* secondPath;
        std::function<Changes(SendOnceTest&)> open;
    };
    // 10:30 to 21:00 in the store's zone.
    const NSDate open = NSDate::dateWithTimeIntervalSince1970(2.5 * 3600);
    const NSDate close = NSDate::dateWithTimeIntervalSince1970(13 * 3600);
    auto settings = [](SendOnceTest& t) {
        return t.push(std::dynamic_pointer_cast<MCSettingVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateInitialViewController()));
    };
    // The desk switch flipped by code, as its value-changed event does.
    auto flipDesk = [](const std::shared_ptr<MCSettingVC>& vc) {
        // The index of an item in the first group is also its row in section 0, so the switch is
        // found by title and survives a reordering of the rows.
        const auto& items = vc->settingGroups().at(0)->settingItems;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->title == "区分桌位")
                if (auto cell = std::dynamic_pointer_cast<KTSettingCell>(vc->tableView()->cellForRowAtIndexPath(
                        NSIndexPath::indexPathForRow(static_cast<NSInteger>(i), 0)))) {
                    auto sw = cell->swithView();
                    sw->setOn(!sw->isOn(), false);
                    // As in UIKit, setOn does not send the value-changed event itself, so without
                    // this line the screen would not hear of the flip.
                    sw->sendActionsForControlEvents(UIControlEventValueChanged);
                    return;
                }
        // Needed above all when the flip is the second change: with no switch flipped, the
        // expected zero requests would be met without anything having been asked.
        ADD_FAILURE() << "no 区分桌位 row";
    };
    auto devices = [](SendOnceTest& t) {
        auto vc = t.push(std::make_shared<MCAuthorManageVC>());
        // An EXPECT does not stop the case, so the callers check the size again before they index
        // the list.
        EXPECT_TRUE(vc && vc->allAuthorizedDevices().size() == 2u);
        return vc;
    };
    auto changed = [](const std::shared_ptr<MCAuthorizedDevice>& d) {
        // The new name goes on a copy, so the device object held by the screen is not altered
        // before the update is asked for.
        auto copy = std::make_shared<MCAuthorizedDevice>(*d);
        copy->deviceName = std::string("改名设备");
        return copy;
    };
    const std::vector<Case> cases = {
        {"营业时间 while 区分桌位 saves", "/order/setDeskSwitchStatus.action", "/order/setBusinessTime.action",
         [&](SendOnceTest& t) -> Changes {
             auto vc = settings(t);
             if (!vc) return {};
             // The inner closures capture by value because they run after this lambda has returned
             // and its local vc is gone.
             return {[vc, flipDesk] { flipDesk(vc); }, [vc, open, close] { vc->didDateSlectedWithStartDate(open, close); }};
         }},
        {"区分桌位 while 营业时间 saves", "/order/setBusinessTime.action", "/order/setDeskSwitchStatus.action",
         [&](SendOnceTest& t) -> Changes {
             auto vc = settings(t);
             if (!vc) return {};
             return {[vc, open, close] { vc->didDateSlectedWithStartDate(open, close); }, [vc, flipDesk] { flipDesk(vc); }};
         }},
        {"a device changed while another is removed", "/lhmc/cancelAuth.action", "/lhmc/updateAuth.action",
         [&](SendOnceTest& t) -> Changes {
             auto vc = devices(t);
             if (!vc || vc->allAuthorizedDevices().size() < 2) return {};
             auto removed = vc->allAuthorizedDevices()[0];
             // The change is for a different device than the removal, so the case passes only if a
             // running request blocks changes to the other devices too.
             auto other = changed(vc->allAuthorizedDevices()[1]);
             return {[vc, removed] { vc->removeDevice(removed); }, [vc, other] { vc->updateDevice(other); }};
         }},
        {"a device removed while another changes", "/lhmc/updateAuth.action", "/lhmc/cancelAuth.action",
         [&](SendOnceTest& t) -> Changes {
             auto vc = devices(t);
             if (!vc || vc->allAuthorizedDevices().size() < 2) return {};
             auto edited = changed(vc->allAuthorizedDevices()[0]);
             auto removed = vc->allAuthorizedDevices()[1];
             return {[vc, edited] { vc->updateDevice(edited); }, [vc, removed] { vc->removeDevice(removed); }};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the server's state as well as its overrides. One case removes a device, and
        // without the reset the next would find one device where it needs two.
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions());
        const auto changes = c.open(*this);
        ASSERT_TRUE(changes.first && changes.second) << "the screen is open";
        sim->clearRequests();
        sim->overridePath(c.firstPath, {{"delayMs", 3000}, {"times", 1}});
        changes.first();
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(c.firstPath).size() == 1; }));
        // The second change comes one second into the 3000 ms hold and another second follows it,
        // so about two seconds pass with the first still unanswered.
        testenv::advance(1);

        changes.second(); // a key, or code, while the first is under way
        testenv::advance(1);
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        // The network is drained again after the pause, so a second change that was queued behind
        // the first and sent on its answer would be counted too.
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(sim->requestsTo(c.secondPath).size(), 0u) << "the second change was sent while the first ran";
        EXPECT_EQ(sim->requestsTo(c.firstPath).size(), 1u);

        sim->clearOverride(c.firstPath);
        nav->popToRootViewControllerAnimated(false);
        NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
        testenv::advance(1);
    }
}

} // namespace
