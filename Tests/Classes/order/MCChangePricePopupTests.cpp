// The member price-change popup: the store simulator pushes a member's
// request to the running program, the push manager lays the popup over the
// window (by its owner rules) and answers it with the popup's buttons:
// decline, grant a privilege or a typed amount, close, or open the
// price-change screen. Also the popup view on its own: filling, tags,
// centring and lifting for the amount field.

#include "Classes/core/MCAlertView.h"
#include "Tests/support/SendPermitForTesting.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KQWindowWait.h"
#include "Classes/order/MCChangePriceDetailVC.h"
#include "Classes/order/MCChangePriceView.h"
#include "Classes/order/MCOrderDetailVC.h"
#include "Classes/order/MCOrderIndexVC.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderReadBack.h"
#include "Classes/setting/MCCompanyInfo.h"
#include "Platform/Device/RemoteNotificationService.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/support/FoundCard.h"
#include "Tests/support/QuestionCard.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"
#include "Classes/order/MCUpdateGrantStatusParam.h"

#include <algorithm>

namespace {

constexpr const char* kChangePricePopupFlag = "is_pop_change_price_view";
constexpr const char* kChangePricePopupGrantPath = "/order/updateGrantStatus.action";
constexpr const char* kChangePricePopupOrder = "201612140002"; // 大厅 8, ¥110.00, privileges P01 9900 and P02 10200

bool changePricePopupFlag() { return NSUserDefaults::standardUserDefaults()->boolForKey(kChangePricePopupFlag); }

class PushDelegate : public UIApplicationDelegate {
public:
    void didReceiveRemoteNotification(UIApplication&, const Json& userInfo) override {
        MCRemotePushNotificationManager::sharedInstance()->receiveRemotoNotification(userInfo, nullptr);
    }
};

class NamedScreen : public MCBaseVC {
public:
    explicit NamedScreen(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }

private:
    std::string name_;
};

class PricePopupTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions([](MCAccount& a) { a.isRemindMeNewOrderArrive = true; }));
        UIStoryboard::removeAllRegistrationsForTesting();
        MCChangePriceDetailVC::registerStoryboard();
        delegate = std::make_shared<PushDelegate>();
        delegate->window = std::make_shared<UIWindow>();
        UIApplication::sharedApplication().setDelegate(delegate);
        // The boss is on the second tab, in a screen of its own.
        tabs = std::make_shared<UITabBarController>();
        homeNav = std::make_shared<UINavigationController>(std::make_shared<NamedScreen>("home"));
        ordersNav = std::make_shared<UINavigationController>(std::make_shared<NamedScreen>("orders"));
        ordersNav->pushViewController(std::make_shared<NamedScreen>("order screen"), false);
        tabs->setViewControllers({homeNav, ordersNav});
        tabs->setSelectedIndex(1);
        delegate->window->setRootViewController(tabs);
        delegate->window->makeKeyAndVisible();
        testenv::runUntilIdle();
        listenForPushes();
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
    }
    void TearDown() override {
        UIApplication::sharedApplication().unregisterForRemoteNotifications();
        unsetenv("MERCHANT_PUSH_SERVICE");
        BuildSettings::resetForTesting();
        UIScreen::mainScreen().resetForTesting();
        if (delegate && delegate->window) delegate->window->setRootViewController(nullptr);
        UIApplication::sharedApplication().setDelegate(nullptr);
        testenv::runUntilIdle();
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    void listenForPushes() {
        setenv("MERCHANT_PUSH_SERVICE", ("127.0.0.1:" + std::to_string(sim->port())).c_str(), 1);
        BuildSettings::resetForTesting();
        UIApplication::sharedApplication().registerForRemoteNotifications();
        const std::string hex = RemoteNotificationService::hexText(RemoteNotificationService::shared().deviceToken());
        ASSERT_TRUE(testenv::runUntil([&] {
            const auto devices = sim->pushDevices();
            return std::find(devices.begin(), devices.end(), hex) != devices.end();
        }));
    }

    std::shared_ptr<MCRemotePushNotificationManager> manager() const {
        return MCRemotePushNotificationManager::sharedInstance();
    }
    UIWindow& window() const { return *delegate->window; }
    bool popupShown() const {
        auto pop = manager()->pricePopup();
        return pop && pop->isShow() && pop->superview() == &window();
    }
    MCChangePriceView& view() const { return *manager()->priceView(); }

    // The simulator's member asks; the popup comes up (in full).
    void askAndWaitForPopup(const std::string& orderId = kChangePricePopupOrder) {
        EXPECT_EQ(sim->askPriceChange({{"orderId", orderId}})["devices"], 1);
        ASSERT_TRUE(testenv::runUntil([&] { return popupShown(); }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        sim->clearRequests();
    }
    MCChangePriceCell* row(size_t index) const {
        UITableView& table = *view().tableView();
        const auto path = NSIndexPath::indexPathForRow(static_cast<NSInteger>(index), 0);
        table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        return dynamic_cast<MCChangePriceCell*>(table.cellForRowAtIndexPath(path).get());
    }
    // Taps a popup button and lets the answer come.
    void tapAndSettle(UIButton& button) {
        uitest::tap(button);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
    }
    std::vector<Json> grantsSent() const { return sim->requestsTo(kChangePricePopupGrantPath); }
    // The order's price-change state as the simulator holds it.
    static std::string grantStatusInSim(const std::string& orderId = kChangePricePopupOrder) {
        const Json orders = sim->state("/orderStores/E1001/orders");
        for (const auto& o : orders)
            if (o.value("orderId", "") == orderId) return o.value("grantStatus", "");
        return "?";
    }
    static bool hudShown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static const ProgressHud::LogEntry* hudWith(const std::string& text) {
        for (const auto& e : ProgressHud::log())
            if (e->text == text) return e.get();
        return nullptr;
    }

    std::shared_ptr<PushDelegate> delegate;
    std::shared_ptr<UITabBarController> tabs;
    std::shared_ptr<UINavigationController> homeNav, ordersNav;
};

// ---- the push and the owner rules ---------------------------------------------------

TEST_F(PricePopupTest, APushLaysThePopupOverTheScreenShowingAndDetailsOpensTheScreen) {
    askAndWaitForPopup();
    auto pop = manager()->pricePopup();
    EXPECT_EQ(pop->frame(), window().bounds()); // over the whole window, whatever screen shows
    EXPECT_EQ(ordersNav->topViewController()->className(), "order screen");
    EXPECT_TRUE(changePricePopupFlag());
    EXPECT_EQ(MCRemotePushNotificationManager::storedOrderReminders(), std::set<std::string>{kChangePricePopupOrder});
    EXPECT_EQ(view().title()->text(), "会员 138****1234 申请享受会员价");
    EXPECT_EQ(view().amount()->text(), "优惠前，合计¥110.00");
    ASSERT_EQ(view().dataSource().size(), 3u);
    EXPECT_EQ(uitest::present(row(0), "row(0)").titleLabel()->text(), "金卡会员9折");
    EXPECT_EQ(uitest::present(row(1), "row(1)").amountLabel()->text(), "￥102.00");
    EXPECT_EQ(uitest::present(row(2), "row(2)").titleLabel()->text(), "自定义支付金额");
    // Centred in the window.
    EXPECT_DOUBLE_EQ(view().frame().origin.x, (window().bounds().size.width - MCChangePriceView::kWidth) / 2);
    EXPECT_DOUBLE_EQ(view().viewY(), (window().bounds().size.height - MCChangePriceView::kHeight) / 2);
    // A touch beside it does not close it.
    uitest::tapAt(*pop, CGPointMake(3, 3));
    testenv::advance(1);
    EXPECT_TRUE(popupShown());

    // Details: the popup goes and the price-change screen shows the same
    // request on the showing tab's navigation, without loading it again.
    uitest::tap(*view().detailBtn());
    testenv::advance(1);
    testenv::runUntilIdle();
    EXPECT_FALSE(popupShown());
    auto* detail = dynamic_cast<MCChangePriceDetailVC*>(ordersNav->topViewController().get());
    ASSERT_TRUE(detail);
    EXPECT_EQ(homeNav->viewControllers().size(), 1u);
    EXPECT_EQ(detail->titleLabel()->text(), "大厅-8优惠前，合计¥110.00");
    EXPECT_EQ(detail->privilegeSource().size(), 3u);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo("/order/getEntMemberPrivilege.action").empty());
    // The flag stays until that screen answers or goes back.
    EXPECT_TRUE(changePricePopupFlag());
    sim->askPriceChange({{"orderId", "201612140005"}});
    ASSERT_TRUE(testenv::runUntil([] { return sim->requestsTo("/order/getEntMemberPrivilege.action").size() == 1; }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_FALSE(popupShown());
    detail->back();
    testenv::advance(1);
    EXPECT_FALSE(changePricePopupFlag());
    EXPECT_EQ(ordersNav->topViewController()->className(), "order screen");
}

TEST_F(PricePopupTest, OwnerRulesDecideWhetherThePopupShows) {
    // The request as the push handling loads it.
    std::shared_ptr<MCGetEntMemberPrivilegeResult> request;
    MCOrderManager::sharedInstance()->privilegeDetailWithId(
        std::string(kChangePricePopupOrder), [&](const std::shared_ptr<MCGetEntMemberPrivilegeResult>& r) { request = r; });
    ASSERT_TRUE(testenv::runUntil([&] { return request != nullptr; }));

    struct Case {
        const char* name;
        std::function<void(MCAccount&)> arrange;
        bool shows;
    };
    const std::vector<Case> cases = {
        {"boss", [](MCAccount&) {}, true},
        {"a popup is up already", [](MCAccount&) { NSUserDefaults::standardUserDefaults()->setBool(true, kChangePricePopupFlag); },
         false},
        {"new-order alerts off", [](MCAccount& a) { a.isRemindMeNewOrderArrive = false; }, false},
        {"staff without the order right",
         [](MCAccount& a) {
             a.loginType = MCLoginTypeEmployee;
             a.accountRights = MCAccountRightVerifyCoupon | MCAccountRightReturnCoupon;
         },
         false},
        {"staff with the order right",
         [](MCAccount& a) {
             a.loginType = MCLoginTypeEmployee;
             a.accountRights = MCAccountRightOrder;
         },
         true},
        {"the order alert is showing",
         [this](MCAccount&) {
             manager()->newOrderAlertIfNeed("201612140001", 1106, "有新订单", "您有未处理的新订单!", "");
             testenv::advance(1);
             ASSERT_TRUE(manager()->orderNoticePop()->isShow());
         },
         false},
    };
    for (const auto& c : cases) {
        auto a = MCAccount::currentAccount();
        a->loginType = MCLoginTypeBoss;
        a->accountRights = 0;
        a->isRemindMeNewOrderArrive = true;
        NSUserDefaults::standardUserDefaults()->setBool(false, kChangePricePopupFlag);
        c.arrange(*a);
        a->save();
        int posts = 0;
        auto token = NSNotificationCenter::defaultCenter().addObserverForName(
            kMCOrderStatusChangeNotification, nullptr, [&](const NSNotification&) { ++posts; });
        manager()->newPirceAlertIfNeed(kChangePricePopupOrder, request, "", "");
        NSNotificationCenter::defaultCenter().removeObserver(token);
        testenv::advance(1);
        EXPECT_EQ(popupShown(), c.shows) << c.name;
        EXPECT_EQ(changePricePopupFlag(), c.shows || std::string(c.name) == "a popup is up already") << c.name;
        EXPECT_EQ(posts, 1) << c.name;
        // A new root screen closes every popup; the price popup takes its flag with it.
        NSNotificationCenter::defaultCenter().postNotificationName(kMCHideAllAlertNotification);
        testenv::advance(1);
        EXPECT_FALSE(popupShown()) << c.name;
        if (c.shows) {
            EXPECT_FALSE(changePricePopupFlag()) << c.name;
        }
    }
}

// Another device answers the member's request while the popup stands over
// the order list: the server tells this device (1113), the list behind
// reloads, finds the order answered, and the popup goes with 订单已被处理!
// and the order's reminder, instead of waiting for a 确认改价 to be refused.
// A reload that finds the request still waiting keeps it. While the popup's
// own grant, stopped, is still unknown, the reload has it checked: the
// grant that landed is the popup's success, not another device's answer.
TEST_F(PricePopupTest, ThePopupGoesWhenTheListBehindFindsTheOrderAnswered) {
    enum class By { OtherDevice, OwnStoppedGrant };
    struct Case {
        const char* name;
        By by;
        const char* grantStatus; // as the order is left
        const char* said;        // as the popup goes (nullptr: it stays)
    };
    const std::vector<Case> cases = {
        {"declined elsewhere", By::OtherDevice, "3", kMCOrderHandledElsewhere},
        {"granted elsewhere", By::OtherDevice, "2", kMCOrderHandledElsewhere},
        {"still waiting", By::OtherDevice, "1", nullptr},
        {"its own stopped grant landed", By::OwnStoppedGrant, "2", "改价成功!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        listenForPushes();
        MCOrderIndexVC::registerStoryboard();
        auto list = std::dynamic_pointer_cast<MCOrderIndexVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCOrderIndexVC"));
        ASSERT_TRUE(list);
        ordersNav->setViewControllers({list}, false);
        ASSERT_TRUE(testenv::runUntil([&] { return list->isViewLoaded() && !list->isLoading(); }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        askAndWaitForPopup();

        if (c.by == By::OwnStoppedGrant) {
            // 确认改价 held past 不再等待: not found, the popup stays; the
            // grant lands late.
            uitest::tap(*uitest::present(row(0), "row(0)").clickBtn());
            sim->overridePath(kChangePricePopupGrantPath, {{"delayMs", 120000}, {"times", 1}});
            uitest::tap(*view().sureBtn());
            ASSERT_TRUE(testenv::runUntil([&] { return grantsSent().size() == 1; }));
            unknownoutcome::endWait(unknownoutcome::End::StopWaiting, window());
            unknownoutcome::settle();
            ASSERT_TRUE(popupShown());
            unknownoutcome::releaseUntilActed(*sim, [&] { return grantStatusInSim() == "2"; });
            unknownoutcome::settle();
            ASSERT_TRUE(popupShown());
        } else {
            Json order;
            for (const auto& o : sim->state("/orderStores/E1001/orders"))
                if (o.value("orderId", "") == kChangePricePopupOrder) order = o;
            ASSERT_TRUE(order.is_object());
            order["grantStatus"] = c.grantStatus;
            if (std::string(c.grantStatus) == "2") order["payDiscount"] = 1100;
            sim->putOrder(order);
        }
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        EXPECT_EQ(sim->push({{"aps", {{"content-available", 1}}},
                             {"data", {{"bizType", 1113}, {"orderId", kChangePricePopupOrder}}}}),
                  1);
        ASSERT_TRUE(testenv::runUntil(
            [] { return !sim->requestsTo("/order/queryOrderListByGroupStatus.action").empty(); }))
            << "the list behind did not reload";
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);

        const bool goes = c.said != nullptr;
        EXPECT_EQ(popupShown(), !goes);
        EXPECT_EQ(changePricePopupFlag(), !goes);
        // What was said, besides the list's loading.
        auto texts = uitest::hudTexts();
        std::erase(texts, std::string("正在加载..."));
        EXPECT_EQ(texts, goes ? std::vector<std::string>{c.said} : std::vector<std::string>{})
            << ::testing::PrintToString(texts);
        EXPECT_EQ(MCRemotePushNotificationManager::storedOrderReminders().count(kChangePricePopupOrder), goes ? 0u : 1u);
        EXPECT_TRUE(grantsSent().empty());
        EXPECT_EQ(grantStatusInSim(), c.grantStatus);
        testenv::advance(MCChangeOutcome::kMessageSeconds);
        EXPECT_FALSE(KQWindowHasHud(window()));
        if (!goes) {
            // Still answerable from the popup.
            tapAndSettle(*view().noBtn());
            EXPECT_EQ(grantsSent().size(), 1u);
            EXPECT_FALSE(popupShown());
        }
        ordersNav->setViewControllers({std::make_shared<NamedScreen>("orders")}, false);
        testenv::runUntilIdle();
    }
}

// ---- answers from the popup ------------------------------------------------------------

TEST_F(PricePopupTest, DeclineClearsThatOrdersReminderAndTheFlag) {
    askAndWaitForPopup();
    // An order alert for another order came meanwhile (not shown over the popup).
    manager()->receiveRemotoNotification({{"data", {{"bizType", 1108}, {"orderId", "201612140001"}}}}, nullptr);
    EXPECT_EQ(MCRemotePushNotificationManager::storedOrderReminders(),
              (std::set<std::string>{kChangePricePopupOrder, "201612140001"}));
    EXPECT_FALSE(manager()->orderNoticePop()->isShow());
    int posts = 0;
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(
        kMCOrderStatusChangeNotification, nullptr, [&](const NSNotification&) { ++posts; });
    tapAndSettle(*view().noBtn());
    NSNotificationCenter::defaultCenter().removeObserver(token);

    const auto sent = grantsSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"],
              (Json{{"orderId", kChangePricePopupOrder}, {"dealType", "3"}, {"userPhone", "13805921234"}, {"twoWeeksFlag", "0"}}));
    const auto* hud = hudWith("提交成功!");
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->texts, (std::vector<std::string>{"正在提交，请稍候!", "提交成功!"}));
    EXPECT_EQ(hud->host, &window());
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(popupShown());
    EXPECT_FALSE(manager()->priceView());
    EXPECT_FALSE(changePricePopupFlag());
    EXPECT_EQ(MCRemotePushNotificationManager::storedOrderReminders(), std::set<std::string>{"201612140001"});

    // The next request raises a fresh popup.
    askAndWaitForPopup("201612140005");
    EXPECT_EQ(view().dataSource().size(), 2u);
}

TEST_F(PricePopupTest, GrantNeedsAChoiceAndAReadableAmount) {
    askAndWaitForPopup();
    struct Refusal {
        const char* name;
        std::function<void()> arrange;
        const char* text;
    };
    const std::vector<Refusal> refusals = {
        {"no choice", [] {}, "请选择优惠方式!"},
        {"custom, empty", [this] { uitest::tap(*uitest::present(row(2), "row(2)").clickBtn()); }, "请输入价格!"},
        {"custom, a lone point", [this] { uitest::typeText(*uitest::present(row(2), "row(2)").changePrice(), "."); }, "请输入价格!"},
    };
    for (const auto& r : refusals) {
        r.arrange();
        ProgressHud::resetLogForTesting();
        uitest::tap(*view().sureBtn());
        EXPECT_EQ(uitest::hudTexts(), std::vector<std::string>{r.text}) << r.name;
        testenv::advance(2);
        EXPECT_NEAR(uitest::lastHudDuration(), 0.75, 0.3) << r.name;
        EXPECT_TRUE(popupShown()) << r.name;
    }
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(grantsSent().empty());
    EXPECT_TRUE(changePricePopupFlag());
}

TEST_F(PricePopupTest, GrantSendsTheChosenPrivilegeOrTheTypedAmountInFen) {
    struct Case {
        const char* name;
        size_t row;
        const char* typed;
        Json params;
    };
    const std::vector<Case> cases = {
        {"privilege", 0, nullptr,
         {{"orderId", kChangePricePopupOrder}, {"dealType", "2"}, {"grantPrice", "9900"}, {"privilegeId", "P01"},
          {"totalPrice", "11000"}, {"userPhone", "13805921234"}, {"twoWeeksFlag", "0"}}},
        {"custom amount", 2, "12.5",
         {{"orderId", kChangePricePopupOrder}, {"dealType", "2"}, {"grantPrice", "1250"}, {"totalPrice", "11000"},
          {"userPhone", "13805921234"}, {"twoWeeksFlag", "0"}}},
    };
    for (const auto& c : cases) {
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        listenForPushes();
        askAndWaitForPopup();
        uitest::tap(*uitest::present(row(c.row), "row(c.row)").clickBtn());
        if (c.typed) {
            // 12.345 stops at the keypad.
            UITextField& field = *uitest::present(row(c.row), "row(c.row)").changePrice();
            uitest::typeText(field, std::string(c.typed) + "45");
            EXPECT_EQ(field.text(), std::string(c.typed) + "4") << c.name;
            uitest::deleteBackward(field);
        }
        ProgressHud::resetLogForTesting();
        tapAndSettle(*view().sureBtn());
        const auto sent = grantsSent();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0]["params"], c.params) << c.name;
        EXPECT_TRUE(hudShown("改价成功!")) << c.name;
        EXPECT_FALSE(popupShown()) << c.name;
        EXPECT_FALSE(changePricePopupFlag()) << c.name;
    }
}

// Another device ends the order while its member's request waits (the
// simulator cancels or finishes it directly): 确认改价 is refused by the
// server, so the popup says 订单已被处理! rather than 改价成功!, goes with the
// order's reminder, and the order keeps its price.
TEST_F(PricePopupTest, AGrantForAnOrderEndedElsewhereSaysItWasHandled) {
    struct Case {
        const char* name;
        const char* status;
    };
    for (const Case& c : {Case{"cancelled", "10"}, Case{"finished", "06"}}) {
        SCOPED_TRACE(c.name);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        listenForPushes();
        askAndWaitForPopup();
        Json ended;
        const Json before = sim->state();
        for (const auto& o : before["orderStores"]["E1001"]["orders"])
            if (o.value("orderId", "") == kChangePricePopupOrder) ended = o;
        ASSERT_TRUE(ended.is_object());
        ended["status"] = c.status;
        sim->putOrder(ended);

        uitest::tap(*uitest::present(row(0), "row(0)").clickBtn());
        ProgressHud::resetLogForTesting();
        tapAndSettle(*view().sureBtn());
        ASSERT_EQ(grantsSent().size(), 1u);
        const auto* hud = hudWith(kMCOrderHandledElsewhere);
        ASSERT_TRUE(hud) << ::testing::PrintToString(uitest::hudTexts());
        EXPECT_EQ(hud->texts, (std::vector<std::string>{"正在提交，请稍候!", kMCOrderHandledElsewhere}));
        EXPECT_FALSE(hudShown("改价成功!"));
        EXPECT_FALSE(popupShown());
        EXPECT_FALSE(changePricePopupFlag());
        EXPECT_FALSE(MCRemotePushNotificationManager::storedOrderReminders().count(kChangePricePopupOrder));
        const Json orders = sim->state("/orderStores/E1001/orders");
        for (const auto& o : orders) {
            if (o.value("orderId", "") != kChangePricePopupOrder) continue;
            EXPECT_EQ(o.value("grantStatus", ""), "1") << "granted on an ended order";
            EXPECT_EQ(o.value("payDiscount", 0), 0);
        }
    }
}

TEST_F(PricePopupTest, CloseWithdrawsTheRequestAndKeepsTheReminders) {
    struct Case {
        const char* name;
        Json override;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"withdrawn", nullptr, {"正在取消，请稍候!"}},
        {"handled elsewhere", {{"returnCode", "03"}}, {"正在取消，请稍候!"}},
        {"fails", {{"returnCode", "99"}}, {"正在取消，请稍候!", "取消失败,请稍候重试!"}},
    };
    for (const auto& c : cases) {
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        listenForPushes();
        if (!c.override.is_null()) sim->overridePath(kChangePricePopupGrantPath, c.override);
        askAndWaitForPopup();
        ProgressHud::resetLogForTesting();
        tapAndSettle(*view().closeBtn());
        const auto sent = grantsSent();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0]["params"]["dealType"], "4") << c.name;
        ASSERT_FALSE(ProgressHud::log().empty()) << c.name;
        EXPECT_EQ(ProgressHud::log().front()->texts, c.texts) << c.name;
        EXPECT_FALSE(popupShown()) << c.name;
        EXPECT_FALSE(changePricePopupFlag()) << c.name;
        EXPECT_TRUE(MCRemotePushNotificationManager::storedOrderReminders().count(kChangePricePopupOrder)) << c.name;
    }
}

