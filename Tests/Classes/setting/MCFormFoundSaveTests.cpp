// A store form saved while the server holds the answer: the person stops
// waiting (不再等待, 未查到), goes back and opens the form afresh, which shows
// what the server still holds; the first save lands; the person changes one
// other field and saves. The check before that save finds the first one made:
// the form takes it into the field the person did not change, says
// 上次提交已保存 and sends the changed field on top of it, so the server ends
// with both, never with the value the fresh form opened on. One table for
// 企业资料, 营业时间 and the rolling ad; real screens in the program's
// sliding navigation controller.

#include "Classes/setting/MCAuthorManageVC.h"
#include "Classes/setting/MCadversiementVC.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Tests/Classes/setting/BossStoreFixture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

namespace form_found_save_tests {

constexpr const char* kProfileUpdate = "/web/companyInfo/update.action";
constexpr const char* kHoursUpdate = "/order/setBusinessTime.action";
constexpr const char* kAdUpdate = "/helpdesk/order/updateRollingAds.action";
constexpr const char* kUpdateAuth = "/lhmc/updateAuth.action";

class FormFoundSaveTest : public BossStoreTest {
protected:
    // The rolling ad is kept by the maker's service, here the simulator too.
    static void SetUpTestSuite() {
        BossStoreTest::SetUpTestSuite();
        setenv("MERCHANT_SERVICE_ROOT", (sim->baseUrl() + "/").c_str(), 1);
        BuildSettings::resetForTesting();
    }
    static void TearDownTestSuite() {
        unsetenv("MERCHANT_SERVICE_ROOT");
        BuildSettings::resetForTesting();
        BossStoreTest::TearDownTestSuite();
    }

    // A form as a person reaches and edits it; the screen is what `open` pushed.
    struct Form {
        const char* what;
        const char* updatePath;
        std::function<std::shared_ptr<UIViewController>(FormFoundSaveTest&)> open;
        // The first change (the one that lands late) and the later one, each
        // made and saved on the screen `open` gave.
        std::function<void(FormFoundSaveTest&, UIViewController&)> first, other;
        // What the form shows of the first change's field.
        std::function<std::string(FormFoundSaveTest&, UIViewController&)> firstShown;
        // The first field's value before, after the first change; the other
        // field's value after the later one, all as the server holds them.
        std::function<std::string()> serverFirst, serverOther;
        std::string before, late, changed;
        const char* success;
    };


    // ---- the three forms ----
    static Json storeSettings() { return sim->state("/stores/E1001"); }
    // The stored ad (none until the store first saves or reads one).
    static Json ad() {
        const Json state = sim->state();
        const Json::json_pointer at("/menuStores/E1001/rollingAds");
        return state.contains(at) && state[at].is_object() ? state[at] : Json::object();
    }

