/*
 * Feeds push messages to the notification manager and checks what each leaves behind. A message
 * passes through receive(), which returns the fetch result; its effects are then read from the
 * saved account, the user defaults, the recorded notifications, the popups on the window and the
 * HUD log. The manager, the defaults and the storyboards are shared by the whole process, so the
 * order of messages within a test matters: the current order id is that of the last order alert,
 * and reminders add up until they are cleared. Later tests open order screens from an alert,
 * deliver a message through the simulator and register for notifications.
 */
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/core/PushMessage.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/MCCommon.h"
#include "Classes/order/MCChangePriceDetailVC.h"
#include "Classes/order/MCChangePriceView.h"
#include "Classes/order/MCGetEntMemberPrivilegeResult.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/Device/RemoteNotificationService.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

namespace {

// A copy of a notification, so that a test can check the order and the contents of notifications
// after they were sent.
struct Posted {
    std::string name;
    Json userInfo;
};

// Builds a store function from its type alone, the part the manager's alert tests depend on.
std::shared_ptr<MCCompanyFunction> function(const char* type) {
    auto f = std::make_shared<MCCompanyFunction>();
    f->funType = type;
    return f;
}


// Gives each test a window to show popups on and a record of the notifications sent. Tests clear
// the record before the step they look at, so that the exact lists they expect hold.
class PushManagerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        delegate = std::make_shared<UIApplicationDelegate>();
        delegate->window = std::make_shared<UIWindow>();
        UIApplication::sharedApplication().setDelegate(delegate);
        delegate->window->makeKeyAndVisible();
        // An empty name observes every notification, including ones a test does not expect. Those
        // whose names start with "UI" are left out, as the interface sends them by itself and they
        // would disturb the lists.
        observer = NSNotificationCenter::defaultCenter().addObserverForName(
            "", nullptr, [this](const NSNotification& n) {
                if (n.name.rfind("UI", 0) != 0) posted.push_back({n.name, n.userInfo()});
            });
    }
    // The observer's function uses this fixture, so it has to be removed before the fixture goes
    // away.
    void TearDown() override { NSNotificationCenter::defaultCenter().removeObserver(observer); }

    std::shared_ptr<MCRemotePushNotificationManager> manager() {
        return MCRemotePushNotificationManager::sharedInstance();
    }

    // A stored session; the store has the order and electronic-menu functions.
    void storeSession(NSInteger loginType, NSInteger rights, bool remind = true) {
        // Changes the current account and saves it. Tests fetch the account again after a message,
        // so they see what was stored and not an object they still hold.
        auto account = MCAccount::currentAccount();
        account->loginType = loginType;
        account->entId = "E1001";
        // Points the account at the simulator's node, so that requests a message leads to arrive
        // there.
        account->appNodeUrl = sim->nodeUrl("s1");
        account->deviceName = "前台收银";
        account->accountRights = rights;
        account->isRemindMeNewOrderArrive = remind;
        account->companyFunctionsRight =
            std::vector<std::shared_ptr<MCCompanyFunction>>{function(kMCFunctionOrder), function(kMCFunctionElectronicMenu)};
        ASSERT_TRUE(account->save());
    }

    // An empty result means that the handler was not called, which differs from a failed fetch.
    // The handler writes to a local variable, so only a call made before receiveRemotoNotification
    // returns is seen.
    std::optional<MCBackgroundFetchResult> receive(const Json& userInfo) {
        std::optional<MCBackgroundFetchResult> result;
        manager()->receiveRemotoNotification(userInfo, [&](MCBackgroundFetchResult r) { result = r; });
        return result;
    }

    std::vector<std::string> postedNames() const {
        std::vector<std::string> out;
        for (const auto& p : posted) out.push_back(p.name);
        return out;
    }

    // The order alert popup on screen, if any.
    std::vector<KQPopupView*> popupsShown() const {
        std::vector<KQPopupView*> out;
        // A popup may still be in the view tree when it is no longer shown, so being found is not
        // enough.
        for (auto* p : uitest::findAll<KQPopupView>(*delegate->window))
            if (p->isShow()) out.push_back(p);
        return out;
    }
    // Needs an alert to have been raised before, since the alert view is dereferenced without a
    // check.
    std::string alertTitle() { return manager()->alertView()->titleLabel()->text().value_or(""); }
    std::string alertSubtitle() { return manager()->alertView()->subTitle()->text().value_or(""); }

    std::shared_ptr<UIApplicationDelegate> delegate;
    NSNotificationCenter::Token observer;
    std::vector<Posted> posted;
};

// ---- malformed payloads ------------------------------------------------------------

