// Payment collection against the store simulator, through the screens: the
// keypad rules and the button's look, the prefilled unpaid amount, the refused
// amounts, the request in fen, the QR page read back by the scanner's decoder,
// failures, and the payment result screen opened by the simulator's push with
// both of its back paths.

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/MCCommon.h"
#include "Classes/order/MCGatheringVC.h"
#include "Classes/setting/MCCompanyInfo.h"
#include "Classes/order/MCProceedsResultVC.h"
#include "Platform/Device/RemoteNotificationService.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/support/ScreenCodes.h"
#include "Tests/support/UITestDriver.h"

namespace {

// Forwards pushes to the push manager, as the app delegate does.
class GatheringVCPushDelegate : public UIApplicationDelegate {
public:
    void didReceiveRemoteNotification(UIApplication&, const Json& userInfo) override {
        MCRemotePushNotificationManager::sharedInstance()->receiveRemotoNotification(userInfo, nullptr);
    }
};

bool sameColour(const UIColorPtr& c, int r, int g, int b) {
    return c && c->isEqual(*UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1));
}

std::string gatheringVCLabelText(const UILabel* label) {
    if (!label) return "<none>";
    if (label->attributedText()) return label->attributedText()->string();
    return label->text().value_or("");
}

class GatheringTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(signInOneStoreBoss());
        // The payment alert needs the store's functions and the alert switch on.
        ASSERT_TRUE(loadStoreFunctions([](MCAccount& a) { a.isRemindMeNewOrderArrive = true; }));
        UIStoryboard::removeAllRegistrationsForTesting();
        MCGatheringVC::registerStoryboard();
        MCProceedsResultVC::registerStoryboard();
        delegate = std::make_shared<GatheringVCPushDelegate>();
        delegate->window = std::make_shared<UIWindow>();
        UIApplication::sharedApplication().setDelegate(delegate);
        home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<UINavigationController>(home);
        delegate->window->setRootViewController(nav);
        delegate->window->makeKeyAndVisible();
        testenv::runUntilIdle();
        sim->clearRequests();
    }
    void TearDown() override {
        UIApplication::sharedApplication().unregisterForRemoteNotifications();
        unsetenv("MERCHANT_PUSH_SERVICE");
        BuildSettings::resetForTesting();
        if (delegate && delegate->window) delegate->window->setRootViewController(nullptr);
        UIApplication::sharedApplication().setDelegate(nullptr);
        vc.reset();
        testenv::runUntilIdle();
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    // The collection screen as the order list opens it (nil: no order).
    void open(const std::shared_ptr<MCOrderInfo>& order) {
        auto screen = UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCGatheringVC");
        vc = std::dynamic_pointer_cast<MCGatheringVC>(screen);
        ASSERT_TRUE(vc);
        vc->setOrderInfo(order);
        nav->pushViewController(vc, true);
        testenv::advance(1);
        testenv::runUntilIdle();
    }
    static std::shared_ptr<MCOrderInfo> order(const std::string& id, std::optional<std::int64_t> unPaid) {
        auto info = std::make_shared<MCOrderInfo>();
        info->orderId = id;
        if (unPaid) info->unPayAmount = NSNumber(*unPaid);
        return info;
    }

    // Presses keys on the keypad: digits, "." and "<" for delete.
    void press(const std::string& keys) {
        for (char k : keys) {
            NSInteger tag = k == '.' ? 12 : k == '<' ? 10 : k == '0' ? 11 : k - '0';
            UIButton* key = vc->keyBoard()->keyWithTag(tag);
            ASSERT_TRUE(key);
            uitest::tap(*key);
        }
    }
    std::string field() const { return vc->amount()->text(); }
    bool buttonActive() const {
        return sameColour(vc->gatheringBtn()->titleColorForState(UIControlStateNormal), 255, 255, 255) &&
               sameColour(vc->gatheringBtn()->backgroundColor(), 50, 177, 108);
    }
    bool buttonIdle() const {
        return sameColour(vc->gatheringBtn()->titleColorForState(UIControlStateNormal), 184, 225, 201) &&
               sameColour(vc->gatheringBtn()->backgroundColor(), 89, 191, 136);
    }
    UIViewController* top() const { return nav->topViewController().get(); }
    template <class T>
    T* topAs() const {
        return dynamic_cast<T*>(top());
    }
    // Taps collect and waits for the request's answer.
    void collect() {
        const auto before = sim->requestsTo("/order/qrCode.action").size();
        uitest::tap(*vc->gatheringBtn());
        ASSERT_TRUE(testenv::runUntil(
            [&] { return top() != vc.get() || uitest::lastHudText() == "生成二维码失败，请稍候重试!"; }));
        EXPECT_EQ(sim->requestsTo("/order/qrCode.action").size(), before + 1);
        testenv::advance(1);
        testenv::runUntilIdle();
    }

    // The device listens on the simulator's push channel.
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
    // Waits for the payment alert, taps "查看" and waits for the result.
    MCProceedsResultVC* openResultFromAlert() {
        auto manager = MCRemotePushNotificationManager::sharedInstance();
        if (!testenv::runUntil([&] { return manager->alertView() != nullptr; })) return nullptr;
        testenv::advance(1);
        uitest::tap(*manager->alertView()->rightBtn());
        testenv::advance(1);
        auto* result = topAs<MCProceedsResultVC>();
        if (!result) return nullptr;
        if (!testenv::runUntil([&] { return result->orderInfo != nullptr; })) return nullptr;
        testenv::advance(2);
        return result;
    }

    std::shared_ptr<GatheringVCPushDelegate> delegate;
    std::shared_ptr<MCBaseVC> home;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<MCGatheringVC> vc;
};