    std::shared_ptr<UIViewController> openProfile() {
        auto settings = openSettings();
        if (!settings) return nullptr;
        return openCompanyInfo(*settings);
    }
    std::shared_ptr<UIViewController> openAd() {
        nav->pushViewController(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCadversiementVC"), true);
        settle();
        return top<MCadversiementVC>();
    }
    // The hours row tapped, the wheels turned by so many hours, 确定.
    static void pickHours(MCSettingVC& vc, int openHours, int closeHours) {
        uitest::tap(row(vc, "营业时间"));
        testenv::advance(0.3);
        auto picker = vc.myDatePicker();
        if (openHours) picker->startTime->pickerView()->scrollComponentByRows(0, openHours);
        if (closeHours) picker->endTime->pickerView()->scrollComponentByRows(0, closeHours);
        uitest::tap(*picker->okButton);
        testenv::advance(0.3);
    }
    static void saveAd(MCadversiementVC& vc) {
        UIButton* button = uitest::barButton(*MC_REQUIRE(vc.navigationController()), false);
        ASSERT_TRUE(button);
        uitest::tap(*button);
    }

    // ---- 授权管理 ----
    std::shared_ptr<MCAuthorManageVC> openRights() {
        nav->pushViewController(std::make_shared<MCAuthorManageVC>(), true);
        settle();
        return top<MCAuthorManageVC>();
    }
    // 修改 on the device's row: its edit dialog.
    static MCAuthorModityAlert* dialogOf(MCAuthorManageVC& vc, const std::string& name) {
        auto table = vc.allAuthorizedDevicesTableView.lock();
        for (std::size_t i = 0; table && i < vc.allAuthorizedDevices().size(); ++i)
            if (vc.allAuthorizedDevices()[i]->deviceName == name) {
                auto cell = std::dynamic_pointer_cast<MCAuthorManageCell>(
                    table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(static_cast<NSInteger>(i), 0)));
                if (!cell) return nullptr;
                uitest::tap(*cell->modifyButton);
                testenv::advance(1);
                return vc.modityPopup()->alert();
            }
        return nullptr;
    }
    static std::shared_ptr<MCAuthorizedDevice> listed(MCAuthorManageVC& vc, const std::string& name) {
        for (const auto& d : vc.allAuthorizedDevices())
            if (d->deviceName == std::optional<std::string>(name)) return d;
        return nullptr;
    }
    static Json serverDevice(const std::string& id) {
        const Json state = sim->state();
        for (const auto& d : state.value("devices", Json::array()))
            if (d.value("id", d.value("deviceId", "")) == id) return d;
        return Json::object();
    }