TEST_F(PushManagerTest, AMalformedPayloadChangesNothing) {
    storeSession(MCLoginTypeEmployee, MCAccountRightVerifyCoupon);
    auto defaults = NSUserDefaults::standardUserDefaults();
    struct Case {
        const char* name;
        Json userInfo;
        std::optional<MCBackgroundFetchResult> result;
    };
    // The results fall into three groups. Without a filled dictionary under data the fetch fails.
    // With a bizType that is missing or not a whole number the handler is not called; 1106.5 is
    // not cut down to 1106. With a whole number the result is new data, even when the type is
    // unknown or its fields are unusable.
    const std::vector<Case> cases = {
        {"not a dictionary", Json::array({1, 2}), MCBackgroundFetchResultFailed},
        {"no data", {{"aps", {{"alert", "x"}}}}, MCBackgroundFetchResultFailed},
        {"data is text", {{"data", "{\"bizType\":1106}"}}, MCBackgroundFetchResultFailed},
        {"data is empty", pushMessage(Json::object()), MCBackgroundFetchResultFailed},
        {"bizType as text", pushMessage({{"bizType", "1106"}, {"orderId", "O1"}}), std::nullopt},
        {"bizType fractional", pushMessage({{"bizType", 1106.5}, {"orderId", "O1"}}), std::nullopt},
        {"bizType a list", pushMessage({{"bizType", {1106}}, {"orderId", "O1"}}), std::nullopt},
        {"no bizType", pushMessage({{"orderId", "O1"}}), std::nullopt},
        {"order id a dictionary", pushMessage({{"bizType", 1108}, {"orderId", {{"id", "O1"}}}}),
         MCBackgroundFetchResultNewData},
        {"order id empty", pushMessage({{"bizType", 1107}, {"orderId", ""}}), MCBackgroundFetchResultNewData},
        {"font size as text", pushMessage({{"bizType", 1111}, {"fontSize", "1"}}), MCBackgroundFetchResultNewData},
        {"font size 2", pushMessage({{"bizType", 1111}, {"fontSize", 2}}), MCBackgroundFetchResultNewData},
        {"font size -1", pushMessage({{"bizType", 1111}, {"fontSize", -1}}), MCBackgroundFetchResultNewData},
        {"desk switch a list", pushMessage({{"bizType", 1105}, {"deskSwitchStatus", {1}}}), MCBackgroundFetchResultNewData},
        {"authorisation while signed in",
         pushMessage({{"bizType", 1101}, {"entId", "E9"}, {"appNodeUrl", "http://evil.example/"}, {"orderRight", "1"}}),
         MCBackgroundFetchResultNewData},
        {"unknown type", pushMessage({{"bizType", 1199}, {"orderId", "O1"}}), MCBackgroundFetchResultNewData},
        {"1102", pushMessage({{"bizType", 1102}}), MCBackgroundFetchResultNewData},
        {"1110", pushMessage({{"bizType", 1110}}), MCBackgroundFetchResultNewData},
    };
    for (const auto& c : cases) {
        // The whole of the defaults is compared, so a write under any key is noticed, not just one
        // to the account.
        const Json before = defaults->dictionaryRepresentation();
        posted.clear();
        EXPECT_EQ(receive(c.userInfo), c.result) << c.name;
        // Lets work that was put off run first, so that a late change is caught too.
        testenv::runUntilIdle();
        EXPECT_EQ(defaults->dictionaryRepresentation(), before) << c.name;
        EXPECT_TRUE(posted.empty()) << c.name << ": " << (posted.empty() ? "" : posted[0].name);
        EXPECT_TRUE(popupsShown().empty()) << c.name;
    }
    // Checked once after the loop, as neither a request nor a HUD is expected from any of the
    // cases.
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_TRUE(ProgressHud::log().empty());
}

// ---- staff authorisation and rights -------------------------------------------------

