// The boss's side of device authorisation against the store simulator: the
// five requests of the manager, how replies map into device records, and the
// authorisation and done screens.

#include "Classes/kits/KQNavigationController.h"
#include "Classes/setting/MCBossAuthManager.h"
#include "Classes/setting/MCScanConfirmVC.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/setting/MCScanSuccessVC.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/SendPermitForTesting.h"
#include "Tests/support/UITestDriver.h"

namespace {

// Signs a boss in before each test and offers the steps the tests share: obtaining an
// authorisation id from the simulator, opening the grant screen with it, and finding a message in
// the log.
class DeviceAuthTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The manager is a shared instance, so it is reset here to keep one test's state out of
        // the next.
        MCBossAuthManager::resetForTesting();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // session.
        ASSERT_TRUE(signInOneStoreBoss());
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        // The override outlives a single test. Restoring it here also covers a test that set
        // NotReachable and then left early on a failed assertion.
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
    }

    // A device waiting with its code: the authorisation id the simulator gave it.
    std::string waitingDevice(const std::string& regId) {
        std::optional<std::string> url;
        // An absent address becomes the empty text, so the wait below ends on any reply and the
        // missing id shows up as an empty result.
        MCAccountManager::sharedInstance()->loadEmployeeAuthUrl(
            MCSendPermitForTesting::permit(), regId, [&](const std::string&, const std::optional<std::string>& text) { url = text.value_or(""); });
        EXPECT_TRUE(testenv::runUntil([&] { return url.has_value(); }));
        const auto at = url->find("authId=");
        if (at == std::string::npos) return {};
        // The 7 is the length of "authId=". In "x?authId=12&regId=ab" the match is at 2, the value
        // starts at 9 and the next '&' is at 11, so 11 - 2 - 7 = 2 characters give "12". With no
        // '&' after it, the count is huge and substr stops at the end of the text.
        return url->substr(at + 7, url->find('&', at) - at - 7);
    }

    // Shows the authorisation screen for these ids on a navigation stack.
    std::shared_ptr<MCScanSuccessVC> openGrant(const std::string& authId, const std::string& regId) {
        auto home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        auto grant = std::make_shared<MCScanSuccessVC>();
        grant->authParam = std::make_shared<MCAuthEmployeeParam>();
        grant->authParam->authId = authId;
        grant->authParam->regId = regId;
        nav->pushViewController(grant, true);
        // Gives the animated push time to finish before a test taps anything.
        testenv::advance(0.4);
        return grant;
    }
    // Searches from the newest entry back, so a message shown several times yields its latest
    // showing. The log also holds older messages, so a check that a text is absent covers
    // everything since the log was last reset.
    static std::shared_ptr<ProgressHud::LogEntry> hudWithText(const std::string& text) {
        const auto& log = ProgressHud::log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if ((*it)->text == text) return *it;
        return nullptr;
    }

    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

// ---- the manager ------------------------------------------------------------------------