TEST_F(GatheringTest, KeypadBuildsTheAmountWithinItsRulesAndTheButtonFollowsTheText) {
    open(nullptr);
    EXPECT_EQ(vc->title(), "在线收款");
    EXPECT_TRUE(vc->amount()->isFirstResponder());
    EXPECT_TRUE(buttonIdle());
    struct Case {
        const char* keys;
        const char* text;
    } cases[] = {
        {"12.345", "12.34"},      // a third fraction digit is refused
        {"1..2", "1.2"},          // a second point is refused
        {"123456789", "12345678"}, // eight characters at most
        {"1234567.8", "1234567."}, // the point counts too
        {"00.5", "00.5"},         // leading zeros are not refused
        {".5", ".5"},
        {"12<<", ""},
        {"<", ""}, // delete on an empty field changes nothing
        {"12.3<4", "12.4"},
    };
    for (const auto& c : cases) {
        while (!field().empty()) press("<");
        press(c.keys);
        EXPECT_EQ(field(), c.text) << c.keys;
        EXPECT_TRUE(std::string(c.text).empty() ? buttonIdle() : buttonActive()) << c.keys;
    }
    // The desktop keyboard types nothing into the field.
    press("<<<<<<<<1");
    EXPECT_EQ(uitest::typeText(*vc->amount(), "9a"), 0);
    EXPECT_EQ(field(), "1");
}

TEST_F(GatheringTest, AnOrdersUnpaidAmountIsFilledInWithTwoDecimals) {
    open(order("201612140001", 2550));
    EXPECT_EQ(field(), "25.50");
    EXPECT_TRUE(buttonActive());
    press("1");
    EXPECT_EQ(field(), "25.50");
    press("<1");
    EXPECT_EQ(field(), "25.51");
    press("<<<<<");
    EXPECT_EQ(field(), "");
    EXPECT_TRUE(buttonIdle());
}

TEST_F(GatheringTest, EmptyAndNonPositiveAmountsAreRefusedAndNothingIsSent) {
    open(order("201612140001", std::nullopt));
    EXPECT_EQ(field(), "");
    for (const char* keys : {"", "0", "0.", ".", "0.00", "000", "0.0"}) {
        while (!field().empty()) press("<");
        press(keys);
        uitest::tap(*vc->gatheringBtn());
        testenv::advance(2);
        EXPECT_EQ(uitest::lastHudText(), "请输入收款金额！") << keys;
        EXPECT_NEAR(uitest::lastHudDuration(), 0.75, 1e-9) << keys;
        EXPECT_EQ(top(), vc.get()) << keys;
    }
    // A prefilled zero is refused the same way.
    nav->popToRootViewControllerAnimated(false);
    open(order("201612140001", 0));
    EXPECT_EQ(field(), "0.00");
    uitest::tap(*vc->gatheringBtn());
    testenv::advance(2);
    EXPECT_EQ(uitest::lastHudText(), "请输入收款金额！");
    testenv::runUntilIdle();
    EXPECT_TRUE(sim->requestsTo("/order/qrCode.action").empty());
}

TEST_F(GatheringTest, HalfAYuanTravelsAsFiftyFenAndThePageShowsTheSimulatorsLinkAsAReadableCode) {
    open(order("201612140001", std::nullopt));
    press("0.5");
    collect();
    const auto sent = sim->requestsTo("/order/qrCode.action");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"].value("money", ""), "50");
    EXPECT_EQ(sent[0]["params"].value("orderId", ""), "201612140001");

    auto* code = topAs<MCGatheringCodeVC>();
    ASSERT_TRUE(code);
    EXPECT_EQ(code->title(), "在线付款");
    EXPECT_EQ(gatheringVCLabelText(code->amount()), "￥ 0.5");
    EXPECT_EQ(code->codeImage()->frame().size.width, 200);
    EXPECT_EQ(code->codeImage()->frame().size.height, 200);

    // The link the simulator kept for this payment, read back from the page
    // as drawn.
    const Json gatherings = sim->state("/orderStores/E1001/gatherings");
    ASSERT_EQ(gatherings.size(), 1u);
    EXPECT_EQ(gatherings[0]["money"], 50);
    const std::string link = gatherings[0]["url"];
    EXPECT_EQ(code->url, link);
    EXPECT_EQ(screencodes::codesOnScreen(*code->view()), std::vector<std::string>{link});
}

