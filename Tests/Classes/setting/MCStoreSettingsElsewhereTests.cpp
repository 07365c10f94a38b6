// A store setting saved while the server holds the answer: the person stops
// waiting (不再等待, 未查到), goes back, and opens the screen again from
// 店铺管理 or the boss home; the server makes the save late. The save belongs
// to the store's record, not to the screen that sent it: the screen opened
// again finds the late save (when it shows, or before its own save), shows
// the success without sending it again, and a different value is sent after
// saying the earlier one went through. Real screens in the program's sliding
// navigation controller.

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/setting/BossStoreFixture.h"

#include <algorithm>
#include <optional>

namespace store_settings_elsewhere_tests {

constexpr const char* kSettingsElsewhereProfileQuery = "/web/companyInfo/query.action";
constexpr const char* kSettingsElsewhereProfileUpdate = "/web/companyInfo/update.action";
constexpr const char* kSettingsElsewhereHours = "/order/setBusinessTime.action";

class StoreSettingsElsewhereTest : public BossStoreTest {
protected:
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

    // The held save reaches the server now.
    static void releaseHeld() {
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    }

    static std::string serverHours() {
        const Json hours = serverBusinessTime();
        return hours.value("openTime", "") + "-" + hours.value("closeTime", "");
    }
};

// 企业资料: the name 鹭禾新馆 saved and held, 不再等待, back to 店铺管理; the
// server saves it before 企业资料 opens again (which finds it as it shows),
// or while it shows again (its 保存 checks first: the same name is the
// success and nothing is sent; another name says the earlier save went
// through and saves the new one).
TEST_F(StoreSettingsElsewhereTest, AProfileSaveLeftAfterAStoppedWaitIsFoundByTheProfileOpenedAgain) {
    struct Case {
        const char* what;
        bool releasedBeforeOpening;
        std::optional<std::string> saved; // the name saved from the screen opened again
    };
    const Case cases[] = {
        {"saved late before it opens again", true, std::nullopt},
        {"saved late while it shows again, the same name saved", false, "鹭禾新馆"},
        {"saved late while it shows again, another name saved", false, "鹭禾三馆"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        const std::string before = storeName();
        auto settings = openSettings();
        ASSERT_TRUE(settings);
        auto info = openCompanyInfo(*settings);
        ASSERT_TRUE(info);
        retype(*info, 0, "鹭禾新馆");
        sim->clearRequests();
        sim->overridePath(kSettingsElsewhereProfileUpdate, {{"delayMs", 600000}, {"times", 1}});
        save(*info);
        ASSERT_NO_FATAL_FAILURE(stopWaitingForHeld(kSettingsElsewhereProfileUpdate));
        back();
        ASSERT_EQ(top<MCSettingVC>(), settings);
        info.reset();
        ASSERT_EQ(storeName(), before) << "the server still holds the save";

        if (c.releasedBeforeOpening) {
            ASSERT_NO_FATAL_FAILURE(releaseHeld());
        }
        auto again = openCompanyInfo(*settings);
        ASSERT_TRUE(again);
        if (!c.saved) {
            EXPECT_EQ(said("保存企业信息成功"), 1) << "the finding reaches the profile opened again";
            EXPECT_EQ(again->fields()[0], "鹭禾新馆");
            EXPECT_EQ(top<MCCompanyInfoVC>(), again);
            EXPECT_EQ(sim->requestsTo(kSettingsElsewhereProfileUpdate).size(), 1u) << "nothing sent again";
            back();
            EXPECT_EQ(settings->headerBtn.lock()->currentTitle().value_or(""), "鹭禾新馆");
            back();
            continue;
        }
        ASSERT_EQ(again->fields()[0], before) << "opened while the server still held the save";
        EXPECT_EQ(said("保存企业信息成功"), 0);
        ASSERT_NO_FATAL_FAILURE(releaseHeld());
        ASSERT_EQ(storeName(), "鹭禾新馆");

        retype(*again, 0, *c.saved);
        save(*again);
        settle(); // the check before the send: a different name first says the earlier save went through
        testenv::advance(MCChangeOutcome::kMessageSeconds);
        settle();
        testenv::advance(3);
        const bool same = *c.saved == "鹭禾新馆";
        EXPECT_EQ(said("保存企业信息成功"), 1);
        EXPECT_EQ(said("保存企业信息失败"), 0);
        EXPECT_EQ(top<MCSettingVC>(), settings) << "back, as after a save";
        EXPECT_EQ(sim->requestsTo(kSettingsElsewhereProfileUpdate).size(), same ? 1u : 2u);
        EXPECT_EQ(saidStarting(MCChangeOutcome::kEarlierSaved) > 0, !same)
            << "a different name says the earlier save went through";
        EXPECT_EQ(storeName(), *c.saved);
        EXPECT_EQ(MCAccount::currentAccount()->entShortName, std::optional<std::string>(*c.saved));
        EXPECT_EQ(settings->headerBtn.lock()->currentTitle().value_or(""), *c.saved);
        EXPECT_GE(sim->requestsTo(kSettingsElsewhereProfileQuery).size(), 2u);
        back();
    }
}

// 营业时间: 22:00-02:00 chosen on 店铺管理 and held, 不再等待, back to the home;
// 店铺管理 opened again while the server still holds it (its row reads the
// server's 09:00-22:00), the server saves it, and the hours row tapped: the
// wheels offer the hours not confirmed, not the row's. The same hours are
// the success, nothing sent; other hours say the earlier ones went through
// and are saved.
TEST_F(StoreSettingsElsewhereTest, HoursLeftAfterAStoppedWaitAreFoundByStoreManagementOpenedAgain) {
    struct Case {
        const char* what;
        int openHours; // the opening wheel turned on the screen opened again
        std::string saved;
    };
    const Case cases[] = {
        {"the same hours", 0, "22:00-02:00"},
        {"the opening hour corrected", 1, "23:00-02:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions());
        ProgressHud::resetLogForTesting();
        auto settings = openSettings();
        ASSERT_TRUE(settings);
        ASSERT_EQ(serverHours(), "09:00-22:00");
        sim->clearRequests();
        sim->overridePath(kSettingsElsewhereHours, {{"delayMs", 600000}, {"times", 1}});
        pickHours(*settings, 13, -20);
        ASSERT_NO_FATAL_FAILURE(stopWaitingForHeld(kSettingsElsewhereHours));
        back();
        ASSERT_EQ(nav->topViewController(), home);
        settings.reset();

        auto again = openSettings();
        ASSERT_TRUE(again);
        ASSERT_EQ(hoursRow(*again), "09:00-22:00") << "opened while the server still held the save";
        ASSERT_NO_FATAL_FAILURE(releaseHeld());
        ASSERT_EQ(serverHours(), "22:00-02:00");

        pickHours(*again, c.openHours, 0);
        settle(); // the check before the send: other hours first say the earlier save went through
        testenv::advance(MCChangeOutcome::kMessageSeconds);
        settle();
        testenv::advance(3);
        const bool same = c.openHours == 0;
        EXPECT_EQ(serverHours(), c.saved);
        EXPECT_EQ(hoursRow(*again), c.saved);
        const auto account = MCAccount::currentAccount();
        EXPECT_EQ(account->businessOpenTime.value_or("") + "-" + account->businessCloseTime.value_or(""), c.saved);
        EXPECT_EQ(sim->requestsTo(kSettingsElsewhereHours).size(), same ? 1u : 2u);
        EXPECT_EQ(saidStarting(MCChangeOutcome::kEarlierSaved) > 0, !same)
            << "other hours say the earlier ones went through";
        EXPECT_EQ(said("保存信息失败"), 0);
        back();
    }
}

// Each setting of 店铺管理 keeps its own outcome: after the desk switch's save
// is held and given up (不再等待, 未查到, the server still holding it), the
// hours are saved at once, with no check of the desk switch before them; and
// the other way round. The earlier save is still checked by its own next
// save.
TEST_F(StoreSettingsElsewhereTest, ASaveOfOneSettingIsSentAtOnceAfterAnotherSettingsLostSave) {
    constexpr const char* kDesk = "/order/setDeskSwitchStatus.action";
    struct Case {
        const char* what;
        const char* lostPath;
        const char* nextPath;
    };
    const Case cases[] = {
        {"the hours after the desk switch", kDesk, kSettingsElsewhereHours},
        {"the desk switch after the hours", kSettingsElsewhereHours, kDesk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions());
        ProgressHud::resetLogForTesting();
        auto settings = openSettings();
        ASSERT_TRUE(settings);
        sim->clearRequests();
        auto change = [&](const char* path) {
            if (std::string(path) == kDesk)
                uitest::tap(*row(*settings, "区分桌位").swithView());
            else
                pickHours(*settings, 13, -20);
        };
        sim->overridePath(c.lostPath, {{"delayMs", 600000}, {"times", 1}});
        change(c.lostPath);
        ASSERT_NO_FATAL_FAILURE(stopWaitingForHeld(c.lostPath));
        const int checksBefore = said(MCChangeOutcome::kChecking);

        change(c.nextPath);
        ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(c.nextPath).empty(); }));
        EXPECT_EQ(said(MCChangeOutcome::kChecking), checksBefore) << "the other setting's save was checked first";
        settle();
        testenv::advance(3);
        EXPECT_EQ(sim->requestsTo(c.nextPath).size(), 1u);
        EXPECT_EQ(said(MCChangeOutcome::kEarlierSaved), 0);

        // The lost one is still its own: released, its next save checks it.
        ASSERT_NO_FATAL_FAILURE(releaseHeld());
        ProgressHud::resetLogForTesting();
        change(c.lostPath);
        settle();
        testenv::advance(MCChangeOutcome::kMessageSeconds);
        settle();
        testenv::advance(3);
        EXPECT_GE(said(MCChangeOutcome::kChecking), 1) << "the lost save was not checked by its own next save";
        back();
    }
}

} // namespace store_settings_elsewhere_tests