TEST_F(PushManagerTest, AuthorisationIsTakenOnlyByAWaitingDeviceWithAWebAddress) {
    // Complete and acceptable as it stands. The refused cases each change one field of it, so the
    // refusal has to come from that field.
    const Json good = {{"bizType", 1101},         {"entId", "E1001"},        {"appNodeUrl", "https://node.example/s1/"},
                       {"deviceName", "二楼吧台"}, {"verifyCouponRight", "1"}, {"returnCouponRight", "0"},
                       {"orderRight", "1"},       {"deskSwitchStatus", "1"}};
    struct Case {
        const char* name;
        Json change;
    };
    const std::vector<Case> refused = {
        {"no store", {{"entId", nullptr}}},
        {"store a number list", {{"entId", {1}}}},
        {"empty store", {{"entId", ""}}},
        {"no address", {{"appNodeUrl", nullptr}}},
        {"file address", {{"appNodeUrl", "file:///etc/passwd"}}},
        {"javascript address", {{"appNodeUrl", "javascript:alert(1)"}}},
        {"address a dictionary", {{"appNodeUrl", {{"url", "http://x/"}}}}},
    };
    // The refused messages go first, while the device has no store yet; after an accepted one the
    // account would hold a store id and the checks for an absent one would fail.
    for (const auto& c : refused) {
        Json data = good;
        for (auto it = c.change.begin(); it != c.change.end(); ++it) {
            // Null in a change means that the key is missing from the message, not that it is sent
            // as null.
            if (it.value().is_null())
                data.erase(it.key());
            else
                data[it.key()] = it.value();
        }
        posted.clear();
        receive(pushMessage(data));
        auto account = MCAccount::currentAccount();
        EXPECT_FALSE(account->entId) << c.name;
        EXPECT_FALSE(account->appNodeUrl) << c.name;
        // The message does carry rights, so 0 shows that a refused message is dropped whole and
        // not taken in part.
        EXPECT_EQ(account->accountRights, 0) << c.name;
        EXPECT_TRUE(posted.empty()) << c.name;
    }

    auto before = MCAccount::currentAccount();
    // Switched off first, so that finding it on afterwards shows the effect of the message's "1".
    before->isDistinguishTable = false;
    before->save();
    receive(pushMessage(good));
    auto account = MCAccount::currentAccount();
    EXPECT_EQ(account->loginType, MCLoginTypeNone); // signing in is the sign-in screen's
    EXPECT_EQ(account->entId, "E1001");
    EXPECT_EQ(account->appNodeUrl, "https://node.example/s1/");
    EXPECT_EQ(account->deviceName, "二楼吧台");
    // The rights are separate bits. The coupon return right was sent as "0" and stays out, while
    // the other two are combined.
    EXPECT_EQ(account->accountRights, MCAccountRightVerifyCoupon | MCAccountRightOrder);
    EXPECT_TRUE(account->isDistinguishTable);
    EXPECT_EQ(postedNames(), std::vector<std::string>{kMCEmployeeAuthedNotification});

    // Only "1" turns desk distinction on; any other state leaves it as it was.
    const struct {
        Json status; // null: absent
        bool before;
    } others[] = {{"0", true}, {0, true}, {nullptr, true}, {"0", false}};
    // The device is still not signed in after an authorisation, so it goes on waiting and accepts
    // each of these messages in turn.
    for (const auto& o : others) {
        SCOPED_TRACE(o.status.dump() + (o.before ? " over on" : " over off"));
        auto kept = MCAccount::currentAccount();
        kept->isDistinguishTable = o.before;
        kept->save();
        Json data = good;
        if (o.status.is_null())
            data.erase("deskSwitchStatus");
        else
            data["deskSwitchStatus"] = o.status;
        receive(pushMessage(data));
        // Shows that the message was accepted, so an unchanged switch is not merely the sign of a
        // refusal.
        EXPECT_EQ(MCAccount::currentAccount()->entId, "E1001") << "taken";
        EXPECT_EQ(MCAccount::currentAccount()->isDistinguishTable, o.before);
    }
}

TEST_F(PushManagerTest, RightsChangeUpdatesAStaffSessionAndSaysSoWhenTheyDiffer) {
    storeSession(MCLoginTypeEmployee, MCAccountRightVerifyCoupon);
    // Goes from one right to all three. The return right comes as the number 1 and the others as
    // text, and both forms are granted.
    receive(pushMessage({{"bizType", 1104}, {"deviceName", "后厨"}, {"verifyCouponRight", "1"}, {"returnCouponRight", 1},
                     {"orderRight", "1"}}));
    auto account = MCAccount::currentAccount();
    // 7 is the three rights together. Further down, the same message without a valid order right
    // gives 3, so the order right is the 4 among them.
    EXPECT_EQ(account->accountRights, 7);
    EXPECT_EQ(account->deviceName, "后厨");
    ASSERT_EQ(ProgressHud::log().size(), 1u);
    EXPECT_EQ(ProgressHud::log()[0]->text, "您可以使用的功能已经重新调整");
    // The duration is read after a second has passed, when the HUD has come and gone.
    testenv::advance(1);
    EXPECT_NEAR(ProgressHud::log()[0]->duration().value_or(0), 0.65, 1e-9);
    EXPECT_EQ(postedNames(), std::vector<std::string>{kMCEmployeeRightsChangeNotification});

    // The same rights again: no message; a right of the wrong type is not granted.
    posted.clear();
    receive(pushMessage({{"bizType", 1104}, {"verifyCouponRight", "1"}, {"returnCouponRight", "1"}, {"orderRight", "1"}}));
    EXPECT_EQ(ProgressHud::log().size(), 1u);
    EXPECT_EQ(MCAccount::currentAccount()->deviceName, "后厨"); // no name in the message: kept
    // A list where a "1" belongs takes the right away: the message states all rights anew, and one
    // that cannot be read counts as not given.
    receive(pushMessage({{"bizType", 1104}, {"verifyCouponRight", "1"}, {"returnCouponRight", "1"}, {"orderRight", {1}}}));
    EXPECT_EQ(MCAccount::currentAccount()->accountRights, 3);
    // One for each of the two messages: the screens are told even when the rights stay the same.
    EXPECT_EQ(postedNames().size(), 2u);

    // The boss's session is not touched; the screens are told anyway.
    storeSession(MCLoginTypeBoss, 0);
    posted.clear();
    receive(pushMessage({{"bizType", 1104}, {"orderRight", "1"}}));
    // The message grants the order right, yet the boss's account keeps its 0.
    EXPECT_EQ(MCAccount::currentAccount()->accountRights, 0);
    EXPECT_EQ(postedNames(), std::vector<std::string>{kMCEmployeeRightsChangeNotification});
}

