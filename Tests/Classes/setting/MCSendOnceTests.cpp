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
#include "Classes/setting/MCAuthorManageVC.h"
#include "Classes/setting/MCBossAuthManager.h"
#include "Classes/setting/MCSettingVC.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <functional>

namespace {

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
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        testenv::runUntilIdle();
    }

public:
    // Pushes the screen and lets its first requests answer.
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> vc) {
        if (!vc) return nullptr;
        nav->pushViewController(vc, false);
        testenv::advance(0.5);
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
             auto vc = t.push(std::dynamic_pointer_cast<MCSettingVC>(
                 UIStoryboard::storyboardWithName("Setting")->instantiateInitialViewController()));
             if (!vc) return nullptr;
             // 10:30 to 21:00 in the store's zone.
             const NSDate open = NSDate::dateWithTimeIntervalSince1970(2.5 * 3600);
             const NSDate close = NSDate::dateWithTimeIntervalSince1970(13 * 3600);
             return [vc, open, close] { vc->didDateSlectedWithStartDate(open, close); };
         }},
        {"a device's rights", "/lhmc/updateAuth.action", "正在修改，请稍候...",
         [](SendOnceTest& t) -> std::function<void()> {
             auto vc = t.push(std::make_shared<MCAuthorManageVC>());
             if (!vc || vc->allAuthorizedDevices().empty()) return nullptr;
             auto device = vc->allAuthorizedDevices().front();
             device->orderRight = std::string("0");
             return [vc, device] { vc->updateDevice(device); };
         }},
        {"the store choice", "/lhmc/login.action", "",
         [](SendOnceTest& t) -> std::function<void()> {
             auto account = MCAccount::currentAccount();
             auto store = std::make_shared<MCBossCompany>();
             store->entId = std::string("E1001");
             store->shortName = std::string("鹭禾小馆");
             account->severalCompanyInfos = std::vector<std::shared_ptr<MCBossCompany>>{store};
             account->save();
             auto vc = t.push(MCCompanySelectVC::initWithCompanysWithPhone(std::string(StoreSim::kOneStoreBossPhone)));
             if (!vc) return nullptr;
             vc->allCompanysTableView()->layoutIfNeeded();
             auto cell = std::dynamic_pointer_cast<MCCompanySelectCell>(
                 vc->allCompanysTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
             if (!cell) return nullptr;
             return [vc, cell] { vc->didSelectCompanyButtonAtUITableViewCell(*cell); };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHud::resetLogForTesting();
        const auto send = c.open(*this);
        ASSERT_TRUE(send) << "the screen is open";
        sim->clearRequests();
        sim->overridePath(c.path, {{"delayMs", 3000}, {"times", 1}});
        send();
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(c.path).size() == 1; }));
        ASSERT_FALSE(ProgressHud::log().empty());
        const auto busy = ProgressHud::log().back();
        EXPECT_EQ(busy->text, c.working);
        EXPECT_EQ(busy->host, window.get()) << "the busy HUD covers the window";

        send(); // a key, or code, while the first is under way
        testenv::advance(1);
        send();
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        EXPECT_EQ(sim->requestsTo(c.path).size(), 1u) << "sent again while the first ran";
        std::size_t busyHuds = 0;
        for (const auto& entry : ProgressHud::log())
            if (!entry->texts.empty() && entry->texts.front() == c.working) ++busyHuds;
        EXPECT_EQ(busyHuds, 1u) << "a second busy HUD came up";

        sim->clearOverride(c.path);
        nav->popToRootViewControllerAnimated(false);
        NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
        testenv::advance(1);
        ASSERT_TRUE(signInOneStoreBoss());
    }
}

} // namespace