// ---- a lost answer --------------------------------------------------------------------------

// The three answering buttons as a case names them, and what each leaves on
// the order when the server made it.
enum class PopupAnswer { Decline, Grant, Close };

struct LostPopupAnswerCase {
    const char* name;
    PopupAnswer answer;
    bool made; // the server acts on the request (late, for a held one)
};

const std::vector<LostPopupAnswerCase>& lostPopupAnswerCases() {
    static const std::vector<LostPopupAnswerCase> cases = {
        {"decline, made", PopupAnswer::Decline, true},  {"decline, not made", PopupAnswer::Decline, false},
        {"grant, made", PopupAnswer::Grant, true},      {"grant, not made", PopupAnswer::Grant, false},
        {"close, made", PopupAnswer::Close, true},      {"close, not made", PopupAnswer::Close, false},
    };
    return cases;
}

class PricePopupLostAnswerTest : public PricePopupTest {
protected:
    // A fresh request on the popup, with the first privilege chosen for a
    // grant.
    void freshPopup(PopupAnswer answer) {
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        listenForPushes();
        askAndWaitForPopup();
        if (answer == PopupAnswer::Grant) uitest::tap(*uitest::present(row(0), "row(0)").clickBtn());
        ProgressHud::resetLogForTesting();
    }
    // The popup's button (the test stops when the popup has gone).
    UIButton& button(PopupAnswer answer) const {
        MCChangePriceView& popup = *MC_REQUIRE(manager()->priceView());
        switch (answer) {
        case PopupAnswer::Decline: return *popup.noBtn();
        case PopupAnswer::Grant: return *popup.sureBtn();
        case PopupAnswer::Close: break;
        }
        return *popup.closeBtn();
    }
    // What each answer shows and leaves on the order.
    struct AnswerTexts {
        const char* busy;
        const char* success;
        const char* failure;
        const char* grantStatus; // the order's, once the server made it
    };
    static const AnswerTexts& texts(PopupAnswer answer) {
        static const AnswerTexts decline{"正在提交，请稍候!", "提交成功!", "提交失败,请稍候重试!", "3"};
        static const AnswerTexts grant{"正在提交，请稍候!", "改价成功!", "改价失败,请稍候重试!", "2"};
        static const AnswerTexts close{"正在取消，请稍候!", "", "取消失败,请稍候重试!", "4"};
        return answer == PopupAnswer::Decline ? decline : answer == PopupAnswer::Grant ? grant : close;
    }
    static const char* busyText(PopupAnswer answer) { return texts(answer).busy; }
    static const char* successText(PopupAnswer answer) { return texts(answer).success; }
    static const char* failureText(PopupAnswer answer) { return texts(answer).failure; }
    static const char* grantStatusAfter(PopupAnswer answer) { return texts(answer).grantStatus; }
    // Lets the messages of an outcome show and go, so that the popup's
    // buttons act again.
    static void settle() {
        unknownoutcome::settle();
        unknownoutcome::settle();
    }
    // The popup stays after an outcome it could not find out: nothing of the
    // answer's failure was said, the request still waits for it, and the
    // window is free for the next tap.
    void expectPopupKept(const LostPopupAnswerCase& c) {
        EXPECT_TRUE(popupShown()) << "the popup went without an answer";
        EXPECT_TRUE(changePricePopupFlag());
        EXPECT_FALSE(hudShown(failureText(c.answer))) << "a lost answer shown as a failure";
        if (c.answer != PopupAnswer::Close) {
            EXPECT_FALSE(hudShown(successText(c.answer)));
        }
        EXPECT_FALSE(KQWindowHasHud(window()));
        EXPECT_TRUE(MCRemotePushNotificationManager::storedOrderReminders().count(kChangePricePopupOrder));
        if (c.answer == PopupAnswer::Grant) {
            const auto& rows = MC_REQUIRE(manager()->priceView())->dataSource();
            EXPECT_EQ(MCRemotePushNotificationManager::getClickIndex(rows), 0) << "the choice is lost";
        }
    }
    // The retry of a close that cannot be found out: asked first; declined,
    // nothing is sent; confirmed, sent once and the popup goes.
    void closeAgainAfterAsking(size_t sentBefore) {
        uitest::tap(button(PopupAnswer::Close));
        testenv::advance(0.5);
        ASSERT_TRUE(uitest::findViewWithText(window(), MCChangeOutcome::kResendTitle)) << "not asked before closing again";
        // Answered by its buttons only.
        EXPECT_TRUE(questioncard::staysWhenTappedBeside(window(), MCChangeOutcome::kResendTitle));
        EXPECT_EQ(grantsSent().size(), sentBefore);
        uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(window(), "取消")));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        EXPECT_EQ(grantsSent().size(), sentBefore);
        EXPECT_TRUE(popupShown());
        EXPECT_FALSE(KQWindowHasHud(window()));

        uitest::tap(button(PopupAnswer::Close));
        testenv::advance(0.5);
        uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(window(), "继续")));
        settle();
        EXPECT_EQ(grantsSent().size(), sentBefore + 1);
    }
    // The popup has gone with its answer known.
    void expectAnswered(const LostPopupAnswerCase& c) {
        EXPECT_FALSE(popupShown());
        EXPECT_FALSE(changePricePopupFlag());
        EXPECT_EQ(grantStatusInSim(), grantStatusAfter(c.answer));
        if (c.answer != PopupAnswer::Close) {
            EXPECT_EQ(count(successText(c.answer)), 1) << "the success said once";
            EXPECT_FALSE(MCRemotePushNotificationManager::storedOrderReminders().count(kChangePricePopupOrder));
        }
    }
    static int count(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    // `answer` held past 不再等待 (未查到, the popup stays), then ×: the
    // answer is checked first and not found, the close goes and the popup
    // with it. The answer is still held.
    void stoppedThenClosed(PopupAnswer answer) {
        freshPopup(answer);
        sim->overridePath(kChangePricePopupGrantPath, {{"delayMs", 120000}, {"times", 1}});
        uitest::tap(button(answer));
        ASSERT_TRUE(testenv::runUntil([&] { return grantsSent().size() == 1; }));
        unknownoutcome::endWait(unknownoutcome::End::StopWaiting, window());
        settle();
        EXPECT_EQ(count(MCChangeOutcome::kNotFound), 1);
        ASSERT_TRUE(popupShown());
        sim->clearRequests();
        uitest::tap(button(PopupAnswer::Close));
        // The held answer may still arrive and would undo the close: asked
        // first.
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        ASSERT_TRUE(uitest::findViewWithText(window(), MCChangeOutcome::kMayOvertakeQuestion));
        uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(window(), "继续")));
        settle();
        EXPECT_FALSE(popupShown());
        ASSERT_EQ(grantsSent().size(), 1u);
        EXPECT_EQ(grantsSent()[0]["params"].value("dealType", ""), "4");
        EXPECT_EQ(grantStatusInSim(), "4");
    }
    // The order's detail opened as a row of the list opens it; it reads the order.
    void openDetail() {
        MCOrderDetailVC::registerStoryboard();
        auto screen = UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCOrderDetailVC");
        auto* input = dynamic_cast<MCOrderScreenInput*>(screen.get());
        ASSERT_TRUE(input);
        auto known = std::make_shared<MCOrderInfo>();
        known->orderId = kChangePricePopupOrder;
        known->status = std::string("01");
        input->setOrderInfo(known);
        ordersNav->pushViewController(screen, true);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    }
    // The price-change screen opened for the order by its id; it reads the request.
    MCChangePriceDetailVC& openPriceScreen() {
        auto price = std::make_shared<MCChangePriceDetailVC>();
        price->setOrderId(kChangePricePopupOrder);
        ordersNav->pushViewController(price, true);
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        return *price;
    }
};