TEST_F(GatheringTest, APaymentWithoutOrderSendsAnEmptyOrderId) {
    open(nullptr);
    press("12.5");
    collect();
    const auto sent = sim->requestsTo("/order/qrCode.action");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"].value("money", ""), "1250");
    ASSERT_TRUE(sent[0]["params"].contains("orderId"));
    EXPECT_EQ(sent[0]["params"].value("orderId", "x"), "");
    ASSERT_TRUE(topAs<MCGatheringCodeVC>());
    EXPECT_EQ(gatheringVCLabelText(topAs<MCGatheringCodeVC>()->amount()), "￥ 12.5");
}

// A slow link: the window's HUD takes every touch (收款 a second later, the
// keypad, the back arrow), a press that reaches the screen anyway asks for no
// second link, and the answer opens the one code.
TEST_F(GatheringTest, ASlowLinkIsAskedForOnceAndOpensItsCode) {
    const std::string kCode = "/order/qrCode.action";
    open(order("201612140001", 1200));
    sim->overridePath(kCode, {{"delayMs", 3000}});
    uitest::tap(*vc->gatheringBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kCode));
    auto hud = heldreply::hudThatShowed("正在生成二维码，请稍候!");
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->host, delegate->window.get());
    testenv::advance(1);
    EXPECT_TRUE(heldreply::tapLandsOnHud(*vc->gatheringBtn()));
    EXPECT_TRUE(heldreply::tapLandsOnHud(*vc->keyBoard()->keyWithTag(1)));
    ASSERT_TRUE(uitest::barButton(*nav, true));
    EXPECT_TRUE(heldreply::tapLandsOnHud(*uitest::barButton(*nav, true)));
    vc->gatheringClick();
    testenv::advance(1);
    EXPECT_EQ(top(), vc.get());
    EXPECT_EQ(field(), "12.00");

    sim->release();
    ASSERT_TRUE(testenv::runUntil([&] { return topAs<MCGatheringCodeVC>() != nullptr; }));
    testenv::advance(1);
    EXPECT_TRUE(hud->hiddenAt);
    EXPECT_EQ(sim->requestsTo(kCode).size(), 1u);
}

TEST_F(GatheringTest, AFailedLinkRequestShowsTheFailureAndNeverAnEmptyCode) {
    struct Case {
        const char* name;
        Json override;
    } cases[] = {
        {"refused", {{"returnCode", "99"}, {"returnMsg", "失败"}}},
        {"no link", {{"json", {{"returnCode", "00"}, {"returnMsg", "成功"}}}}},
        {"not JSON", {{"body", "<html>"}}},
        {"server error", {{"status", 500}, {"body", ""}}},
        // Asking again for a link is harmless: nothing to find out first.
        {"answer lost", {{"loseReply", "close"}}},
    };
    open(order("201612140001", 1200));
    for (const auto& c : cases) {
        sim->overridePath("/order/qrCode.action", c.override);
        collect();
        EXPECT_EQ(top(), vc.get()) << c.name;
        EXPECT_EQ(uitest::lastHudText(), "生成二维码失败，请稍候重试!") << c.name;
        EXPECT_EQ(field(), "12.00") << c.name;
        // The order is read before each ask, never to find out a lost one.
        EXPECT_EQ(sim->requestsTo("/order/queryOrderInfoToEnt.action").size(),
                  sim->requestsTo("/order/qrCode.action").size())
            << c.name;
        testenv::advance(2);
    }
    // Another try once the server answers.
    sim->clearOverride("/order/qrCode.action");
    collect();
    ASSERT_TRUE(topAs<MCGatheringCodeVC>());
    EXPECT_FALSE(topAs<MCGatheringCodeVC>()->url.empty());
}

// Whatever covers the button, a second 收款 while the link is on its way
// asks for no second link and opens no second page.
TEST_F(GatheringTest, ASecondCollectWhileTheLinkIsComingSendsNothing) {
    open(order("201612140001", 1200));
    sim->overridePath("/order/qrCode.action", {{"delayMs", 60000}});
    vc->gatheringBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo("/order/qrCode.action").size() == 1; }));
    vc->gatheringBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    testenv::advance(0.5);
    sim->release();
    ASSERT_TRUE(testenv::runUntil([&] { return top() != vc.get(); }));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo("/order/qrCode.action").size(), 1u);
    const auto& stack = nav->viewControllers();
    EXPECT_EQ(std::count_if(stack.begin(), stack.end(),
                            [](const auto& s) { return std::dynamic_pointer_cast<MCGatheringCodeVC>(s) != nullptr; }),
              1);
    EXPECT_TRUE(topAs<MCGatheringCodeVC>());
}