TEST_F(DeviceAuthTest, GrantListChangeAndRemoveADevice) {
    // Follows one device through its whole life. The steps build on each other: the id obtained
    // here is looked up, granted, changed and finally removed.
    auto m = MCBossAuthManager::sharedInstance();
    const std::string authId = waitingDevice("ab12cd");
    ASSERT_FALSE(authId.empty());

    // An empty code means that no reply has come yet, which is what each wait in this test looks
    // at.
    std::optional<std::string> code, name, model;
    m->getAuthDeviceInfoWithAuthId(authId, std::string("ab12cd"),
                                   [&](const std::string& c, const auto& n, const auto& mo) { code = c, name = n, model = mo; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(code, "00");
    EXPECT_EQ(model, MCAccountManager::deviceModelName());
    auto info = sim->requestsTo("/lhmc/authDeviceInfo.action").back();
    EXPECT_EQ(info["params"]["authId"], authId);
    EXPECT_EQ(info["params"]["regId"], "ab12cd");
    EXPECT_TRUE(info["sessionId"].is_string()) << "a session request";

    // Granted with an absent name: sent as the empty text, rights as texts.
    MCAuthorizedDevice device;
    device.idStr = authId;
    device.deviceName = std::nullopt;
    device.verifyCouponRight = "1";
    // Cleared before each new request. Otherwise the wait would end at once on the previous "00"
    // and the checks would read an old answer.
    code.reset();
    m->authorDevice(MCSendPermitForTesting::permit(), device, std::string("ab12cd"), [&](const std::string& c) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(code, "00");
    const auto sent = sim->requestsTo("/lhmc/authConfirm.action").back()["params"];
    // Compares the whole parameter object, so an extra or missing parameter fails too. The two
    // rights never set on the record go out as "0".
    EXPECT_EQ(sent, Json({{"authId", authId}, {"regId", "ab12cd"}, {"deviceName", ""}, {"verifyCouponRight", "1"},
                          {"returnCouponRight", "0"}, {"orderRight", "0"}}));

    std::optional<std::vector<std::shared_ptr<MCAuthorizedDevice>>> devices;
    // Fetches a fresh list into devices. This replaces the vector, so an iterator taken before the
    // call is no longer valid and the device must be looked up again afterwards.
    auto list = [&] {
        code.reset();
        m->getAllAuthorisedDevicesWithCallback([&](const std::string& c, const auto& d) { code = c, devices = d; });
        EXPECT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    };
    list();
    ASSERT_TRUE(devices);
    // Looked up by id, so the test does not depend on the order of the list or on what else it
    // contains.
    auto it = std::find_if(devices->begin(), devices->end(), [&](const auto& d) { return d->idStr == authId; });
    ASSERT_NE(it, devices->end());
    EXPECT_EQ((*it)->verifyCouponRight, "1");
    EXPECT_EQ((*it)->orderRight, "0");
    EXPECT_EQ(sim->requestsTo("/lhmc/authDeviceList.action").back()["params"]["product"], "lhmc");

    (*it)->deviceName = "收银台";
    (*it)->orderRight = "1";
    code.reset();
    // The record edited above is sent back, and the list is then fetched anew, so the checks below
    // see what the store kept and not the local edit.
    m->motifyAuthorisedDevice(MCSendPermitForTesting::permit(), **it, [&](const std::string& c) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(code, "00");
    list();
    it = std::find_if(devices->begin(), devices->end(), [&](const auto& d) { return d->idStr == authId; });
    ASSERT_NE(it, devices->end());
    EXPECT_EQ((*it)->deviceName, "收银台");
    EXPECT_EQ((*it)->orderRight, "1");

    code.reset();
    m->removeAuthorisedDeviceByAuthId(MCSendPermitForTesting::permit(), authId, [&](const std::string& c) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(code, "00");
    list();
    // The vector was refilled after the removal, so this asks the store's current answer, not the
    // earlier copy.
    EXPECT_TRUE(std::none_of(devices->begin(), devices->end(), [&](const auto& d) { return d->idStr == authId; }));
}

TEST_F(DeviceAuthTest, ListRepliesMapIntoRecordsWithTheirDefaults) {
    // The check runs on the first record of the reply. It is left null where the list is expected
    // to be empty, since there would be no record to hand it.
    struct Case {
        const char* name;
        Json reply;
        std::size_t count;
        std::function<void(const MCAuthorizedDevice&)> check;
    };
    const std::vector<Case> cases = {
        {"no data", {{"returnCode", "00"}}, 0, nullptr},
        {"no id, no rights", {{"returnCode", "00"}, {"data", Json::array({{{"deviceName", "前台"}}})}}, 1,
         [](const MCAuthorizedDevice& d) {
             EXPECT_EQ(d.idStr, "");
             EXPECT_EQ(d.deviceModel, "");
             EXPECT_EQ(d.returnCouponRight, "0");
             EXPECT_EQ(d.verifyCouponRight, "0");
             EXPECT_EQ(d.orderRight, "0");
         }},
        {"numbers and nulls",
         {{"returnCode", "00"},
          {"data", Json::array({{{"id", 17}, {"orderRight", 1}, {"verifyCouponRight", nullptr}}})}}, 1,
         [](const MCAuthorizedDevice& d) {
             // Ids and rights are texts in the record whatever type the reply used: the number 17
             // becomes "17" and the number 1 becomes "1".
             EXPECT_EQ(d.idStr, "17");
             EXPECT_EQ(d.orderRight, "1");
             // An explicit null gives the same default as a key that is absent.
             EXPECT_EQ(d.verifyCouponRight, "0");
         }},
        {"other code", {{"returnCode", "07"}, {"data", "nonsense"}}, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass replaces the canned reply for this path, so the cases do not affect one
        // another.
        sim->overridePath("/lhmc/authDeviceList.action", {{"json", c.reply}});
        std::optional<std::string> code;
        std::optional<std::vector<std::shared_ptr<MCAuthorizedDevice>>> devices;
        MCBossAuthManager::sharedInstance()->getAllAuthorisedDevicesWithCallback(
            [&](const std::string& cd, const auto& d) { code = cd, devices = d; });
        ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
        EXPECT_EQ(*code, c.reply["returnCode"].get<std::string>());
        // The list is present though empty, even for a reply with another code whose data is no
        // list at all. An absent list is kept for transport failures, as the next test shows.
        ASSERT_TRUE(devices);
        ASSERT_EQ(devices->size(), c.count);
        if (c.check) c.check(*devices->front());
    }
}

TEST_F(DeviceAuthTest, TransportFailuresAndNoSession) {
    Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
    std::optional<std::string> code, name;
    // Starts as false, so the check below fails both when a list arrives and when the callback
    // never runs.
    bool listNil = false;
    MCBossAuthManager::sharedInstance()->getAuthDeviceInfoWithAuthId(
        std::string("A"), std::string("R"), [&](const std::string& c, const auto& n, const auto&) { code = c, name = n; });
    MCBossAuthManager::sharedInstance()->getAllAuthorisedDevicesWithCallback(
        [&](const std::string&, const auto& d) { listNil = !d; });
    testenv::runUntil([&] { return code.has_value(); });
    // Without a network the callbacks still run, with this code and with absent values in place of
    // data, so a caller that waits for its callback is not left hanging.
    EXPECT_EQ(code, "-501");
    EXPECT_FALSE(name);
    EXPECT_TRUE(listNil);

    // Signed out: nothing is sent and no block runs.
    Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
    MCAccount::invalid();
    // Cleared after signing out, so the check on sent requests sees only what the call below
    // causes.
    sim->clearRequests();
    bool called = false;
    // The null result is the caller's only sign that nothing was started, because the callback
    // stays silent. Code that waits for the callback alone would wait forever here.
    EXPECT_EQ(MCBossAuthManager::sharedInstance()->removeAuthorisedDeviceByAuthId(MCSendPermitForTesting::permit(), std::string("A"),
                                                                                   [&](const std::string&) { called = true; }),
              nullptr);
    // Lets all pending work run first, so that a late callback or request would be noticed by the
    // two checks below.
    testenv::runUntilIdle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(sim->requestsTo("/lhmc/cancelAuth.action").empty());
}

// ---- the authorisation screen -------------------------------------------------------------

TEST_F(DeviceAuthTest, GrantScreenLoadsTheDeviceAndSendsTheTrimmedName) {
    // The simulator has to know this id, otherwise the screen would find no device and the grant
    // could not be sent.
    const std::string authId = waitingDevice("ee01");
    auto grant = openGrant(authId, "ee01");
    EXPECT_EQ(grant->title(), std::optional<std::string>("鹭禾商家授权"));
    ASSERT_TRUE(testenv::runUntil([&] { return grant->curDevice() != nullptr; }));
    EXPECT_EQ(grant->deviceIndicate()->text(), "来自设备：" + MCAccountManager::deviceModelName());
    // All three rights start ticked, so a tap on a box clears it. The taps in the tests below
    // count on this.
    EXPECT_TRUE(grant->vetifyCouponBtn()->isSelected() && grant->returnCouponBtn()->isSelected() &&
                grant->orderBtn()->isSelected());
    testenv::advance(0.5);

    // All boxes cleared: nothing is sent.
    for (auto box : {grant->vetifyCouponBtn(), grant->returnCouponBtn(), grant->orderBtn()}) uitest::tap(*box);
    uitest::tap(*grant->authorSigninButton());
    ASSERT_TRUE(hudWithText("请至少授权一个功能"));
    EXPECT_EQ(hudWithText("请至少授权一个功能")->hideDelay, std::optional<double>(1.0));
    EXPECT_TRUE(sim->requestsTo("/lhmc/authConfirm.action").empty());
    // Longer than the one second message, so it is gone before the next taps.
    testenv::advance(1.5);

    // "返券" and "订单" with a name padded by blanks and a line break.
    uitest::tap(*grant->returnCouponBtn());
    uitest::tap(*grant->orderBtn());
    // Blanks, the line break and the tab are trimmed at both ends only; the blank between the two
    // words is part of the name and must survive.
    grant->deviceRenameTextField()->setText(" \n后厨 平板\t");
    uitest::tap(*grant->authorSigninButton());
    // The done screen appears only after the reply, so the wait is on the top of the stack rather
    // than on a fixed time.
    ASSERT_TRUE(testenv::runUntil([&] { return std::dynamic_pointer_cast<MCScanConfirmVC>(nav->topViewController()) != nullptr; }));
    const auto sent = sim->requestsTo("/lhmc/authConfirm.action").back()["params"];
    EXPECT_EQ(sent["deviceName"], "后厨 平板");
    // This box was cleared above and not ticked again, so its right is sent as "0" rather than
    // left out.
    EXPECT_EQ(sent["verifyCouponRight"], "0");
    EXPECT_EQ(sent["returnCouponRight"], "1");
    EXPECT_EQ(sent["orderRight"], "1");
    auto done = std::dynamic_pointer_cast<MCScanConfirmVC>(nav->topViewController());
    testenv::advance(0.4);
    EXPECT_EQ(done->authorDescripLabel_1->text(), "授权\"后厨 平板\"");
    EXPECT_EQ(done->authorDescripLabel_2->text(), "使用返券、订单功能");
    EXPECT_TRUE(done->navigationItem()->hidesBackButton());
    EXPECT_FALSE(nav->panGestireRecognizer()->isEnabled()) << "no swipe back while it shows";
    uitest::tap(*done->okButton);
    testenv::advance(0.4);
    // Both the grant screen and the done screen leave the stack in one step, so the user does not
    // land on a grant that was already made.
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "back to the home";
    // The swipe is a setting of the shared navigation controller, so it has to come back on or the
    // other screens would lose it.
    EXPECT_TRUE(nav->panGestireRecognizer()->isEnabled());
}

// Any one right alone is a grant: the device is authorised with that right
// only (an orders-only device is sent with 订单 and authorised, never told to
// grant at least one).
TEST_F(DeviceAuthTest, ADeviceWithOneRightAloneIsAuthorised) {
    struct Case {
        const char* right;
        const char* key;
        const char* said;
    };
    const Case cases[] = {{"验券", "verifyCouponRight", "使用验券功能"},
                          {"返券", "returnCouponRight", "使用返券功能"},
                          {"订单", "orderRight", "使用订单功能"}};
    // Gives each pass its own registration id, "ef00" to "ef02", so every grant is for a new
    // device.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        // The log would otherwise carry messages over from earlier passes into the check that no
        // warning was shown.
        ProgressHud::resetLogForTesting();
        const std::string regId = "ef0" + std::to_string(n++);
        const std::string authId = waitingDevice(regId);
        auto grant = openGrant(authId, regId);
        ASSERT_TRUE(testenv::runUntil([&] { return grant->curDevice() != nullptr; }));
        testenv::advance(0.5);
        const std::pair<const char*, UIButton*> boxes[] = {{"验券", grant->vetifyCouponBtn().get()},
                                                           {"返券", grant->returnCouponBtn().get()},
                                                           {"订单", grant->orderBtn().get()}};
        // The boxes start ticked, so tapping the other two leaves exactly the one under test.
        for (const auto& [right, box] : boxes)
            if (std::string(right) != c.right) uitest::tap(*box); // all but this one cleared
        uitest::tap(*grant->authorSigninButton());
        ASSERT_TRUE(testenv::runUntil(
            [&] { return std::dynamic_pointer_cast<MCScanConfirmVC>(nav->topViewController()) != nullptr; }));
        // Checked once the done screen is on top, when a warning raised by the tap would already
        // be in the log.
        EXPECT_FALSE(hudWithText("请至少授权一个功能"));
        const auto sent = sim->requestsTo("/lhmc/authConfirm.action").back()["params"];
        // Looks at all three keys, so a right sent under the wrong key, or one sent in addition,
        // fails as well.
        for (const char* key : {"verifyCouponRight", "returnCouponRight", "orderRight"})
            EXPECT_EQ(sent[key], std::string(key) == c.key ? "1" : "0") << key;
        auto done = std::dynamic_pointer_cast<MCScanConfirmVC>(nav->topViewController());
        testenv::advance(0.4);
        EXPECT_EQ(done->authorDescripLabel_2->text(), c.said);
    }
}

TEST_F(DeviceAuthTest, RefusedOrFailedConfirmSaysSoForASecondAndNeverShowsTheDoneScreen) {
    // One device and one screen serve all the cases: a failed confirm leaves the screen and its
    // device in place, so the user can simply confirm again.
    const std::string authId = waitingDevice("ee03");
    auto grant = openGrant(authId, "ee03");
    ASSERT_TRUE(testenv::runUntil([&] { return grant->curDevice() != nullptr; }));
    testenv::advance(0.5);
    struct Case {
        const char* name;
        Json confirmOverride;
        std::string said;
        double seconds;
    };
    // A reply that cannot be read may come after the grant was made: the
    // list of devices is asked, and holds none of this authorisation.
    const Case cases[] = {
        {"refused", {{"returnCode", "99"}, {"returnMsg", "授权失败"}}, "授权登录失败", 1.0},
        {"status 500", {{"status", 500}, {"returnCode", "00"}}, "授权登录失败", 1.0},
        {"not JSON", {{"body", "<html>"}, {"contentType", "text/html"}}, MCChangeOutcome::kNotFound,
         MCChangeOutcome::kMessageSeconds},
    };
    // In the second case the status is 500 while the body says "00". The failure text is expected,
    // so the status outweighs a success code in the body.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->overridePath("/lhmc/authConfirm.action", c.confirmOverride);
        // The simulator keeps the requests of earlier cases, so the count is compared with its
        // value just before the tap.
        const std::size_t before = sim->requestsTo("/lhmc/authConfirm.action").size();
        uitest::tap(*grant->authorSigninButton());
        ASSERT_TRUE(testenv::runUntil([&] { return uitest::lastHudText() == c.said; }))
            << ::testing::PrintToString(uitest::hudTexts());
        // Waits until the network is quiet before counting, so a confirm sent a second time on its
        // own would be seen. A grant changes the store and must go out once per tap.
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(sim->requestsTo("/lhmc/authConfirm.action").size(), before + 1);
        const auto hud = hudWithText(c.said);
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->hideDelay, std::optional<double>(c.seconds));
        // The bounds come from the log entry: for one second the message is still up at 0.99, and
        // the exact span is then read from the recorded times, not from how far the clock was
        // moved.
        testenv::advance(c.seconds - 0.01);
        EXPECT_FALSE(hud->hiddenAt) << "still shown just before its time is over";
        testenv::advance(0.5);
        ASSERT_TRUE(hud->hiddenAt && hud->hideRequestedAt);
        EXPECT_DOUBLE_EQ(*hud->hiddenAt - *hud->hideRequestedAt, c.seconds);
        EXPECT_EQ(nav->topViewController(), grant);
        // Searches the whole stack and not just its top, so a done screen lying underneath would
        // also be found.
        for (const auto& vc : nav->viewControllers())
            EXPECT_FALSE(std::dynamic_pointer_cast<MCScanConfirmVC>(vc)) << "the done screen never shows";
    }
}

TEST_F(DeviceAuthTest, GrantScreenWithoutDeviceInformation) {
    // This id was not obtained through waitingDevice, so the simulator has no device to describe
    // for it.
    auto grant = openGrant("nobody", "ff");
    ASSERT_TRUE(testenv::runUntil([&] { return hudWithText("获取设备信息失败") != nullptr; }));
    EXPECT_EQ(hudWithText("获取设备信息失败")->hideDelay, std::optional<double>(1.0));
    EXPECT_EQ(grant->deviceIndicate()->text(), "来自设备：未知");
    testenv::advance(1.5);
    // The boxes still tick, but confirming only asks for a new scan.
    uitest::tap(*grant->orderBtn());
    // The boxes work without a device: the first tap clears a box that started ticked.
    EXPECT_FALSE(grant->orderBtn()->isSelected());
    uitest::tap(*grant->authorSigninButton());
    EXPECT_TRUE(hudWithText("获取设备信息失败，请重新扫码..."));
    // Two rights are still ticked here, so it is the absent device, not an empty choice, that
    // holds the request back.
    EXPECT_TRUE(sim->requestsTo("/lhmc/authConfirm.action").empty());
}

TEST_F(DeviceAuthTest, DoneScreenLinesForEachGrant) {
    // The first case leaves the alias empty with all rights granted, and the line then names the
    // device "全功能终端". The cases with an alias show it as given.
    struct Case {
        bool verify, ret, order;
        const char* alias;
        const char* line1;   // nullptr: no lines
        const char* line2;
    };
    const std::vector<Case> cases = {
        {true, true, true, "", "授权\"全功能终端\"", "使用验券、返券、订单功能"},
        {false, true, true, "吧台", "授权\"吧台\"", "使用返券、订单功能"},
        {true, false, false, "A", "授权\"A\"", "使用验券功能"},
        {false, false, false, "A", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line2 ? c.line2 : "none");
        auto done = std::make_shared<MCScanConfirmVC>();
        done->isVetifyCoupon = c.verify;
        done->isReturnCoupon = c.ret;
        done->isOrder = c.order;
        done->deviceAlias = c.alias;
        // The rights and the alias are set first, because the view builds its two lines from them
        // when it is loaded.
        done->view();
        if (!c.line1) {
            // With no right granted the labels are not created at all, so code that uses them must
            // allow for null.
            EXPECT_FALSE(done->authorDescripLabel_1);
            EXPECT_FALSE(done->authorDescripLabel_2);
            continue;
        }
        EXPECT_EQ(done->authorDescripLabel_1->text(), c.line1);
        auto line2 = done->authorDescripLabel_2->attributedText();
        ASSERT_TRUE(line2);
        EXPECT_EQ(line2->string(), c.line2);
        // The list of functions is blue, the rest grey.
        const auto blue = UIColor::blueColor()->argb();
        // Line two reads "使用", the list, then "功能". Index 0 is in the opening words, index 2 is
        // the first character of the list, and the last index is in the closing word, so the three
        // checks cover each part once.
        EXPECT_NE(line2->attributesAtIndex(0).foregroundColor->argb(), blue);
        EXPECT_EQ(line2->attributesAtIndex(2).foregroundColor->argb(), blue);
        EXPECT_NE(line2->attributesAtIndex(line2->length() - 1).foregroundColor->argb(), blue);
    }
}

} // namespace