// The answer is lost on its way back (the connection cut after the server
// handled the request, or refused it): a decline or a grant is read back from
// the order; a close cannot be, since the order waits for an answer either
// way.
TEST_F(PricePopupLostAnswerTest, ALostAnswerIsFoundOutAndThePopupStaysUntilItIs) {
    for (const auto& c : lostPopupAnswerCases()) {
        SCOPED_TRACE(c.name);
        freshPopup(c.answer);
        Json lose = {{"loseReply", "close"}, {"times", 1}};
        if (!c.made) lose["returnCode"] = "01"; // answered by the override: the route never runs
        sim->overridePath(kChangePricePopupGrantPath, lose);
        uitest::tap(button(c.answer));
        settle();
        ASSERT_EQ(grantsSent().size(), 1u);
        const auto& first = *MC_REQUIRE(ProgressHud::log().empty() ? nullptr : ProgressHud::log().front().get());
        EXPECT_EQ(first.texts.front(), busyText(c.answer));
        EXPECT_EQ(first.host, &window()) << "the busy HUD covers the window";

        if (c.answer == PopupAnswer::Close) {
            EXPECT_EQ(count(MCChangeOutcome::kCannotTell), 1) << "a lost close is said plainly";
            EXPECT_TRUE(sim->requestsTo("/order/queryOrderInfoToEnt.action").empty()) << "nothing to read back";
            expectPopupKept(c);
            closeAgainAfterAsking(1);
            expectAnswered(c);
            continue;
        }
        EXPECT_GE(sim->requestsTo("/order/queryOrderInfoToEnt.action").size(), 1u) << "the order was not read back";
        if (c.made) {
            expectAnswered(c);
            continue;
        }
        EXPECT_EQ(count(MCChangeOutcome::kNotFound), 1);
        expectPopupKept(c);
        // Another try reads the order back first, then sends once.
        uitest::tap(button(c.answer));
        settle();
        EXPECT_EQ(grantsSent().size(), 2u);
        expectAnswered(c);
    }
}

