// A push that opens a screen or sends an answer while the window waits for a
// request that changes data: the desk choice's seat request is held by the
// store simulator, its busy HUD over the window. The push's alert (or the
// price popup) shows at once; what its button does waits until the seat's
// outcome has shown and the desk choice has gone back, then happens once on
// the stack the user returned to. A new root meanwhile drops it.

#include "Platform/Foundation/Json.h"
#include "Tests/Classes/core/PushMessage.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KQWindowWait.h"
#include "Classes/kits/MCCommon.h"
#include "Classes/order/MCChangePriceView.h"
#include "Classes/order/MCChooseTableVC.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCSetTableView.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UITextField.h"
#include "Tests/Classes/order/DeskAndRemarkTestFixture.h"

namespace {

constexpr const char* kSeatPath = "/order/saveSeatInfo.action";
constexpr const char* kGrantPath = "/order/updateGrantStatus.action";
constexpr const char* kPricedOrder = "201612140002"; // a diner asks for the member price

// Stand-ins for the screens a push opens, under their storyboard names.
class OpenedScreen : public UIViewController, public MCPushOrderScreen {
public:
    std::string opened; // the order it was given
    void setPushedOrderInfo(const std::shared_ptr<MCOrderInfo>& info) override {
        opened = info && info->orderId ? *info->orderId : "";
    }
    void setPushedOrderId(const std::string& id) override { opened = id; }
    void setPushedPrivilegeResult(const std::shared_ptr<MCGetEntMemberPrivilegeResult>&) override {
        opened = kPricedOrder;
    }
};


class PushDuringChangeRequestTest : public DeskAndRemarkTest {
protected:
    void SetUp() override {
        DeskAndRemarkTest::SetUp();
        MCChooseTableVC::registerStoryboard();
        auto order = UIStoryboard::storyboardWithName("Order");
        for (const char* id : {"MCOrderDetailVC", "MCProceedsResultVC", "MCChangePriceDetailVC"})
            order->registerViewController(id, [] { return std::make_shared<OpenedScreen>(); });
        delegate = std::make_shared<UIApplicationDelegate>();
        delegate->window = window;
        UIApplication::sharedApplication().setDelegate(delegate);
        auto account = MCAccount::currentAccount();
        account->isRemindMeNewOrderArrive = true;
        std::vector<std::shared_ptr<MCCompanyFunction>> functions;
        for (const char* type : {kMCFunctionOrder, kMCFunctionElectronicMenu}) {
            functions.push_back(std::make_shared<MCCompanyFunction>());
            functions.back()->funType = type;
        }
        account->companyFunctionsRight = functions;
        ASSERT_TRUE(account->save());
    }
    void TearDown() override {
        chooser.reset();
        KQWindowWaitDropAll();
        UIApplication::sharedApplication().setDelegate(nullptr);
        delegate.reset();
        DeskAndRemarkTest::TearDown();
    }

    static std::shared_ptr<MCRemotePushNotificationManager> manager() {
        return MCRemotePushNotificationManager::sharedInstance();
    }

    // The desk choice of an order, desk 12 typed, its seat request sent and
    // held: the busy HUD covers the window.
    void seatHeld() {
        chooser = std::dynamic_pointer_cast<MCChooseTableVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCChooseTableVC"));
        ASSERT_TRUE(chooser);
        chooser->setOrderInfo(loadOrder("201612140001"));
        push(chooser);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        uitest::typeText(*chooser->setTableView()->hallNameTextField(), "12");
        sim->overridePath(kSeatPath, {{"delayMs", 60000}, {"times", 1}});
        const auto before = sim->requestsTo(kSeatPath).size();
        uitest::tap(*chooser->confrimBtn());
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kSeatPath).size() == before + 1; }));
        ASSERT_TRUE(KQWindowHasHud(*window)) << "the seat's busy HUD is on the window";
    }

    // The pushed order alert (or the price popup) showing over the HUD.
    bool alertShown() const {
        for (auto* p : uitest::findAll<KQPopupView>(*window))
            if (p->isShow() && p->superview()) return true;
        return false;
    }

    std::vector<UIViewController*> stack() const {
        std::vector<UIViewController*> out;
        for (const auto& vc : nav->viewControllers()) out.push_back(vc.get());
        return out;
    }

    std::shared_ptr<UIApplicationDelegate> delegate;
    std::shared_ptr<MCChooseTableVC> chooser;
};