TEST_F(GatheringTest, ThePaymentPushOpensTheResultAndBackReturnsToTheCollectionScreen) {
    listenForPushes();
    open(order("201612140003", 4600));
    collect();
    auto* code = topAs<MCGatheringCodeVC>();
    ASSERT_TRUE(code);
    const std::string link = code->url;
    const std::string linkCode = link.substr(link.rfind('/') + 1);

    // The diner pays the link.
    const Json paid = sim->markPaid({{"code", linkCode}});
    EXPECT_EQ(paid["orderId"], "201612140003");
    EXPECT_EQ(paid["devices"], 1);
    auto* result = openResultFromAlert();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->orderId, "201612140003");
    EXPECT_EQ(result->title(), "收到餐费");
    EXPECT_TRUE(result->navigationItem()->hidesBackButton());
    EXPECT_EQ(gatheringVCLabelText(result->payedAmount()), "¥202.00"); // 156.00 paid before + 46.00
    EXPECT_EQ(gatheringVCLabelText(result->totalAmount()), "¥202.00");
    EXPECT_EQ(gatheringVCLabelText(result->privilegeAmount()), "");
    EXPECT_EQ(gatheringVCLabelText(result->privilegeAmountTitle()), ""); // no discount: the line takes no room
    EXPECT_EQ(result->payTimeTopMargin(), 0);
    EXPECT_FALSE(gatheringVCLabelText(result->payTime()).empty());
    EXPECT_EQ(gatheringVCLabelText(result->deskNoLabel()), "桌位：牡丹厅");
    EXPECT_EQ(gatheringVCLabelText(result->orderNoLabel()), "订单号：201612140003");
    EXPECT_EQ(gatheringVCLabelText(result->customerPhoneLabel()).rfind("顾客手机号：", 0), 0u);
    EXPECT_EQ(gatheringVCLabelText(result->createTime()).rfind("下单时间：", 0), 0u);
    EXPECT_EQ(result->toDetailBtn()->titleForState(UIControlStateNormal), "查看详情");

    // Back skips the code page and returns to the collection screen, whose
    // amount is gone: one tap cannot ask the diner to pay it twice.
    uitest::tap(*result->backBtn());
    testenv::advance(1);
    EXPECT_EQ(top(), vc.get());
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(field(), "");
    EXPECT_TRUE(buttonIdle());
    uitest::tap(*vc->gatheringBtn());
    testenv::advance(1);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(uitest::lastHudText(), "请输入收款金额！");
    EXPECT_EQ(sim->requestsTo("/order/qrCode.action").size(), 1u);
}