// The server holds the request past 10 s: the busy HUD offers 不再等待, which
// frees the window at once; the popup stays, and the server acting late is
// found before the next tap sends the answer a second time.
TEST_F(PricePopupLostAnswerTest, StoppingTheWaitKeepsThePopupAndALateAnswerIsFoundBeforeASecondSend) {
    for (const auto& c : lostPopupAnswerCases()) {
        SCOPED_TRACE(c.name);
        freshPopup(c.answer);
        Json held = {{"delayMs", 120000}, {"times", 1}};
        if (!c.made) held["returnCode"] = "01";
        sim->overridePath(kChangePricePopupGrantPath, held);
        uitest::tap(button(c.answer));
        ASSERT_TRUE(testenv::runUntil([&] { return grantsSent().size() == 1; }));
        unknownoutcome::endWait(unknownoutcome::End::StopWaiting, window());
        EXPECT_TRUE(popupShown()) << "the popup went with the wait";
        if (c.answer != PopupAnswer::Close) {
            EXPECT_TRUE(hudShown(MCChangeOutcome::kStopped));
        }
        settle();
        EXPECT_EQ(count(c.answer == PopupAnswer::Close ? MCChangeOutcome::kCannotTell : MCChangeOutcome::kNotFound), 1);
        expectPopupKept(c);

        // The server ends its wait now: as the case says, it acts or not.
        unknownoutcome::releaseUntilActed(*sim, [&] { return grantStatusInSim() == (c.made ? grantStatusAfter(c.answer) : "1"); });
        if (c.answer == PopupAnswer::Close) {
            closeAgainAfterAsking(1);
            expectAnswered(c);
            continue;
        }
        uitest::tap(button(c.answer));
        settle();
        EXPECT_EQ(grantsSent().size(), c.made ? 1u : 2u) << "sent again over a late answer, or not sent at all";
        expectAnswered(c);
    }
}

