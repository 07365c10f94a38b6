/*
 * Lets request tests run against a local store simulator and start from a signed-in account when
 * they need one. The simulator's address goes into the environment before the build settings are
 * reset, and each test then begins with an emptied simulator and reset singletons. Sign-in takes
 * two steps, SMS verification and then boss login, each waited for on the test's loop, with the
 * stored account carrying the token from the first to the second. The other helpers work on the
 * session this leaves.
 */
#pragma once
// A test fixture for the core's requests: one store simulator per suite, the
// web host pointed at it, and every singleton and the cookie storage fresh for
// each test.

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCBossSiginParam.h"
#include "Classes/core/MCSigninValidParma.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/setting/MCCompanyInfo.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSHTTPCookieStorage.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/support/StoreSim.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include "Tests/support/SendPermitForTesting.h"

class CoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sim = std::make_unique<StoreSim>();
        // The address is known only once the simulator exists, and the settings are reset after it
        // is set, so whatever they read from then on points at this suite's simulator.
        setenv("MERCHANT_WEB_HOST", sim->baseUrl().c_str(), 1);
        BuildSettings::resetForTesting();
    }
    static void TearDownTestSuite() {
        sim.reset();
        unsetenv("MERCHANT_WEB_HOST");
        BuildSettings::resetForTesting();
    }

    void SetUp() override {
        sim->reset();
        NSHTTPCookieStorage::sharedHTTPCookieStorage().removeAllCookies();
        MCHttpUtil::resetForTesting();
        MCAccountManager::resetForTesting();
        MCRemotePushNotificationManager::resetForTesting();
        MCPrintManager::resetForTesting();
        signouts = 0;
        if (signoutToken) NSNotificationCenter::defaultCenter().removeObserver(signoutToken);
        signoutToken = NSNotificationCenter::defaultCenter().addObserverForName(
            kMCSignOutNotification, nullptr, [this](const NSNotification&) { ++signouts; });
    }

    // SMS verification and login to one store through the manager; true when
    // both answered "00".
    bool signInBoss(const std::string& phone, const std::string& smsCode, const std::string& entId) {
        MCSigninValidParma valid;
        valid.phone = phone;
        valid.code = smsCode;
        valid.action = "1";
        std::optional<std::string> verifyCode;
        MCAccountManager::sharedInstance()->signinValid(
            MCSendPermitForTesting::permit(), valid, [&](const std::string& code, const auto&) { verifyCode = code; });
        // The wait gives up in the end, so two failures are possible: "nothing" in the message
        // means no answer came, a code means the server refused.
        if (!testenv::runUntil([&] { return verifyCode.has_value(); }) || verifyCode != "00") {
            ADD_FAILURE() << "SMS verification answered " << verifyCode.value_or("nothing");
            return false;
        }
        auto account = MCAccount::currentAccount();
        MCBossSiginParam login;
        login.phone = phone;
        login.entId = entId;
        // Verification has stored this token on the account; the login has to send the same one.
        login.tokenId = account->token;
        std::optional<std::string> loginCode;
        MCAccountManager::sharedInstance()->bossDoSiginWithParam(MCSendPermitForTesting::permit(), login, [&](const std::string& code) { loginCode = code; });
        if (!testenv::runUntil([&] { return loginCode.has_value(); }) || loginCode != "00") {
            ADD_FAILURE() << "boss login answered " << loginCode.value_or("nothing");
            return false;
        }
        // What the sign-in screen stores after "00".
        account = MCAccount::currentAccount();
        // The account was fetched again after the login, so this save keeps the session the login
        // stored.
        account->adminNo = phone;
        account->entId = entId;
        account->save();
        return true;
    }

    bool signInOneStoreBoss() {
        return signInBoss(StoreSim::kOneStoreBossPhone, StoreSim::kOneStoreBossSmsCode, "E1001");
    }

    // The store's functions stored on the account as the sign-in does, with
    // `adjust` applied before the account is saved; true once stored.
    bool loadStoreFunctions(const std::function<void(MCAccount&)>& adjust = {}) {
        bool done = false;
        MCAccountManager::sharedInstance()->getCompanyInfoWithCallback(
            [&](const std::string&, const std::shared_ptr<MCCompanyInfo>& info) {
                auto account = MCAccount::currentAccount();
                // An answer without a record stores no list at all and still counts as done, so
                // true means the callback ran, not that there are functions.
                account->companyFunctionsRight = info ? info->functions : std::nullopt;
                if (adjust) adjust(*account);
                account->save();
                done = true;
            });
        return testenv::runUntil([&] { return done; });
    }

    // The live session ids the simulator holds.
    std::vector<std::string> liveSessions() const {
        std::vector<std::string> out;
        // Expired sessions stay in the simulator's list with a flag, so they are skipped here.
        for (const auto& s : sim->sessions())
            if (!s["expired"].get<bool>()) out.push_back(s["id"]);
        return out;
    }

    // Static because the suite's set-up runs before there is a fixture object; tests of one suite
    // share it.
    static std::unique_ptr<StoreSim> sim;
    // Sign-out notifications seen since SetUp; a session ended silently leaves it at 0.
    int signouts = 0;
    NSNotificationCenter::Token signoutToken;
};

// Being inline, the definition may sit in a header that several test files include.
inline std::unique_ptr<StoreSim> CoreTest::sim;