TEST_F(PushManagerTest, DeskSwitchFollowsTheMessageOnAStaffSessionOnly) {
    struct Case {
        NSInteger loginType;
        Json status; // null: absent
        bool before;
        bool after;
    };
    // Number and text are both understood, each in both directions. A message without the switch
    // leaves the setting alone, and so does one that reaches a boss.
    const std::vector<Case> cases = {
        {MCLoginTypeEmployee, 0, true, false},    {MCLoginTypeEmployee, "1", false, true},
        {MCLoginTypeEmployee, 1, false, true},    {MCLoginTypeEmployee, "0", true, false},
        {MCLoginTypeEmployee, nullptr, true, true}, {MCLoginTypeBoss, 0, true, true},
    };
    for (const auto& c : cases) {
        // Stored again for every case, so that no case depends on the setting left by the one
        // before.
        storeSession(c.loginType, 0);
        auto account = MCAccount::currentAccount();
        account->isDistinguishTable = c.before;
        account->save();
        Json data = {{"bizType", 1105}};
        if (!c.status.is_null()) data["deskSwitchStatus"] = c.status;
        receive(pushMessage(data));
        EXPECT_EQ(MCAccount::currentAccount()->isDistinguishTable, c.after) << c.status.dump();
    }
}

TEST_F(PushManagerTest, ForcedSignOutEndsTheSession) {
    storeSession(MCLoginTypeEmployee, 7);
    // The type alone is enough; the message needs no other field.
    receive(pushMessage({{"bizType", 1103}}));
    EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeNone);
    EXPECT_FALSE(MCAccount::currentAccount()->entId);
    // Counted by the base fixture; one message leads to one sign-out.
    EXPECT_EQ(signouts, 1);
}

TEST_F(PushManagerTest, PrintFontChangesOnlyForASessionAndOnlyToZeroOrOne) {
    // Sent before any session exists. The value is read as an object here, because an integer read
    // could not tell a missing key from a stored 0.
    receive(pushMessage({{"bizType", 1111}, {"fontSize", 1}}));
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->objectForKey(kMCPrinterFontKey).is_null());
    storeSession(MCLoginTypeEmployee, 0);
    // 1 comes first, so that the following 0 is a real change and not the value a missing key
    // gives. The second 0 shows that the screens are told even when the size is the same.
    for (int size : {1, 0, 0}) {
        posted.clear();
        receive(pushMessage({{"bizType", 1111}, {"fontSize", size}}));
        EXPECT_EQ(NSUserDefaults::standardUserDefaults()->integerForKey(kMCPrinterFontKey), size);
        EXPECT_EQ(postedNames(), std::vector<std::string>{kMCPrintFontChangeFromPushNotification});
    }
}

// ---- order alerts -----------------------------------------------------------------------