// Which arriving payment clears the amount: on an order's screen, a payment
// of that order (a code made here or not); on a screen without an order,
// any payment while the field holds the amount of the code it made.
TEST_F(GatheringTest, APaymentClearsOnlyTheAmountItWasFor) {
    struct Case {
        const char* name;
        std::shared_ptr<MCOrderInfo> order;
        std::string typed;   // pressed before collecting ("" keeps the prefill)
        bool makeCode;       // collect, then come back to the screen
        std::string retyped; // pressed after coming back (after deleting all)
        std::string paidOrder;
        std::string left; // the field afterwards
    };
    const Case cases[] = {
        {"the order paid", order("201612140003", 4600), "", true, "", "201612140003", ""},
        {"the order paid without a code of this screen", order("201612140003", 4600), "", false, "", "201612140003", ""},
        {"another order paid", order("201612140003", 4600), "", true, "", "201612140001", "46.00"},
        {"no order: its code's amount", nullptr, "12.5", true, "", "201612140001", ""},
        {"no order: another amount typed since", nullptr, "12.5", true, "8", "201612140001", "8"},
        {"no order: no code made", nullptr, "12.5", false, "", "201612140001", "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.order);
        press(c.typed);
        if (c.makeCode) {
            collect();
            ASSERT_TRUE(topAs<MCGatheringCodeVC>());
            nav->popViewControllerAnimated(false);
            testenv::runUntilIdle();
            ASSERT_EQ(top(), vc.get());
        }
        if (!c.retyped.empty()) {
            press(std::string(field().size(), '<'));
            press(c.retyped);
        }
        MCRemotePushNotificationManager::sharedInstance()->receiveRemotoNotification(
            {{"data", {{"bizType", 1109}, {"orderId", c.paidOrder}}}}, nullptr);
        testenv::runUntilIdle();
        EXPECT_EQ(field(), c.left);
        EXPECT_EQ(buttonIdle(), c.left.empty());
        auto manager = MCRemotePushNotificationManager::sharedInstance();
        ASSERT_TRUE(testenv::runUntil([&] { return manager->alertView() != nullptr; }));
        testenv::advance(1);
        uitest::tap(*manager->alertView()->leftBtn()); // 知道了
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
        testenv::runUntilIdle();
    }
}

// ---- a code whose order is paid ----------------------------------------------------------

// The code page in the program's navigation controller (slides of their own
// length), the order's code on top.
class GatheringCodeTest : public GatheringTest {
protected:
    void SetUp() override {
        GatheringTest::SetUp();
        home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(home);
        delegate->window->setRootViewController(nav);
        testenv::runUntilIdle();
    }
    static void slide() {
        testenv::advance(KQNavigationController::kPushDuration + 0.05);
        testenv::runUntilIdle();
    }
    // 收款 for the order with its unpaid amount: the code page on top.
    std::shared_ptr<MCGatheringCodeVC> codeFor(const std::string& orderId, std::int64_t unPaid) {
        open(order(orderId, unPaid));
        collect();
        auto code = std::dynamic_pointer_cast<MCGatheringCodeVC>(nav->topViewController());
        if (code) {
            EXPECT_EQ(screencodes::codesOnScreen(*code->view()), std::vector<std::string>{code->url});
        }
        return code;
    }
    // The code is on the page, and nothing says the order is paid.
    static void expectCodeLive(MCGatheringCodeVC& code) {
        EXPECT_EQ(screencodes::codesOnScreen(*code.view()), std::vector<std::string>{code.url});
        EXPECT_FALSE(uitest::findViewWithText(*code.view(), MCGatheringCodeVC::kPaidText));
        EXPECT_FALSE(uitest::findButtonWithTitle(*code.view(), MCGatheringCodeVC::kToResultTitle));
    }
    // No code can be scanned from the page, which says the order is paid
    // and offers its result.
    static void expectPaidShown(MCGatheringCodeVC& code) {
        EXPECT_TRUE(screencodes::codesOnScreen(*code.view()).empty()) << "the code is still on the page";
        EXPECT_TRUE(uitest::findViewWithText(*code.view(), MCGatheringCodeVC::kPaidText)) << "not said paid";
        EXPECT_TRUE(uitest::findButtonWithTitle(*code.view(), MCGatheringCodeVC::kToResultTitle)) << "no way to the result";
        EXPECT_TRUE(code.isPaid());
    }
    // The order read of the code page, and how often the simulator got it.
    static constexpr const char* kDetail = "/order/queryOrderInfoToEnt.action";
    size_t detailReads() const { return sim->requestsTo(kDetail).size(); }
    // The page's interval passes, and what it sent is answered.
    static void waitAnInterval() {
        testenv::advance(MCGatheringCodeVC::kReadSeconds);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
    }
    // The payment notice (收到餐费) comes; 知道了 closes it.
    void dismissNotice() {
        auto manager = MCRemotePushNotificationManager::sharedInstance();
        ASSERT_TRUE(testenv::runUntil([&] { return manager->alertView() && manager->orderNoticePop()->isShow(); }));
        testenv::advance(1);
        uitest::tap(*manager->alertView()->leftBtn());
        testenv::advance(1);
        testenv::runUntilIdle();
    }
};

// The diner pays the code: the payment push for its order takes the code off
// the page at once (under the 收到餐费 notice), so after 知道了 the page says
// the order is paid and 查看付款结果 opens its result, whose 完成 goes back to
// 在线收款 with its amount gone. Before that, another order's payment leaves
// the code as it is.
TEST_F(GatheringCodeTest, ThePaymentOfItsOrderTakesTheCodeAwayAndLeadsToTheResult) {
    listenForPushes();
    auto code = codeFor("201612140003", 4600);
    ASSERT_TRUE(code);
    const std::string linkCode = code->url.substr(code->url.rfind('/') + 1);

    EXPECT_EQ(sim->markPaid({{"orderId", "201612140006"}})["devices"], 1);
    ASSERT_NO_FATAL_FAILURE(dismissNotice());
    EXPECT_EQ(nav->topViewController(), code);
    expectCodeLive(*code);

    EXPECT_EQ(sim->markPaid({{"code", linkCode}})["devices"], 1);
    ASSERT_TRUE(testenv::runUntil([&] { return code->isPaid(); })) << "the push left the code live";
    ASSERT_NO_FATAL_FAILURE(dismissNotice());
    EXPECT_EQ(nav->topViewController(), code);
    expectPaidShown(*code);

    UIButton* toResult = uitest::findButtonWithTitle(*code->view(), MCGatheringCodeVC::kToResultTitle);
    ASSERT_TRUE(toResult);
    uitest::tap(*toResult);
    slide();
    auto* result = topAs<MCProceedsResultVC>();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->orderId, "201612140003");
    ASSERT_TRUE(testenv::runUntil([&] { return result->orderInfo != nullptr; }));
    testenv::advance(2);
    EXPECT_EQ(gatheringVCLabelText(result->payedAmount()), "¥202.00");
    uitest::tap(*result->backBtn());
    slide();
    EXPECT_EQ(top(), vc.get());
    EXPECT_EQ(field(), "");
}

