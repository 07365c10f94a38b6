// A 企业资料 save whose answer the program never got outlives the program:
// killed while the server holds the save, started again, the profile opened
// (the server still holds the old name), the telephone changed, the held
// save landing, 保存. The check before the send finds the earlier save made,
// says 上次提交已保存, and the send carries the landed name with the new
// telephone, so the server keeps both. The start itself names on its card,
// until read, that the save was not found and may still arrive; a save made
// while the program was down is named there too and reaches the account, and
// nothing is sent.

#include "Tests/Classes/core/ProgramRestart.h"
#include "Tests/Classes/setting/BossStoreFixture.h"

#include "Classes/core/MCKeptCreations.h"
#include "Tests/support/FoundCard.h"

#include <algorithm>

namespace company_info_kept_tests {

constexpr const char* kProfileUpdate = "/web/companyInfo/update.action";
const MCRecordKey kRecord = MCRecordKey::storeProfile();

class CompanyInfoKeptTest : public BossStoreTest {
protected:
    static Json profile() { return sim->state("/stores/E1001/companyInfo"); }
    // The program's own window and navigation after a start.
    void useProgramsWindow() {
        auto delegate = UIApplication::sharedApplication().delegate();
        ASSERT_TRUE(delegate && delegate->window);
        window = delegate->window;
        nav = std::dynamic_pointer_cast<KQNavigationController>(window->rootViewController());
        ASSERT_TRUE(nav) << "the boss's root";
        home = std::dynamic_pointer_cast<MCBossIndexVC>(nav->viewControllers().at(0));
        ASSERT_TRUE(home);
    }

    // 企业资料's name changed and saved, the server holding the save; the
    // program killed.
    void saveHeldThenKill(const std::string& newName) {
        {
            auto settings = openSettings();
            ASSERT_TRUE(settings);
            auto info = openCompanyInfo(*settings);
            ASSERT_TRUE(info);
            retype(*info, 0, newName);
            sim->overridePath(kProfileUpdate, {{"delayMs", 600000}, {"times", 1}});
            save(*info);
            ASSERT_TRUE(testenv::runUntil([] { return sim->held() == 1; })) << "the server holds the save";
            EXPECT_TRUE(MCKeptCreations::kept(kRecord)) << "kept before the request went";
        }
        home.reset();
        nav.reset();
        ProgramRestart::kill(window.get());
        window.reset();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    }

    ProgramRestart program{*sim};
};

TEST_F(CompanyInfoKeptTest, ASaveMadeWhileTheProgramWasDownIsNamedAtTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(saveHeldThenKill("鹭禾小馆2"));
    sim->release(); // nobody hears the answer
    ASSERT_TRUE(testenv::runUntil([] { return profile().value("short_name", "") == "鹭禾小馆2"; }));
    sim->clearRequests();
    ProgressHud::resetLogForTesting();

    ASSERT_NO_FATAL_FAILURE(program.start());
    EXPECT_TRUE(foundcard::staysUntilRead("上次提交的企业资料已保存"));
    EXPECT_FALSE(MCKeptCreations::kept(kRecord)) << "found once";
    EXPECT_EQ(MCAccount::currentAccount()->entShortName.value_or(""), "鹭禾小馆2") << "the boss home shows the saved name";
    EXPECT_TRUE(sim->requestsTo(kProfileUpdate).empty()) << "nothing sent again";
}

TEST_F(CompanyInfoKeptTest, ASaveLeftUnknownByTheProgramsEndIsCheckedBeforeTheNextSave) {
    const std::string name = profile().value("short_name", "");
    const std::string tel = profile().value("tel", "");
    ASSERT_NE(name, "鹭禾小馆2");
    ASSERT_NE(tel, "7700999");

    ASSERT_NO_FATAL_FAILURE(saveHeldThenKill("鹭禾小馆2"));
    sim->clearRequests();
    ProgressHud::resetLogForTesting();

    ASSERT_NO_FATAL_FAILURE(program.start());
    EXPECT_EQ(profile().value("short_name", ""), name) << "still held";
    EXPECT_TRUE(foundcard::staysUntilRead("上次提交的企业资料未查到，上次请求可能仍会到达"))
        << "the start checks it and names it until read";
    ASSERT_NO_FATAL_FAILURE(useProgramsWindow());

    auto settings = openSettings();
    ASSERT_TRUE(settings);
    auto info = openCompanyInfo(*settings);
    ASSERT_TRUE(info);
    ASSERT_EQ(info->fields()[0], name) << "opened on the profile the server holds";
    retype(*info, 2, "7700999");
    sim->release(); // the first save lands now
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(profile().value("short_name", ""), "鹭禾小馆2");

    save(*info);
    settle(); // the check before the send finds the earlier save
    testenv::advance(MCChangeOutcome::kMessageSeconds);
    settle();
    testenv::advance(3);

    EXPECT_EQ(profile().value("short_name", ""), "鹭禾小馆2") << "the landed name kept";
    EXPECT_EQ(profile().value("tel", ""), "7700999") << "the changed telephone sent";
    ASSERT_EQ(sim->requestsTo(kProfileUpdate).size(), 1u) << "the correction alone";
    EXPECT_EQ(sim->requestsTo(kProfileUpdate)[0]["params"].value("info.short_name", ""), "鹭禾小馆2");
    EXPECT_EQ(said(MCChangeOutcome::kEarlierSaved + "\n正在保存企业信息，请稍候..."), 1) << "what landed is said while the correction is sent";
    EXPECT_EQ(said("保存企业信息成功"), 1);
    EXPECT_FALSE(MCKeptCreations::kept(kRecord)) << "forgotten once answered";
    info.reset();
    settings.reset();
}

} // namespace company_info_kept_tests