// Another device declines the request while the boss's grant is lost on its
// way: found under the busy HUD, after 不再等待, or at the next 确认改价 after
// 未查到. Nothing is left to answer: the popup goes with 订单已被处理!, once,
// and no second grant is sent.
TEST_F(PricePopupLostAnswerTest, AnOrderAnsweredOnAnotherDeviceClosesThePopup) {
    enum class Way { Lost, StoppedWaiting, NextTap };
    struct Case {
        const char* name;
        Way way;
    };
    const std::vector<Case> cases = {
        {"lost (502)", Way::Lost}, {"stopped waiting", Way::StoppedWaiting}, {"found at the next tap", Way::NextTap}};
    auto declineElsewhere = [] {
        MCUpdateGrantStatusParam decline;
        decline.orderId = kChangePricePopupOrder;
        decline.dealType = 3;
        std::optional<std::string> code;
        MCOrderManager::sharedInstance()->updateGrantStatus(MCSendPermitForTesting::permit(), decline, [&](const std::string& c) { code = c; });
        ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
        ASSERT_EQ(code, std::optional<std::string>("00"));
    };
    auto grantsOfTheBoss = [this] {
        const auto sent = grantsSent();
        return std::count_if(sent.begin(), sent.end(), [](const Json& r) { return r["params"]["dealType"] == "2"; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshPopup(PopupAnswer::Grant);
        switch (c.way) {
        case Way::Lost:
            declineElsewhere();
            sim->overridePath(kChangePricePopupGrantPath, {{"status", 502}, {"times", 1}});
            uitest::tap(button(PopupAnswer::Grant));
            break;
        case Way::StoppedWaiting:
            sim->overridePath(kChangePricePopupGrantPath, {{"returnCode", "01"}, {"delayMs", 120000}, {"times", 1}});
            uitest::tap(button(PopupAnswer::Grant));
            ASSERT_TRUE(testenv::runUntil([&] { return grantsOfTheBoss() == 1; }));
            declineElsewhere();
            unknownoutcome::endWait(unknownoutcome::End::StopWaiting, window());
            break;
        case Way::NextTap:
            sim->overridePath(kChangePricePopupGrantPath, {{"returnCode", "01"}, {"loseReply", "close"}, {"times", 1}});
            uitest::tap(button(PopupAnswer::Grant));
            settle();
            EXPECT_EQ(count(MCChangeOutcome::kNotFound), 1);
            ASSERT_TRUE(popupShown()) << "not found: the popup stays for another try";
            declineElsewhere();
            uitest::tap(button(PopupAnswer::Grant));
            break;
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        EXPECT_FALSE(popupShown()) << "the popup stays over an order answered elsewhere";
        EXPECT_FALSE(changePricePopupFlag());
        EXPECT_EQ(uitest::lastHudText(), kMCOrderHandledElsewhere);
        settle();
        EXPECT_EQ(count(kMCOrderHandledElsewhere), 1) << "said once";
        EXPECT_FALSE(hudShown(successText(PopupAnswer::Grant)));
        EXPECT_FALSE(hudShown(failureText(PopupAnswer::Grant)));
        EXPECT_FALSE(KQWindowHasHud(window()));
        EXPECT_EQ(grantsOfTheBoss(), 1) << "the grant sent once";
        EXPECT_EQ(grantStatusInSim(), "3") << "the other device's answer stands";
        EXPECT_FALSE(MCRemotePushNotificationManager::storedOrderReminders().count(kChangePricePopupOrder));
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    }
}

// The popup's answers belong to the order, not to the popup: a grant held,
// 不再等待 (未查到, the popup stays) and made late by the server is found by
// whatever answers the order next, before it sends. The popup's × says
// 上次提交已保存 and only then sends its close (which the server refuses: the
// order is answered); the price-change screen opened from the popup's details
// with the same privilege shows 改价成功! and sends nothing.
TEST_F(PricePopupLostAnswerTest, AStoppedGrantMadeLateIsFoundByTheCloseOrThePriceScreen) {
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "the popup's close" : "the price-change screen");
        freshPopup(PopupAnswer::Grant);
        sim->overridePath(kChangePricePopupGrantPath, {{"delayMs", 120000}, {"times", 1}});
        uitest::tap(button(PopupAnswer::Grant));
        ASSERT_TRUE(testenv::runUntil([&] { return grantsSent().size() == 1; }));
        unknownoutcome::endWait(unknownoutcome::End::StopWaiting, window());
        settle();
        EXPECT_EQ(count(MCChangeOutcome::kNotFound), 1);
        ASSERT_TRUE(popupShown());
        unknownoutcome::releaseUntilActed(*sim, [&] { return grantStatusInSim() == "2"; });
        sim->clearRequests();
        ProgressHud::resetLogForTesting();

        if (close) {
            uitest::tap(button(PopupAnswer::Close));
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(0.5);
            EXPECT_FALSE(sim->requestsTo("/order/queryOrderInfoToEnt.action").empty()) << "the grant was not read back";
            EXPECT_TRUE(grantsSent().empty()) << "closed before the grant was checked";
            EXPECT_TRUE(heldreply::hudThatShowed(MCChangeOutcome::kEarlierSaved)) << "the late grant was not said";
            testenv::advance(MCChangeOutcome::kMessageSeconds);
            settle();
            ASSERT_EQ(grantsSent().size(), 1u);
            EXPECT_EQ(grantsSent()[0]["params"].value("dealType", ""), "4");
            EXPECT_FALSE(popupShown());
        } else {
            uitest::tap(*view().detailBtn());
            testenv::advance(1);
            testenv::runUntilIdle();
            auto* screen = dynamic_cast<MCChangePriceDetailVC*>(ordersNav->topViewController().get());
            ASSERT_TRUE(screen);
            UITableView& table = *screen->tableView();
            const auto first = NSIndexPath::indexPathForRow(0, 1);
            table.scrollToRowAtIndexPath(first, UITableViewScrollPosition::Top, false);
            table.layoutIfNeeded();
            auto* cell = dynamic_cast<MCChangePriceCell*>(table.cellForRowAtIndexPath(first).get());
            ASSERT_TRUE(cell);
            // The popup's choice, as the screen shows it.
            ASSERT_FALSE(screen->privilegeSource().empty());
            if (!screen->privilegeSource()[0]->isClick) uitest::tap(*cell->clickBtn());
            ASSERT_TRUE(screen->privilegeSource()[0]->isClick);
            // (In this window the tab bar lies over the screen's bottom.)
            screen->sureBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
            settle();
            EXPECT_FALSE(sim->requestsTo("/order/queryOrderInfoToEnt.action").empty()) << "the grant was not read back";
            EXPECT_TRUE(grantsSent().empty()) << "granted twice";
            EXPECT_EQ(count("改价成功!"), 1) << ::testing::PrintToString(uitest::hudTexts());
            EXPECT_FALSE(hudShown(kMCOrderHandledElsewhere));
        }
        EXPECT_EQ(grantStatusInSim(), "2");
        EXPECT_FALSE(KQWindowHasHud(window()));
    }
}

// A grant or a decline held past 不再等待, then ×: the close checks it first
// and finds nothing (it is still on its way), the close goes and the popup
// with it, and a read of the order follows the close's answer. The answer
// lands afterwards: the next read of the order that finds it answered names
// it on the card that stays until read (the order, what the member now pays,
// that it may be another device's answer), once, and the order's screens
// reload. Read here by the order's detail, and by the price-change screen
// opened for the order (no request waits any more: it reads the order).
TEST_F(PricePopupLostAnswerTest, AStoppedAnswerLandingAfterTheCloseIsNamedAtTheNextReadOfTheOrder) {
    const char* const kDetailPath = "/order/queryOrderInfoToEnt.action";
    enum class Read { Detail, PriceScreen };
    struct Case {
        const char* name;
        PopupAnswer answer;
        Read read;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"a grant, read by the detail", PopupAnswer::Grant, Read::Detail,
         "会员改价申请关闭后仍有答复：大厅 - 8，订单号：20161214110002，已按会员价99.00元支付（可能是其他设备的操作）"},
        {"a grant, read by the price-change screen", PopupAnswer::Grant, Read::PriceScreen,
         "会员改价申请关闭后仍有答复：大厅 - 8，订单号：20161214110002，已按会员价99.00元支付（可能是其他设备的操作）"},
        {"a decline, read by the price-change screen", PopupAnswer::Decline, Read::PriceScreen,
         "会员改价申请关闭后仍有答复：大厅 - 8，订单号：20161214110002，已按原价110.00元支付（可能是其他设备的操作）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(stoppedThenClosed(c.answer));
        // The check, the close, and a read after its answer.
        const auto paths = sim->pathsInOrder({kChangePricePopupGrantPath, kDetailPath});
        EXPECT_EQ(paths, (std::vector<std::string>{kDetailPath, kChangePricePopupGrantPath, kDetailPath}));
        EXPECT_FALSE(foundcard::showing("会员改价")) << "named before it landed";

        // The answer lands; nothing reads the order yet.
        unknownoutcome::releaseUntilActed(*sim, [&] { return grantStatusInSim() == grantStatusAfter(c.answer); });
        testenv::advance(60);
        EXPECT_FALSE(foundcard::showing("会员改价"));

        auto posts = std::make_shared<int>(0);
        auto token = NSNotificationCenter::defaultCenter().addObserverForName(
            kMCOrderStatusChangeNotification, nullptr, [posts](const NSNotification&) { ++*posts; });
        if (c.read == Read::Detail)
            ASSERT_NO_FATAL_FAILURE(openDetail());
        else
            openPriceScreen();
        EXPECT_GE(*posts, 1) << "the order's screens were not told";
        EXPECT_TRUE(foundcard::staysUntilRead(c.named)) << ::testing::PrintToString(uitest::hudTexts());
        // Named once: the order read again names nothing more.
        NSNotificationCenter::defaultCenter().postNotificationName(kMCOrderStatusChangeNotification);
        MCOrderManager::sharedInstance()->orderDetailWithId(std::string(kChangePricePopupOrder), nullptr);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        EXPECT_FALSE(foundcard::showing("会员改价"));
        NSNotificationCenter::defaultCenter().removeObserver(token);
        ordersNav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}

// After ×, the member asks again and this device answers the new request
// (原价支付 on the next popup): the stopped grant is refused when it reaches
// the server, and no read of the order names this device's own decline as a
// late answer that may be another device's.
TEST_F(PricePopupLostAnswerTest, ThisDevicesOwnAnswerAfterTheCloseIsNotNamedAsALateOne) {
    ASSERT_NO_FATAL_FAILURE(stoppedThenClosed(PopupAnswer::Grant));
    askAndWaitForPopup();
    ProgressHud::resetLogForTesting();
    uitest::tap(button(PopupAnswer::Decline));
    settle();
    EXPECT_EQ(count(successText(PopupAnswer::Decline)), 1);
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(grantStatusInSim(), "3");
    // The stopped grant reaches the server now: the order is answered.
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(grantStatusInSim(), "3");
    ASSERT_NO_FATAL_FAILURE(openDetail());
    testenv::advance(1);
    EXPECT_FALSE(foundcard::showing("会员改价")) << "this device's own decline named as a late answer";
    ordersNav->popViewControllerAnimated(false);
    testenv::runUntilIdle();
}

// ---- the popup view on its own ------------------------------------------------------------

std::shared_ptr<MCGetEntMemberPrivilegeResult> request(const char* title, std::int64_t total,
                                                       std::vector<std::pair<const char*, std::int64_t>> privileges) {
    auto r = std::make_shared<MCGetEntMemberPrivilegeResult>();
    r->title = title;
    r->orderInfo = std::make_shared<MCOrderInfo>();
    r->orderInfo->summaryPriceByFen = NSNumber(total);
    std::vector<std::shared_ptr<MCPrivilegeDetail>> list;
    for (const auto& [name, price] : privileges) {
        auto p = std::make_shared<MCPrivilegeDetail>();
        p->id = name;
        p->privilege_name = name;
        p->price = NSNumber(price);
        list.push_back(p);
    }
    r->privilegeDetail = list;
    return r;
}

TEST_F(PricePopupTest, TheViewRefillsForEachRequestAndReportsItsButtons) {
    auto v = MCChangePriceView::initView();
    v->setResultInfo(request("第一位会员", 12345, {{"九折", 11111}, {"八折", 9876}}));
    EXPECT_EQ(v->title()->text(), "第一位会员");
    EXPECT_EQ(v->amount()->text(), "优惠前，合计¥123.45");
    ASSERT_EQ(v->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_DOUBLE_EQ(v->tableView()->frame().size.width, 280);
    v->changePriceCellDidClickBtn(*[&] {
        auto path = NSIndexPath::indexPathForRow(1, 0);
        v->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<MCChangePriceCell>(v->tableView()->cellForRowAtIndexPath(path));
    }(), *v->sureBtn(), 1);
    EXPECT_EQ(MCRemotePushNotificationManager::getClickIndex(v->dataSource()), 1);

    // A second request: its rows only, nothing chosen.
    v->setResultInfo(request("第二位会员", 500, {}));
    ASSERT_EQ(v->dataSource().size(), 1u);
    EXPECT_TRUE(v->dataSource()[0]->isChangeText);
    EXPECT_EQ(MCRemotePushNotificationManager::getClickIndex(v->dataSource()), -1);

    // Buttons by tag; without an action a touch does nothing.
    uitest::tap(*v->noBtn()); // no action yet
    std::vector<NSInteger> tags;
    v->btnAction = [&](MCChangePriceView& from, UIButton& b, NSInteger tag) {
        EXPECT_EQ(&from, v.get());
        EXPECT_EQ(b.tag(), tag);
        tags.push_back(tag);
    };
    for (UIButton* b : {v->noBtn(), v->sureBtn(), v->closeBtn(), v->detailBtn()}) b->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(tags, (std::vector<NSInteger>{1, 2, 3, 4}));
}

TEST_F(PricePopupTest, ThePopupLiftsForTheAmountByScreenAndComesBack) {
    struct Case {
        CGSize screen;
        std::optional<double> top;
    };
    const std::vector<Case> cases = {
        {{320, 480}, 0}, {{320, 568}, 20}, {{375, 667}, 50}, {{414, 736}, 100}, {{400, 800}, std::nullopt}};
    for (const auto& c : cases) {
        UIScreen::mainScreen().setSize(c.screen);
        auto host = std::make_shared<UIWindow>(CGRectMake(0, 0, c.screen.width, c.screen.height));
        host->makeKeyAndVisible();
        auto v = MCChangePriceView::initView();
        v->setResultInfo(request("会员", 1000, {}));
        auto pop = KQPopupView::popupViewWithConentView(v);
        pop->setTouchHide(false);
        pop->showInView(host.get(), false);
        testenv::advance(1);
        const double centred = (c.screen.height - MCChangePriceView::kHeight) / 2;
        EXPECT_DOUBLE_EQ(v->viewY(), centred) << c.screen.height;
        EXPECT_DOUBLE_EQ(v->frame().origin.y, centred) << c.screen.height;
        v->tableView()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<MCChangePriceCell>(
            v->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
        ASSERT_TRUE(cell);
        uitest::tap(*cell->clickBtn());
        cell = std::dynamic_pointer_cast<MCChangePriceCell>(
            v->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
        ASSERT_TRUE(cell);
        uitest::typeText(*cell->changePrice(), "8");
        EXPECT_DOUBLE_EQ(v->frame().origin.y, c.top.value_or(centred)) << c.screen.height;
        uitest::pressReturn(*cell->changePrice());
        EXPECT_DOUBLE_EQ(v->frame().origin.y, centred) << c.screen.height;
        // The window changes size: the popup follows and the view centres again.
        pop->setFrame(CGRectMake(0, 0, c.screen.width, c.screen.height - 100));
        EXPECT_DOUBLE_EQ(v->viewY(), centred - 50) << c.screen.height;
        pop->hideAnimation(false);
    }
}

} // namespace