// Paid elsewhere with no push here (the diner paid another device's code):
// the page reads the order as it comes into view again, back on top or with
// the program active again, and takes the code away only for an order paid
// in full, telling the screens that show the order. An order still unpaid,
// or a read that fails, leaves the code.
TEST_F(GatheringCodeTest, ACodePageComingIntoViewAgainFindsItsOrderPaid) {
    enum class Again { BackOnTop, Active };
    struct Case {
        const char* name;
        const char* orderId;
        std::int64_t unPaid;
        Again again;
        bool pay;          // the simulator marks the order paid
        bool readFails;
    };
    const std::vector<Case> cases = {
        {"back on top, paid", "201612140003", 4600, Again::BackOnTop, true, false},
        {"active again, paid", "201612140006", 5700, Again::Active, true, false},
        {"back on top, unpaid", "201612140011", 6000, Again::BackOnTop, false, false},
        {"back on top, the read fails", "201612140001", 9400, Again::BackOnTop, true, true},
    };
    const std::string kDetail = "/order/queryOrderInfoToEnt.action";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto code = codeFor(c.orderId, c.unPaid);
        ASSERT_TRUE(code);
        if (c.again == Again::BackOnTop) {
            nav->pushViewController(std::make_shared<MCBaseVC>(), true);
            slide();
        }
        if (c.pay) {
            EXPECT_EQ(sim->markPaid({{"orderId", c.orderId}})["devices"], 0) << "a push came";
        }
        if (c.readFails) sim->overridePath(kDetail, {{"returnCode", "99"}});
        const auto readsBefore = sim->requestsTo(kDetail).size();
        int told = 0;
        auto token = NSNotificationCenter::defaultCenter().addObserverForName(
            kOrderStatusChange, nullptr, [&](const NSNotification&) { ++told; });
        if (c.again == Again::BackOnTop) {
            nav->popViewControllerAnimated(true);
            slide();
        } else {
            NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidBecomeActiveNotification);
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        NSNotificationCenter::defaultCenter().removeObserver(token);
        EXPECT_EQ(sim->requestsTo(kDetail).size(), readsBefore + 1) << "the order was not read";
        EXPECT_EQ(nav->topViewController(), code);
        if (c.pay && !c.readFails) {
            expectPaidShown(*code);
            EXPECT_EQ(told, 1);
        } else {
            expectCodeLive(*code);
            EXPECT_EQ(told, 0);
        }
        sim->clearOverride(kDetail);
        nav->popToRootViewControllerAnimated(false);
        testenv::runUntilIdle();
        code.reset();
        vc.reset();
    }
}