TEST_F(PushManagerTest, EachOrderMessageRaisesItsAlertAndReminder) {
    // The boss has no rights set and still gets the alerts; the order right is asked of staff.
    storeSession(MCLoginTypeBoss, 0);
    struct Case {
        int bizType;
        Json dialogContent; // null: absent
        const char* title;
        const char* subtitle;
        const char* left;
        const char* right;
        bool remind;
    };
    // A missing or an empty dialogContent falls back to the standard subtitle, and a filled one
    // replaces it. Added dishes and type 1108 also store a reminder, while 1106 and a payment
    // raise the alert alone.
    const std::vector<Case> cases = {
        {1106, nullptr, "有新订单", "您有未处理的新订单!", "稍候处理", "立即处理", false},
        {1107, nullptr, "顾客加菜", "有顾客加菜，请您处理！", "稍候处理", "立即处理", true},
        {1107, "3号桌加了两道菜", "顾客加菜", "3号桌加了两道菜", "稍候处理", "立即处理", true},
        {1108, nullptr, "有新订单", "您有未处理的新订单!", "稍候处理", "立即处理", true},
        {1109, "", "收到餐费", "有订单已付款成功，请您处理！", "知道了", "查看", false},
        {1109, "2号桌已付款", "收到餐费", "2号桌已付款", "知道了", "查看", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new id for each case. Reminders of earlier cases stay stored, so a repeated id could
        // make a message appear to have stored one.
        const std::string id = "O" + std::to_string(++n);
        // The notifyTitle is in every message and must not appear; the title comes from the type.
        Json data = {{"bizType", c.bizType}, {"orderId", id}, {"notifyTitle", "不显示"}};
        if (!c.dialogContent.is_null()) data["dialogContent"] = c.dialogContent;
        posted.clear();
        EXPECT_EQ(receive(pushMessage(data)), MCBackgroundFetchResultNewData);
        // The alert of the previous case is still up, so one popup also means that it is used
        // again and not stacked.
        ASSERT_EQ(popupsShown().size(), 1u) << c.bizType;
        EXPECT_EQ(alertTitle(), c.title);
        EXPECT_EQ(alertSubtitle(), c.subtitle);
        EXPECT_EQ(manager()->alertView()->leftBtn()->titleForState(UIControlStateNormal), c.left);
        EXPECT_EQ(manager()->alertView()->rightBtn()->titleForState(UIControlStateNormal), c.right);
        EXPECT_EQ(manager()->orderId, id);
        const auto reminders = MCRemotePushNotificationManager::storedOrderReminders();
        EXPECT_EQ(reminders.count(id), c.remind ? 1u : 0u) << c.bizType;
        // A payment says first which order it paid (the collection screen empties its amount).
        std::vector<std::string> expected = {kMCOrderStatusChangeNotification};
        if (c.bizType == 1109) expected.insert(expected.begin(), kOrderPaymentArrived);
        if (c.remind) expected.push_back(kMCNewOrderRemindNotification);
        // The list is compared in order: the payment first, then the status change, then the
        // reminder.
        EXPECT_EQ(postedNames(), expected) << c.bizType;
        if (c.remind) {
            EXPECT_EQ(posted.back().userInfo, (Json{{"orderId", id}}));
        }
        if (c.bizType == 1109) {
            EXPECT_EQ(posted.front().userInfo, (Json{{"orderId", id}}));
        }
    }
}

TEST_F(PushManagerTest, ASecondOrderWhileTheAlertIsUpReplacesItsTextsInTheSameContainer) {
    storeSession(MCLoginTypeBoss, 0);
    receive(pushMessage({{"bizType", 1106}, {"orderId", "A1"}}));
    // Lets the first alert finish appearing, so that the second message meets one that is fully
    // shown.
    testenv::advance(1);
    auto first = popupsShown();
    ASSERT_EQ(first.size(), 1u);
    receive(pushMessage({{"bizType", 1109}, {"orderId", 20161214}}));
    auto second = popupsShown();
    ASSERT_EQ(second.size(), 1u);
    // The same object, not just the same number of popups.
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(alertTitle(), "收到餐费");
    EXPECT_EQ(manager()->orderId, "20161214"); // a number id as text
    EXPECT_EQ(manager()->alertView()->rightBtn()->titleForState(UIControlStateNormal), "查看");

    // The left button only closes it.
    uitest::tap(*manager()->alertView()->leftBtn());
    testenv::advance(1);
    EXPECT_TRUE(popupsShown().empty());
    const auto names = postedNames();
    // The record was not cleared in this test, so the count covers everything since its start.
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string(kMCHideAllAlertNotification)), 0);
}

TEST_F(PushManagerTest, HandlingNowClosesEveryPopupAndOpensTheOrder) {
    storeSession(MCLoginTypeBoss, 0);
    // The second message replaces the alert and the current order id, so the tap below is for C2.
    receive(pushMessage({{"bizType", 1108}, {"orderId", "C1"}}));
    receive(pushMessage({{"bizType", 1107}, {"orderId", "C2"}}));
    testenv::advance(1);
    ASSERT_EQ(popupsShown().size(), 1u);
    // Leaves just the notifications that the tap causes.
    posted.clear();
    uitest::tap(*manager()->alertView()->rightBtn());
    testenv::advance(1);
    EXPECT_TRUE(popupsShown().empty());
    const auto names = postedNames();
    EXPECT_NE(std::find(names.begin(), names.end(), kMCHideAllAlertNotification), names.end());
    // The second order is the one opened: its reminder is gone, the first stays.
    EXPECT_EQ(MCRemotePushNotificationManager::storedOrderReminders(), std::set<std::string>{"C1"});
}

// Stand-ins for the order screens, registered under their storyboard names.
class OrderScreen : public UIViewController, public MCPushOrderScreen {
public:
    // Each field is filled by its own setter and starts empty, so a test can tell whether the
    // screen was given an order record or only an id.
    std::shared_ptr<MCOrderInfo> orderInfo;
    std::optional<std::string> orderId;
    void setPushedOrderInfo(const std::shared_ptr<MCOrderInfo>& info) override { orderInfo = info; }
    void setPushedOrderId(const std::string& id) override { orderId = id; }
};

// Adds order screens that can be opened. The storyboard registrations are shared by the process,
// so they are cleared before and after each test.
class PushScreensTest : public PushManagerTest {
protected:
    void SetUp() override {
        PushManagerTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        auto order = UIStoryboard::storyboardWithName("Order");
        order->registerViewController("MCOrderDetailVC", [] { return std::make_shared<OrderScreen>(); });
        order->registerViewController("MCProceedsResultVC", [] { return std::make_shared<OrderScreen>(); });
    }
    void TearDown() override {
        UIStoryboard::removeAllRegistrationsForTesting();
        PushManagerTest::TearDown();
    }
    // The employee's tabs, each a navigation stack; the first one selected.
    std::shared_ptr<UITabBarController> employeeTabs() {
        // Four tabs, each with a plain root screen. The tabs become the root of the window on
        // which the alerts are shown.
        auto tabs = std::make_shared<UITabBarController>();
        std::vector<UIViewController::Ptr> stacks;
        for (int i = 0; i < 4; ++i)
            stacks.push_back(std::make_shared<UINavigationController>(std::make_shared<UIViewController>()));
        tabs->setViewControllers(stacks);
        delegate->window->setRootViewController(tabs);
        return tabs;
    }
    std::shared_ptr<OrderScreen> pushedScreen(UINavigationController& nav) {
        return std::dynamic_pointer_cast<OrderScreen>(nav.topViewController());
    }
};