TEST_F(PushDuringChangeRequestTest, WhatAPushButtonDoesWaitsForTheOutcomeOfTheRequestUnderway) {
    struct Case {
        const char* name;
        int bizType;
        const char* orderId;
        UIButton* (*button)(MCRemotePushNotificationManager&);
        const char* screen;       // the screen it opens (nullptr: it sends)
    };
    const auto right = [](MCRemotePushNotificationManager& m) { return m.alertView()->rightBtn(); };
    const auto details = [](MCRemotePushNotificationManager& m) { return m.priceView()->detailBtn(); };
    const auto decline = [](MCRemotePushNotificationManager& m) { return m.priceView()->noBtn(); };
    const std::vector<Case> cases = {
        {"new order", 1106, "201612140003", right, "MCOrderDetailVC"},
        {"dishes added", 1107, "201612140003", right, "MCOrderDetailVC"},
        {"new order, reminded", 1108, "201612140003", right, "MCOrderDetailVC"},
        {"paid", 1109, "201612140003", right, "MCProceedsResultVC"},
        {"price change, its details", 1112, kPricedOrder, details, "MCChangePriceDetailVC"},
        {"price change, declined", 1112, kPricedOrder, decline, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seatHeld();
        const auto asked = UIStoryboard::requests().size();
        manager()->receiveRemotoNotification(pushMessage({{"bizType", c.bizType}, {"orderId", c.orderId}}), nullptr);
        ASSERT_TRUE(testenv::runUntil([&] { return alertShown(); })) << "the alert shows at once";
        testenv::advance(1);

        // Tapped while the seat waits for its answer: nothing opens or goes
        // out; the seat screen keeps the window.
        UIButton* button = c.button(*manager());
        ASSERT_TRUE(button);
        uitest::tap(*button);
        testenv::advance(3);
        EXPECT_EQ(top(), chooser.get()) << "nothing is pushed over the screen that waits";
        EXPECT_EQ(UIStoryboard::requests().size(), asked);
        EXPECT_TRUE(sim->requestsTo(kGrantPath).empty());
        EXPECT_TRUE(KQWindowHasHud(*window));

        // The outcome shows on the seat screen, which goes back; then, once,
        // what the button asked for.
        sim->release();
        ASSERT_TRUE(testenv::runUntil([&] { return chooser->confrimBtn()->isEnabled(); }));
        testenv::advance(3);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        if (c.screen) {
            ASSERT_EQ(nav->viewControllers().size(), 2u) << "the opened screen lies on the stack the seat returned to";
            EXPECT_EQ(nav->viewControllers()[0], home);
            auto opened = std::dynamic_pointer_cast<OpenedScreen>(nav->topViewController());
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->opened, c.orderId);
            EXPECT_EQ(UIStoryboard::requests().back().identifier, c.screen);
        } else {
            EXPECT_EQ(stack(), std::vector<UIViewController*>{home.get()});
            const auto sent = sim->requestsTo(kGrantPath);
            ASSERT_EQ(sent.size(), 1u) << "the answer goes once the window is free";
            EXPECT_EQ(sent[0]["params"].value("orderId", ""), kPricedOrder);
            EXPECT_EQ(sent[0]["params"].value("dealType", ""), "3");
        }
        EXPECT_FALSE(KQWindowWorkWaiting("push.orderAlert"));
        EXPECT_FALSE(KQWindowWorkWaiting("push.pricePopup"));

        // Back on the first screen for the next case.
        nav->popToRootViewControllerAnimated(false);
        chooser.reset();
        testenv::advance(2);
        NSUserDefaults::standardUserDefaults()->setBool(false, kMCIsPopChangePriceViewKey); // as its details screen does
        sim->clearRequests();
    }
}

TEST_F(PushDuringChangeRequestTest, NothingWaitingOpensAfterTheSessionHasEnded) {
    seatHeld();
    const auto asked = UIStoryboard::requests().size();
    manager()->receiveRemotoNotification(pushMessage({{"bizType", 1106}, {"orderId", "201612140003"}}), nullptr);
    testenv::advance(1);
    ASSERT_TRUE(manager()->alertView());
    uitest::tap(*manager()->alertView()->rightBtn());
    testenv::advance(1);
    ASSERT_TRUE(KQWindowWorkWaiting("push.orderAlert"));

    // The session ends: a new root, then the held answer frees the window.
    ASSERT_TRUE(endSessionDroppingScreen(chooser));
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(3);
    EXPECT_FALSE(KQWindowWorkWaiting("push.orderAlert"));
    EXPECT_EQ(UIStoryboard::requests().size(), asked) << "no screen of the old session is opened";
    EXPECT_FALSE(window->rootViewController()->presentedViewController());
}

} // namespace