// Paid with no push here while the page stays on top (the diner paid
// another device's code, and only that device heard it): the page reads its
// order every interval, and the code goes at the first read after the
// payment, telling the screens that show the order. A read that fails leaves
// the code and the next interval reads again; a page that says paid reads no
// more.
TEST_F(GatheringCodeTest, ACodeThatStaysOnTopFindsItsOrderPaidWithNoPush) {
    struct Case {
        const char* name;
        const char* orderId;
        std::int64_t unPaid;
        Json failure; // the answer of the first read after the payment; null: none
    };
    const std::vector<Case> cases = {
        {"the next read", "201612140003", 4600, nullptr},
        {"the server refuses a read", "201612140006", 5700, {{"returnCode", "99"}, {"times", 1}}},
        {"the server fails a read", "201612140011", 6000, {{"status", 502}, {"times", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto code = codeFor(c.orderId, c.unPaid);
        ASSERT_TRUE(code);
        sim->clearRequests();
        int told = 0;
        auto token = NSNotificationCenter::defaultCenter().addObserverForName(
            kOrderStatusChange, nullptr, [&](const NSNotification&) { ++told; });

        ASSERT_NO_FATAL_FAILURE(waitAnInterval());
        EXPECT_EQ(detailReads(), 1u) << "the page that stays on top did not read its order";
        expectCodeLive(*code);

        EXPECT_EQ(sim->markPaid({{"orderId", c.orderId}})["devices"], 0) << "a push came";
        size_t reads = 1;
        if (!c.failure.is_null()) {
            sim->overridePath(kDetail, c.failure);
            ASSERT_NO_FATAL_FAILURE(waitAnInterval());
            EXPECT_EQ(detailReads(), ++reads);
            expectCodeLive(*code);
            EXPECT_EQ(told, 0);
        }
        ASSERT_NO_FATAL_FAILURE(waitAnInterval());
        EXPECT_EQ(detailReads(), ++reads);
        EXPECT_EQ(nav->topViewController(), code);
        expectPaidShown(*code);
        EXPECT_EQ(told, 1);

        for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(waitAnInterval());
        EXPECT_EQ(detailReads(), reads) << "the order of a code said paid is still read";
        NSNotificationCenter::defaultCenter().removeObserver(token);
        sim->clearOverride(kDetail);
        nav->popToRootViewControllerAnimated(false);
        testenv::runUntilIdle();
        code.reset();
        vc.reset();
    }
}

// Out of view, the page reads nothing: back on 在线收款, covered by another
// screen, or with the program inactive (the phone put down). Back in view,
// or active again, it reads at once and then every interval again.
TEST_F(GatheringCodeTest, ACodeOutOfViewReadsNothingUntilItIsBack) {
    enum class Away { Back, Covered, Inactive };
    struct Case {
        const char* name;
        const char* orderId;
        std::int64_t unPaid;
        Away away;
    };
    const std::vector<Case> cases = {
        {"back on 在线收款", "201612140003", 4600, Away::Back},
        {"covered by another screen", "201612140006", 5700, Away::Covered},
        {"the program inactive", "201612140011", 6000, Away::Inactive},
    };
    UIApplication& app = UIApplication::sharedApplication();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto code = codeFor(c.orderId, c.unPaid);
        ASSERT_TRUE(code);
        sim->clearRequests();
        ASSERT_NO_FATAL_FAILURE(waitAnInterval());
        ASSERT_EQ(detailReads(), 1u) << "the page on top did not read its order";

        if (c.away == Away::Back) {
            nav->popViewControllerAnimated(true);
            slide();
            EXPECT_EQ(top(), vc.get());
        } else if (c.away == Away::Covered) {
            nav->pushViewController(std::make_shared<MCBaseVC>(), true);
            slide();
        } else {
            app.resignActive();
        }
        sim->clearRequests();
        for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(waitAnInterval());
        EXPECT_EQ(detailReads(), 0u) << "the order was read with its code out of view";

        if (c.away != Away::Back) {
            if (c.away == Away::Covered) {
                nav->popViewControllerAnimated(true);
                slide();
            } else {
                app.becomeActive();
            }
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            EXPECT_EQ(nav->topViewController(), code);
            EXPECT_EQ(detailReads(), 1u) << "not read as it came back";
            ASSERT_NO_FATAL_FAILURE(waitAnInterval());
            EXPECT_EQ(detailReads(), 2u) << "the reads did not come back with the page";
            expectCodeLive(*code);
        }
        nav->popToRootViewControllerAnimated(false);
        testenv::runUntilIdle();
        code.reset();
        vc.reset();
    }
}

// One read at a time: while the server holds a read, neither the intervals
// nor the program active again nor the page back in view send another; once
// it is answered, the next comes an interval later.
TEST_F(GatheringCodeTest, AReadOfTheCodesOrderIsNeverSentBesideAnother) {
    auto code = codeFor("201612140003", 4600);
    ASSERT_TRUE(code);
    sim->clearRequests();
    sim->overridePath(kDetail, {{"delayMs", 600000}});
    testenv::advance(MCGatheringCodeVC::kReadSeconds);
    ASSERT_TRUE(testenv::runUntil([&] { return sim->held() == 1; }));
    for (int i = 0; i < 3; ++i) {
        testenv::advance(MCGatheringCodeVC::kReadSeconds);
        testenv::runUntilIdle();
    }
    UIApplication::sharedApplication().resignActive();
    UIApplication::sharedApplication().becomeActive();
    nav->pushViewController(std::make_shared<MCBaseVC>(), true);
    slide();
    nav->popViewControllerAnimated(true);
    slide();
    // What was sent meanwhile has reached the simulator once the held read
    // is answered.
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(detailReads(), 1u) << "a second read went out beside the held one";
    expectCodeLive(*code);

    ASSERT_NO_FATAL_FAILURE(waitAnInterval());
    EXPECT_EQ(detailReads(), 2u) << "no read after the held one was answered";
}

// "关闭" in the bar closes the result alone: the screen below it shows again.
TEST_F(GatheringTest, CloseInTheBarClosesOnlyTheResult) {
    open(order("201612140003", 4600));
    collect();
    auto* code = topAs<MCGatheringCodeVC>();
    ASSERT_TRUE(code);
    MCRemotePushNotificationManager::sharedInstance()->receiveRemotoNotification(
        {{"data", {{"bizType", 1109}, {"orderId", "201612140003"}}}}, nullptr);
    auto* result = openResultFromAlert();
    ASSERT_TRUE(result);
    const std::size_t screens = nav->viewControllers().size();
    const auto& views = nav->navigationBar()->rightViews();
    ASSERT_EQ(views.size(), 1u);
    ASSERT_NE(uitest::findViewWithText(*views.front(), "关闭"), nullptr);
    uitest::tap(*views.front());
    testenv::advance(1);
    EXPECT_EQ(top(), code);
    EXPECT_EQ(nav->viewControllers().size(), screens - 1);
}

// Only category 0 shows the desk, order, phone and time rows; 1 and any other
// value (2) show the amounts alone.
class GatheringOtherCategoryTest : public GatheringTest, public testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Categories, GatheringOtherCategoryTest, testing::Values(1, 2));

TEST_P(GatheringOtherCategoryTest, AResultOfAnotherCategoryShowsOnlyTheAmountsAndBackGoesToTheRoot) {
    open(order("201612140001", 9400));
    collect();
    ASSERT_TRUE(topAs<MCGatheringCodeVC>());
    // The server's detail of an order of category 1 with a discount.
    sim->overridePath("/order/queryOrderInfoToEnt.action",
                      {{"json",
                        {{"returnCode", "00"},
                         {"returnMsg", "成功"},
                         {"orderInfo",
                          {{"orderId", "201612140001"},
                           {"orderCategory", GetParam()},
                           {"deskNo", "8"},
                           {"payAmount", 8400},
                           {"summaryPriceByFen", 9400},
                           {"payDiscount", 1000},
                           {"payTime", "2016-12-14 12:00:00"}}}}}});
    MCRemotePushNotificationManager::sharedInstance()->receiveRemotoNotification(
        {{"data", {{"bizType", 1109}, {"orderId", "201612140001"}}}}, nullptr);
    auto* result = openResultFromAlert();
    ASSERT_TRUE(result);
    EXPECT_EQ(gatheringVCLabelText(result->payedAmount()), "¥84.00");
    EXPECT_EQ(gatheringVCLabelText(result->privilegeAmount()), "¥10.00");
    EXPECT_EQ(gatheringVCLabelText(result->privilegeAmountTitle()), "优惠金额");
    EXPECT_GT(result->payTimeTopMargin(), 0);
    EXPECT_EQ(gatheringVCLabelText(result->payTime()), "2016-12-14 12:00:00");
    for (UILabel* l : {result->deskNoLabel(), result->orderNoLabel(), result->customerPhoneLabel(), result->createTime()})
        EXPECT_EQ(gatheringVCLabelText(l), "");
    EXPECT_EQ(result->toDetailBtn()->titleForState(UIControlStateNormal).value_or(""), "");

    uitest::tap(*result->backBtn());
    testenv::advance(1);
    EXPECT_EQ(top(), home.get());
}

TEST_F(GatheringTest, AFailedDetailLeavesTheLabelsEmptyAndTheScreenUsable) {
    open(order("201612140001", 9400));
    sim->overridePath("/order/queryOrderInfoToEnt.action", {{"returnCode", "99"}});
    auto result = std::dynamic_pointer_cast<MCProceedsResultVC>(
        UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCProceedsResultVC"));
    ASSERT_TRUE(result);
    result->setPushedOrderId("201612140001");
    nav->pushViewController(result, true);
    ASSERT_TRUE(testenv::runUntil([&] { return uitest::lastHudText() == "获取订单详情失败，请稍候再试"; }));
    testenv::advance(2);
    EXPECT_EQ(gatheringVCLabelText(result->payedAmount()), "");
    EXPECT_EQ(gatheringVCLabelText(result->orderNoLabel()), "");
    // No order known: back goes to the root.
    uitest::tap(*result->backBtn());
    testenv::advance(1);
    EXPECT_EQ(top(), home.get());
}

// A link that takes long: after 10 s the HUD offers 不再等待, which cancels
// the request and frees the screen at once, with nothing to find out and no
// question before the next 收款, which asks for a new link.
TEST_F(GatheringTest, AWaitForTheLinkCanBeStoppedAndAskedAgain) {
    const std::string kCode = "/order/qrCode.action";
    open(order("201612140001", 1200));
    sim->overridePath(kCode, {{"delayMs", 120000}, {"times", 1}});
    uitest::tap(*vc->gatheringBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kCode));
    testenv::advance(5);
    testenv::runUntilIdle();
    EXPECT_FALSE(wayout::hud(*delegate->window)) << "offered before 10 s";
    testenv::advance(5);
    testenv::runUntilIdle();
    auto hud = wayout::hud(*delegate->window);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText(), MCChangeOutcome::kSlow);
    uitest::tap(*hud->actionButton());
    testenv::runUntilIdle();
    testenv::advance(1);
    testenv::runUntilIdle();
    EXPECT_FALSE(hud->isShown());
    EXPECT_FALSE(heldreply::tapLandsOnHud(*vc->gatheringBtn())) << "the window is left blocked";
    EXPECT_EQ(field(), "12.00");
    // The next 收款 asks again at once.
    collect();
    ASSERT_TRUE(topAs<MCGatheringCodeVC>());
    EXPECT_EQ(sim->requestsTo(kCode).size(), 2u);
    // Read before each ask, never to find out the stopped one.
    EXPECT_EQ(sim->requestsTo("/order/queryOrderInfoToEnt.action").size(), 2u);
    sim->release();
}

} // namespace