TEST_F(PushScreensTest, HandlingAnOrderPushesItsDetailOnTheSelectedStack) {
    storeSession(MCLoginTypeEmployee, MCAccountRightOrder);
    auto tabs = employeeTabs();
    // Not the first tab, which is selected to begin with, so the test can tell the selected stack
    // from a fixed one.
    tabs->setSelectedIndex(1);
    receive(pushMessage({{"bizType", 1106}, {"orderId", "D1"}}));
    testenv::advance(1);
    uitest::tap(*manager()->alertView()->rightBtn());
    testenv::advance(1);
    auto* nav = tabs->viewControllers()[1]->asNavigationController();
    auto screen = pushedScreen(*nav);
    ASSERT_TRUE(screen);
    // The detail is handed an order record holding the id; the payment result below is handed the
    // id itself.
    ASSERT_TRUE(screen->orderInfo);
    EXPECT_EQ(screen->orderInfo->orderId, "D1");
    EXPECT_EQ(UIStoryboard::requests().back().identifier, "MCOrderDetailVC");

    // A paid order opens its payment result.
    receive(pushMessage({{"bizType", 1109}, {"orderId", 77}}));
    testenv::advance(1);
    uitest::tap(*manager()->alertView()->rightBtn());
    testenv::advance(1);
    screen = pushedScreen(*nav);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->orderId, "77");
    EXPECT_EQ(UIStoryboard::requests().back().identifier, "MCProceedsResultVC");
}

TEST_F(PushScreensTest, AnOlderAlertOpenedAfterTheOrderRightWasTakenAwayOnlySaysSo) {
    storeSession(MCLoginTypeEmployee, MCAccountRightOrder);
    auto tabs = employeeTabs();
    // Raised while the right is still there; the alert stays up when the next message takes the
    // right away.
    receive(pushMessage({{"bizType", 1106}, {"orderId", "E1"}}));
    testenv::advance(1);
    // Names the verify right and no order right, so the order right is lost.
    receive(pushMessage({{"bizType", 1104}, {"verifyCouponRight", "1"}}));
    testenv::advance(1);
    // The change of rights has already shown a HUD of its own, so what matters is the one added by
    // the tap.
    const auto hudsBefore = ProgressHud::log().size();
    uitest::tap(*manager()->alertView()->rightBtn());
    testenv::advance(1);
    auto* nav = tabs->viewControllers()[0]->asNavigationController();
    // The right is checked when the button is tapped and not just when the alert is raised, so the
    // root screen stays on top.
    EXPECT_FALSE(pushedScreen(*nav));
    ASSERT_EQ(ProgressHud::log().size(), hudsBefore + 1);
    EXPECT_EQ(ProgressHud::log().back()->text, "您暂无处理订单的权限...");
    EXPECT_EQ(ProgressHud::log().back()->host, nav->view().get());
    testenv::advance(2);
    EXPECT_NEAR(ProgressHud::log().back()->duration().value_or(0), 0.65, 1e-9);
}

TEST_F(PushScreensTest, TheEmployeeOrderTabShowsADotWhileRemindersAreStored) {
    storeSession(MCLoginTypeEmployee, MCAccountRightOrder);
    auto tabs = employeeTabs();
    // Three values can be told apart: "<nil>" for a badge that was not set, a single space for the
    // dot without a number, and an empty text for a badge taken away.
    auto badge = [&] { return tabs->viewControllers()[2]->tabBarItem()->badgeValue().value_or("<nil>"); };
    receive(pushMessage({{"bizType", 1108}, {"orderId", "F1"}}));
    EXPECT_EQ(badge(), " ");
    receive(pushMessage({{"bizType", 1107}, {"orderId", "F2"}}));
    // Clearing works on the manager's current order, so the test sets the id itself to choose
    // which of the two reminders goes.
    manager()->orderId = "F1";
    manager()->clearAllRemind();
    EXPECT_EQ(badge(), " "); // F2 is still unread
    manager()->orderId = "F2";
    manager()->clearAllRemind();
    // The dot goes with the last reminder, not with the first one cleared.
    EXPECT_EQ(badge(), "");

    // The boss's screens have no such tab.
    storeSession(MCLoginTypeBoss, 0);
    receive(pushMessage({{"bizType", 1108}, {"orderId", "F3"}}));
    // A reminder is stored for the boss as well, yet the badge keeps the empty text from before.
    EXPECT_EQ(badge(), "");
}