    std::vector<Form> forms() {
        return {
            {"企业资料", kProfileUpdate, [](FormFoundSaveTest& t) { return t.openProfile(); },
             [](FormFoundSaveTest&, UIViewController& vc) {
                 auto& info = dynamic_cast<MCCompanyInfoVC&>(vc);
                 retype(info, 0, "鹭禾小馆2");
                 save(info);
             },
             [](FormFoundSaveTest&, UIViewController& vc) {
                 auto& info = dynamic_cast<MCCompanyInfoVC&>(vc);
                 retype(info, 2, "7700999");
                 save(info);
             },
             [](FormFoundSaveTest&, UIViewController& vc) { return dynamic_cast<MCCompanyInfoVC&>(vc).fields()[0]; },
             [] { return storeSettings()["companyInfo"].value("short_name", ""); },
             [] { return storeSettings()["companyInfo"].value("tel", ""); }, "", "鹭禾小馆2", "7700999",
             "保存企业信息成功"},
            {"营业时间", kHoursUpdate, [](FormFoundSaveTest& t) { return t.openSettings(); },
             [](FormFoundSaveTest&, UIViewController& vc) { pickHours(dynamic_cast<MCSettingVC&>(vc), 1, 0); },
             [](FormFoundSaveTest&, UIViewController& vc) { pickHours(dynamic_cast<MCSettingVC&>(vc), 0, 1); },
             [](FormFoundSaveTest&, UIViewController& vc) {
                 return hoursRow(dynamic_cast<MCSettingVC&>(vc)).substr(0, 5);
             },
             [] { return serverBusinessTime().value("openTime", ""); },
             [] { return serverBusinessTime().value("closeTime", ""); }, "09:00", "10:00", "23:00", nullptr},
            {"走字广告", kAdUpdate, [](FormFoundSaveTest& t) { return t.openAd(); },
             [](FormFoundSaveTest&, UIViewController& vc) {
                 auto& screen = dynamic_cast<MCadversiementVC&>(vc);
                 auto text = MC_REQUIRE(screen.detailstTextView.lock());
                 text->setSelectedRange(NSRange{UTF16::length(text->text()), 0}); // typed at the end
                 uitest::typeText(*text, "，今日特价");
                 saveAd(screen);
             },
             [](FormFoundSaveTest&, UIViewController& vc) {
                 auto& screen = dynamic_cast<MCadversiementVC&>(vc);
                 uitest::tap(*MC_REQUIRE(screen.SwitchBtn.lock()));
                 saveAd(screen);
             },
             [](FormFoundSaveTest&, UIViewController& vc) {
                 return MC_REQUIRE(dynamic_cast<MCadversiementVC&>(vc).detailstTextView.lock())->text();
             },
             [] { return ad().value("adsContent", ""); }, [] { return ad().value("adsStatus", ""); },
             "本店新推双人闽南套餐，欢迎品尝", "本店新推双人闽南套餐，欢迎品尝，今日特价", "0",
             "保存成功"},
        };
    }
};

// Opened afresh before the first save lands, one other field changed and
// saved: the late value kept, the changed field sent, one request each.
TEST_F(FormFoundSaveTest, AFormOpenedAfreshKeepsALateSaveInTheFieldsThePersonLeft) {
    for (Form f : forms()) {
        SCOPED_TRACE(f.what);
        sim->reset();
        ASSERT_NO_FATAL_FAILURE(signIn());
        showHome();
        ProgressHud::resetLogForTesting();
        if (f.before.empty()) f.before = f.serverFirst();

        auto first = f.open(*this);
        ASSERT_TRUE(first);
        sim->clearRequests();
        sim->overridePath(f.updatePath, {{"delayMs", 600000}, {"times", 1}});
        f.first(*this, *first);
        ASSERT_NO_FATAL_FAILURE(stopWaitingForHeld(f.updatePath));
        while (nav->viewControllers().size() > 1) back();
        first.reset();

        auto again = f.open(*this);
        ASSERT_TRUE(again);
        ASSERT_EQ(f.firstShown(*this, *again), f.before) << "opened while the server still held the first save";
        sim->release(); // the first save lands now
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(f.serverFirst(), f.late);
        const std::string otherBefore = f.serverOther();
        ASSERT_NE(otherBefore, f.changed);

        f.other(*this, *again);
        settle(); // the check before the send finds the first save
        testenv::advance(MCChangeOutcome::kMessageSeconds);
        settle();
        testenv::advance(3);

        EXPECT_EQ(f.serverFirst(), f.late) << "the late value kept";
        EXPECT_EQ(f.serverOther(), f.changed) << "the changed field sent";
        EXPECT_EQ(sim->requestsTo(f.updatePath).size(), 2u) << "one request each";
        EXPECT_GT(saidStarting(MCChangeOutcome::kEarlierSaved), 0) << "the first save is said to have landed";
        if (f.success) {
            EXPECT_EQ(said(f.success), 1);
        }
        if (auto shown = std::dynamic_pointer_cast<MCadversiementVC>(again)) {
            EXPECT_EQ(shown->detailstTextView.lock()->text(), f.late) << "the form shows the late text";
            EXPECT_FALSE(shown->SwitchBtn.lock()->isOn());
        }
        again.reset();
    }
}

// 授权管理: 后厨平板 given 验券, held, 不再等待, back; 授权管理 opened afresh
// (the list still shows it without 验券); the change lands; 修改 on the
// same device, only its name changed, 确定. The change belongs to the
// device: the check before the send finds the earlier one made, the dialog
// takes 验券 into the box the person left, and the new name goes with it.
TEST_F(FormFoundSaveTest, StaffRightsOpenedAfreshKeepAChangeOfTheDeviceFoundLate) {
    auto first = openRights();
    ASSERT_TRUE(first);
    const std::string id = MC_REQUIRE(listed(*first, "后厨平板"))->idStr.value_or("");
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(serverDevice(id).value("verifyCouponRight", ""), "0");
    auto* card = dialogOf(*first, "后厨平板");
    ASSERT_TRUE(card);
    uitest::tap(*card->btn0.lock()); // 验券 granted
    sim->clearRequests();
    sim->overridePath(kUpdateAuth, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*card->submitButton.lock());
    ASSERT_NO_FATAL_FAILURE(stopWaitingForHeld(kUpdateAuth));
    NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
    testenv::advance(0.5);
    back();
    ASSERT_EQ(nav->topViewController(), home);
    first.reset();

    auto again = openRights();
    ASSERT_TRUE(again);
    card = dialogOf(*again, "后厨平板");
    ASSERT_TRUE(card);
    ASSERT_FALSE(card->btn0.lock()->isSelected()) << "opened while the server still held the change";
    sim->release(); // the change lands now
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(serverDevice(id).value("verifyCouponRight", ""), "1");

    auto field = card->textField.lock();
    uitest::deleteBackward(*field, static_cast<int>(field->text().size()) + 1);
    uitest::typeText(*field, "后厨平板二");
    uitest::tap(*card->submitButton.lock());
    settle(); // the check before the send finds the earlier change
    testenv::advance(MCChangeOutcome::kMessageSeconds);
    settle();
    testenv::advance(3);

    const Json device = serverDevice(id);
    EXPECT_EQ(device.value("verifyCouponRight", ""), "1") << "the late right kept";
    EXPECT_EQ(device.value("deviceName", ""), "后厨平板二") << "the changed name sent";
    EXPECT_EQ(sim->requestsTo(kUpdateAuth).size(), 2u) << "one request each";
    EXPECT_GT(saidStarting(MCChangeOutcome::kEarlierSaved), 0);
    EXPECT_EQ(said("修改失败"), 0);
    NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
}

// The same on one 授权管理: 后厨平板 given 验券, held, 不再等待, the dialog
// closed; the change lands; the dialog opened again on the same screen (its
// row still as the list was read, without 验券), 返券 ticked, 确定. The
// reopened dialog takes the finding of the check before its send as a
// dialog on a screen opened afresh does: 验券 stays granted, 返券 goes with
// it. The list's record is not changed before the server answers.
TEST_F(FormFoundSaveTest, StaffRightsReopenedOnTheSameScreenKeepAChangeOfTheDeviceFoundLate) {
    auto vc = openRights();
    ASSERT_TRUE(vc);
    auto kitchen = MC_REQUIRE(listed(*vc, "后厨平板"));
    const std::string id = kitchen->idStr.value_or("");
    ASSERT_EQ(serverDevice(id).value("verifyCouponRight", ""), "0");
    ASSERT_EQ(serverDevice(id).value("returnCouponRight", ""), "0");
    auto* card = dialogOf(*vc, "后厨平板");
    ASSERT_TRUE(card);
    uitest::tap(*card->btn0.lock()); // 验券 granted
    sim->clearRequests();
    sim->overridePath(kUpdateAuth, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*card->submitButton.lock());
    ASSERT_TRUE(testenv::runUntil([&] { return sim->held() == 1; }));
    EXPECT_EQ(kitchen->verifyCouponRight.value_or(""), "0") << "the list's record waits for the server";
    ASSERT_NO_FATAL_FAILURE(stopWaitingForHeld(kUpdateAuth));
    auto popup = vc->modityPopup();
    ASSERT_TRUE(popup->isShow()) << "not found: the dialog keeps what was typed";
    uitest::tapAt(*popup, CGPointMake(20, 40)); // the dimmed area beside the dialog
    testenv::advance(1);
    ASSERT_FALSE(popup->isShow());
    sim->release(); // the change lands now
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(serverDevice(id).value("verifyCouponRight", ""), "1");

    card = dialogOf(*vc, "后厨平板");
    ASSERT_TRUE(card);
    ASSERT_FALSE(card->btn0.lock()->isSelected()) << "opened on the list as read before the change landed";
    uitest::tap(*card->btn1.lock()); // 返券 granted
    uitest::tap(*card->submitButton.lock());
    settle(); // the check before the send finds the earlier change
    testenv::advance(MCChangeOutcome::kMessageSeconds);
    settle();
    testenv::advance(3);

    const Json device = serverDevice(id);
    EXPECT_EQ(device.value("verifyCouponRight", ""), "1") << "the late right kept";
    EXPECT_EQ(device.value("returnCouponRight", ""), "1") << "the changed right sent";
    EXPECT_EQ(sim->requestsTo(kUpdateAuth).size(), 2u) << "one request each";
    EXPECT_EQ(said(MCChangeOutcome::kEarlierSaved + "\n正在修改，请稍候..."), 1);
    EXPECT_EQ(said("修改成功"), 1);
    EXPECT_EQ(said("修改失败"), 0);
    NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
}

// One field of 后厨平板 changed, held, 不再等待, the dialog closed; the change
// lands; the dialog opened again on the same screen (on the list as read
// before it landed) and another field changed, 确定. Whichever field landed
// late (the name or a right) stays as found, and the corrected one goes
// with it: nothing found is sent back as it was before.
struct LateDeviceChange {
    const char* name;
    std::function<void(MCAuthorModityAlert&)> late;
    std::function<void(MCAuthorModityAlert&)> correction;
    // deviceName, verifyCouponRight, returnCouponRight, orderRight after both.
    std::array<const char*, 4> expected;
};

void renameTo(MCAuthorModityAlert& card, const std::string& name) {
    auto field = card.textField.lock();
    uitest::deleteBackward(*field, static_cast<int>(field->text().size()) + 1);
    uitest::typeText(*field, name);
}

const std::vector<LateDeviceChange>& lateDeviceChanges() {
    static const std::vector<LateDeviceChange> cases = {
        {"NameLateThenRefund", [](MCAuthorModityAlert& c) { renameTo(c, "后厨平板甲"); },
         [](MCAuthorModityAlert& c) { uitest::tap(*c.btn1.lock()); }, {"后厨平板甲", "0", "1", "1"}},
        {"RefundLateThenName", [](MCAuthorModityAlert& c) { uitest::tap(*c.btn1.lock()); },
         [](MCAuthorModityAlert& c) { renameTo(c, "后厨平板乙"); }, {"后厨平板乙", "0", "1", "1"}},
        {"OrdersLateThenVerify", [](MCAuthorModityAlert& c) { uitest::tap(*c.btn2.lock()); },
         [](MCAuthorModityAlert& c) { uitest::tap(*c.btn0.lock()); }, {"后厨平板", "1", "0", "0"}},
    };
    return cases;
}

class LateDeviceChangeTest : public FormFoundSaveTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LateDeviceChangeTest, TheCorrectionOnTheSameScreenKeepsTheFieldFoundLate) {
    const LateDeviceChange& c = lateDeviceChanges()[GetParam()];
    auto vc = openRights();
    ASSERT_TRUE(vc);
    const std::string id = MC_REQUIRE(listed(*vc, "后厨平板"))->idStr.value_or("");
    const Json was = serverDevice(id);
    ASSERT_EQ(was.value("deviceName", ""), "后厨平板");
    auto* card = dialogOf(*vc, "后厨平板");
    ASSERT_TRUE(card);
    c.late(*card);
    sim->clearRequests();
    sim->overridePath(kUpdateAuth, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*card->submitButton.lock());
    ASSERT_NO_FATAL_FAILURE(stopWaitingForHeld(kUpdateAuth));
    auto popup = vc->modityPopup();
    ASSERT_TRUE(popup->isShow());
    uitest::tapAt(*popup, CGPointMake(20, 40)); // the dimmed area beside the dialog
    testenv::advance(1);
    ASSERT_FALSE(popup->isShow());
    sim->release(); // the change lands now
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_NE(serverDevice(id), was) << "landed";

    card = dialogOf(*vc, "后厨平板");
    ASSERT_TRUE(card) << "the list as read before the change landed";
    c.correction(*card);
    uitest::tap(*card->submitButton.lock());
    settle(); // the check before the send finds the earlier change
    testenv::advance(MCChangeOutcome::kMessageSeconds);
    settle();
    testenv::advance(3);

    const Json device = serverDevice(id);
    const char* fields[] = {"deviceName", "verifyCouponRight", "returnCouponRight", "orderRight"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(device.value(fields[i], ""), c.expected[i]) << fields[i];
    EXPECT_EQ(sim->requestsTo(kUpdateAuth).size(), 2u) << "one request each";
    EXPECT_EQ(said("修改成功"), 1);
    EXPECT_EQ(said("修改失败"), 0);
    NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
}

INSTANTIATE_TEST_SUITE_P(Fields, LateDeviceChangeTest, ::testing::Range<std::size_t>(0, lateDeviceChanges().size()),
                         [](const auto& info) { return std::string(lateDeviceChanges()[info.param].name); });

} // namespace form_found_save_tests
