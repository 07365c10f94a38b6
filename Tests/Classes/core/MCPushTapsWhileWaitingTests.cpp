// Two new-order alerts tapped 立即处理 while the window waits for a held
// request (the desk choice's seat): what they ask waits under one name, and
// once the seat's outcome has shown, one order opens, the one tapped last,
// whether the two alerts were for one order or for two.

#include "Platform/Foundation/Json.h"
#include "Tests/Classes/core/PushMessage.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQWindowWait.h"
#include "Classes/kits/MCCommon.h"
#include "Classes/order/MCChooseTableVC.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCSetTableView.h"
#include "Platform/UIKit/UIApplication.h"
#include "Tests/Classes/order/DeskAndRemarkTestFixture.h"

namespace pushtaps {

constexpr const char* kSeatPath = "/order/saveSeatInfo.action";

// The order detail, under its storyboard name: which order it was given.
class OpenedDetail : public UIViewController, public MCPushOrderScreen {
public:
    // Stays empty until one of the setters runs, so a detail opened without an order shows up as a
    // mismatch in the final comparison.
    std::string opened;
    void setPushedOrderInfo(const std::shared_ptr<MCOrderInfo>& info) override {
        // Absent info or an absent id is recorded as "", so the test fails on a readable value and
        // dereferences nothing.
        opened = info && info->orderId ? *info->orderId : "";
    }
    void setPushedOrderId(const std::string& id) override { opened = id; }
    void setPushedPrivilegeResult(const std::shared_ptr<MCGetEntMemberPrivilegeResult>&) override {}
};

class PushTapsWhileWaitingTest : public DeskAndRemarkTest {
protected:
    void SetUp() override {
        DeskAndRemarkTest::SetUp();
        MCChooseTableVC::registerStoryboard();
        // Registered under the storyboard name, so the order a tap opens lands in an object whose
        // id the test can read.
        UIStoryboard::storyboardWithName("Order")->registerViewController(
            "MCOrderDetailVC", [] { return std::make_shared<OpenedDetail>(); });
        delegate = std::make_shared<UIApplicationDelegate>();
        // The delegate gets the fixture's own window, the same one that is checked for the held
        // request's HUD.
        delegate->window = window;
        UIApplication::sharedApplication().setDelegate(delegate);
        prepareAccount();
    }
    // Told of new orders, with the order functions.
    void prepareAccount() {
        auto account = MCAccount::currentAccount();
        // The alert needs this switch on and the electronic-menu function beside the order one;
        // without them no popup would come and there would be no button to tap.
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

    std::shared_ptr<UIApplicationDelegate> delegate;
    std::shared_ptr<MCChooseTableVC> chooser;
};

TEST_F(PushTapsWhileWaitingTest, TwoTapsOfOneKindOpenOneOrderTheLastTapped) {
    // The first tap is for 201612140003 in both cases and the pair gives the second. The first
    // case shows that a repeated order does not open twice, the second that a later order takes
    // the place of the earlier one.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"the same order twice", "201612140003"},
        {"two orders", "201612140004"},
    };
    auto manager = MCRemotePushNotificationManager::sharedInstance();
    for (const auto& [what, second] : cases) {
        SCOPED_TRACE(what);
        chooser = std::dynamic_pointer_cast<MCChooseTableVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCChooseTableVC"));
        ASSERT_TRUE(chooser);
        chooser->setOrderInfo(loadOrder("201612140001"));
        push(chooser);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        uitest::typeText(*chooser->setTableView()->hallNameTextField(), "12");
        // Holds one seat request for a minute of delay, far longer than the taps take; release()
        // below ends the hold early.
        sim->overridePath(kSeatPath, {{"delayMs", 60000}, {"times", 1}});
        // Counted before the tap, so the wait is for one more request whatever was sent earlier.
        const auto seats = sim->requestsTo(kSeatPath).size();
        uitest::tap(*chooser->confrimBtn());
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kSeatPath).size() == seats + 1; }));
        ASSERT_TRUE(KQWindowHasHud(*window));

        // Marks the end of the storyboard log. The chooser was requested before this point, so the
        // count below covers just what the taps led to.
        const auto asked = UIStoryboard::requests().size();
        for (const std::string& orderId : {std::string("201612140003"), second}) {
            manager->receiveRemotoNotification(pushMessage({{"bizType", 1106}, {"orderId", orderId}}), nullptr);
            // Gives the alert time to come up before its button is tapped.
            testenv::advance(1);
            ASSERT_TRUE(manager->alertView());
            uitest::tap(*manager->alertView()->rightBtn());
            testenv::advance(1);
        }
        EXPECT_EQ(top(), chooser.get()) << "nothing opens while the seat waits";

        sim->release();
        // The button being enabled again is the sign that the seat's answer was handled; the
        // further time lets its outcome show and the waiting work run.
        ASSERT_TRUE(testenv::runUntil([&] { return chooser->confrimBtn()->isEnabled(); }));
        testenv::advance(3);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        size_t details = 0;
        for (size_t i = asked; i < UIStoryboard::requests().size(); ++i)
            if (UIStoryboard::requests()[i].identifier == "MCOrderDetailVC") ++details;
        EXPECT_EQ(details, 1u) << "the order opens once";
        // The chooser has left the stack by now, so the two are the root and the one detail.
        ASSERT_EQ(nav->viewControllers().size(), 2u) << "one screen over the stack the seat returned to";
        auto opened = std::dynamic_pointer_cast<OpenedDetail>(nav->topViewController());
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->opened, second) << "the last tap wins";
        EXPECT_FALSE(KQWindowWorkWaiting("push.orderAlert"));

        // Back to the root, so that the second case starts from the same stack and its count of
        // two holds.
        nav->popToRootViewControllerAnimated(false);
        chooser.reset();
        testenv::advance(2);
        sim->reset();
        // Signing in comes before prepareAccount, which edits and saves whichever account is
        // current at that moment.
        ASSERT_TRUE(signInOneStoreBoss());
        prepareAccount();
    }
}

} // namespace pushtaps