TEST_F(PushManagerTest, NoAlertWithoutTheOrderRightTheStoreFunctionsOrTheSwitch) {
    struct Case {
        const char* name;
        NSInteger loginType;
        NSInteger rights;
        bool remind;
        bool menuFunction;
    };
    // Each row takes away one condition and leaves the others in place. The row without a session
    // even has all the rights, 7, so it is the missing sign-in that keeps the alert away.
    const std::vector<Case> cases = {
        {"staff without the order right", MCLoginTypeEmployee, MCAccountRightVerifyCoupon | MCAccountRightReturnCoupon,
         true, true},
        {"alerts switched off", MCLoginTypeBoss, 0, false, true},
        {"store without the menu", MCLoginTypeBoss, 0, true, false},
        {"nobody signed in", MCLoginTypeNone, 7, true, true},
    };
    for (const auto& c : cases) {
        storeSession(c.loginType, c.rights, c.remind);
        if (!c.menuFunction) {
            // The session was stored with both functions, so the account is changed and saved
            // again to leave the order function alone.
            auto account = MCAccount::currentAccount();
            account->companyFunctionsRight = std::vector<std::shared_ptr<MCCompanyFunction>>{function(kMCFunctionOrder)};
            account->save();
        }
        posted.clear();
        receive(pushMessage({{"bizType", 1106}, {"orderId", "B1"}}));
        EXPECT_TRUE(popupsShown().empty()) << c.name;
        // The status change is sent in every case, so open screens can bring themselves up to date
        // without an alert.
        EXPECT_EQ(postedNames(), std::vector<std::string>{kMCOrderStatusChangeNotification}) << c.name;
    }
    // A staff device with the order right gets it.
    storeSession(MCLoginTypeEmployee, MCAccountRightOrder);
    receive(pushMessage({{"bizType", 1106}, {"orderId", "B2"}}));
    EXPECT_EQ(popupsShown().size(), 1u);
}

TEST_F(PushManagerTest, ClearingRemovesOnlyTheCurrentOrdersReminder) {
    storeSession(MCLoginTypeBoss, 0);
    // One id comes as a number and one as text; both are stored as text.
    receive(pushMessage({{"bizType", 1108}, {"orderId", 501}}));
    receive(pushMessage({{"bizType", 1107}, {"orderId", "502"}}));
    EXPECT_EQ(MCRemotePushNotificationManager::storedOrderReminders(), (std::set<std::string>{"501", "502"}));
    manager()->orderId = "501"; // a number id is stored as text, so it can be cleared
    posted.clear();
    manager()->clearAllRemind();
    EXPECT_EQ(MCRemotePushNotificationManager::storedOrderReminders(), std::set<std::string>{"502"});
    // Clearing also sends a notification naming the order that was cleared.
    ASSERT_EQ(postedNames(), std::vector<std::string>{kMCUseNewOrderNotification});
    EXPECT_EQ(posted[0].userInfo, (Json{{"orderId", "501"}}));

    // An unreadable stored value counts as no reminders and is replaced.
    NSUserDefaults::standardUserDefaults()->setData(Bytes{1, 2, 3}, kMCNewOrderRemindKey);
    manager()->newOrderRemind("503");
    // The earlier 502 is gone as well, since the bytes that held it were overwritten.
    EXPECT_EQ(MCRemotePushNotificationManager::storedOrderReminders(), std::set<std::string>{"503"});
}

TEST_F(PushManagerTest, PriceChangeAsksForTheDetailsAndRemindsAtOnce) {
    ASSERT_TRUE(signInOneStoreBoss());
    // An order without a pending request is refused: nothing is shown for it.
    receive(pushMessage({{"bizType", 1112}, {"orderId", "NOPE"}}));
    receive(pushMessage({{"bizType", 1112}, {"orderId", "201612140002"}}));
    EXPECT_EQ(MCRemotePushNotificationManager::storedOrderReminders(),
              (std::set<std::string>{"201612140002", "NOPE"})); // before any answer
    // Waits for the popup and for both requests, since the reminders above were stored without
    // waiting for an answer.
    ASSERT_TRUE(testenv::runUntil([&] {
        return manager()->priceView() && sim->requestsTo("/order/getEntMemberPrivilege.action").size() == 2;
    }));
    // Lets the refused answer arrive too, so the checks show that it neither replaces the popup
    // nor adds a second one.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // The popup shows the one pending request.
    EXPECT_EQ(manager()->priceView()->title()->text(), "会员 138****1234 申请享受会员价");
    EXPECT_EQ(popupsShown().size(), 1u);
    ASSERT_TRUE(manager()->resultInfo);
    EXPECT_EQ(manager()->resultInfo->orderInfo->orderId, "201612140002");
    // Collected in a set, because the order in which the two requests arrive is not fixed.
    std::set<std::string> asked; // the two requests travel side by side
    for (const auto& r : sim->requestsTo("/order/getEntMemberPrivilege.action")) asked.insert(r["params"]["orderId"]);
    EXPECT_EQ(asked, (std::set<std::string>{"201612140002", "NOPE"}));
}

TEST_F(PushManagerTest, OrderStatusChangedElsewhereTellsTheScreens) {
    // Handled without a session and without an order id, as it asks for nothing but a fresh look
    // at the orders.
    EXPECT_EQ(receive(pushMessage({{"bizType", 1113}})), MCBackgroundFetchResultNewData);
    EXPECT_EQ(postedNames(), std::vector<std::string>{kMCOrderStatusChangeNotification});
}

TEST_F(PushManagerTest, ClickIndexIsTheFirstChosenItemOrMinusOne) {
    // The function accepts a list of any items with an isClick member, so a small local type will
    // do.
    struct Item {
        bool isClick;
    };
    auto item = [](bool c) { return std::make_shared<Item>(Item{c}); };
    EXPECT_EQ(MCRemotePushNotificationManager::getClickIndex(std::vector<std::shared_ptr<Item>>{}), -1);
    EXPECT_EQ(MCRemotePushNotificationManager::getClickIndex(std::vector{item(false), item(false)}), -1);
    // Two items are chosen and the result is 1, the index of the first of them, counted from 0.
    EXPECT_EQ(MCRemotePushNotificationManager::getClickIndex(std::vector{item(false), item(true), item(true)}), 1);
}

TEST_F(PushManagerTest, ANewOrderSentByTheSimulatorRaisesTheAlert) {
    // The delegate hands messages on as the application delegate does.
    struct Forwarding : UIApplicationDelegate {
        // Takes the place of the application delegate: the service calls it with the message, and
        // it passes the message to the manager without a completion handler.
        void didReceiveRemoteNotification(UIApplication&, const Json& userInfo) override {
            MCRemotePushNotificationManager::sharedInstance()->receiveRemotoNotification(userInfo, nullptr);
        }
    };
    auto forwarding = std::make_shared<Forwarding>();
    // The same window as before, so the popup appears where popupsShown() looks for it.
    forwarding->window = delegate->window;
    UIApplication::sharedApplication().setDelegate(forwarding);
    // Sets the simulator as the push service. The settings are reset afterwards so that the new
    // value is read, and this has to happen before the manager registers.
    setenv("MERCHANT_PUSH_SERVICE", ("127.0.0.1:" + std::to_string(sim->port())).c_str(), 1);
    BuildSettings::resetForTesting();
    storeSession(MCLoginTypeBoss, 0);

    manager()->registerAPNS();
    const std::string token = RemoteNotificationService::hexText(RemoteNotificationService::shared().deviceToken());
    // The simulator can only reach a device it knows, so the push waits until this token is on its
    // list.
    ASSERT_TRUE(testenv::runUntil([&] {
        const auto devices = sim->pushDevices();
        return std::find(devices.begin(), devices.end(), token) != devices.end();
    }));
    EXPECT_EQ(sim->push(pushMessage({{"bizType", 1108}, {"orderId", "S1"}})), 1);
    // The message travels over the connection, so the popup does not come at once as it does with
    // a direct call.
    ASSERT_TRUE(testenv::runUntil([&] { return !popupsShown().empty(); }));
    EXPECT_EQ(alertTitle(), "有新订单");
    EXPECT_EQ(MCRemotePushNotificationManager::storedOrderReminders(), std::set<std::string>{"S1"});

    // Registration and environment belong to the process; without this the tests that follow would
    // still be tied to this simulator.
    UIApplication::sharedApplication().unregisterForRemoteNotifications();
    unsetenv("MERCHANT_PUSH_SERVICE");
    BuildSettings::resetForTesting();
}

// ---- registration -----------------------------------------------------------------------

TEST_F(PushManagerTest, RegistrationAsksForAlertsAndTheTokenReachesTheDelegate) {
    // Keeps every token it is given, so the test can tell one delivery from several.
    struct TokenDelegate : UIApplicationDelegate {
        std::vector<Bytes> tokens;
        void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const Bytes& t) override {
            tokens.push_back(t);
        }
    };
    auto d = std::make_shared<TokenDelegate>();
    UIApplication::sharedApplication().setDelegate(d);
    // Points to a local port and not to the simulator, so the token has to reach the delegate
    // without the simulator's help.
    setenv("MERCHANT_PUSH_SERVICE", "127.0.0.1:1", 1);
    BuildSettings::resetForTesting();
    EXPECT_FALSE(manager()->isRemoteNotificationEnable());
    manager()->registerAPNS();
    // The token is not expected during the call itself; the delegate gets it once the waiting work
    // has run.
    testenv::runUntilIdle();
    EXPECT_TRUE(manager()->isRemoteNotificationEnable());
    ASSERT_EQ(d->tokens.size(), 1u);
    // 64 characters fit a token of 32 bytes written with two hex digits for each.
    EXPECT_EQ(MCRemotePushNotificationManager::tokenText(d->tokens[0]).size(), 64u);
    UIApplication::sharedApplication().unregisterForRemoteNotifications();
    unsetenv("MERCHANT_PUSH_SERVICE");
    BuildSettings::resetForTesting();
}

} // namespace
