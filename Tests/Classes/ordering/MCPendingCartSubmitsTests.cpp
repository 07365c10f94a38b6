// What is kept of a submit whose outcome is unknown: a damaged or foreign
// value in user defaults loses only itself, and records of another account
// or store are dropped when read.

#include "Classes/core/MCAccount.h"
#include "Classes/ordering/MCPendingCartSubmits.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"

#include <gtest/gtest.h>

namespace {

class PendingCartSubmitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MCAccount account;
        account.loginType = MCLoginTypeBoss;
        account.adminNo = "13800000001";
        account.entId = "E1001";
        ASSERT_TRUE(account.save());
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCPendingCartSubmits::kDefaultsKey);
    }
    void TearDown() override {
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCPendingCartSubmits::kDefaultsKey);
        MCAccount::invalid();
    }

    // An order for desk 3 as it is kept.
    static MCCartSubmitSent deskThree() {
        MCCartSubmitSent sent;
        sent.lines = {{"海蛎煎", "", 2}};
        sent.total = NSDecimalNumber(5600);
        sent.remark = "少辣";
        sent.deskNo = "3";
        sent.orderSource = "21";
        sent.before = std::set<std::string>{"9001", "9002"};
        return sent;
    }
    static Json stored() { return NSUserDefaults::standardUserDefaults()->objectForKey(MCPendingCartSubmits::kDefaultsKey); }
};

TEST_F(PendingCartSubmitsTest, ADamagedRecordIsLeftOutAndTheOthersKept) {
    MCPendingCartSubmits::keep(deskThree());
    const Json good = stored().at(0);
    ASSERT_TRUE(good.is_object());

    const auto with = [&](const std::function<void(Json&)>& change) {
        Json r = good;
        r["deskNo"] = "5"; // another desk, so both could be kept
        change(r);
        return r;
    };
    struct Case {
        const char* name;
        Json value; // stored under the key
    };
    const std::vector<Case> cases = {
        {"a text instead of the list", "[{]"},
        {"a number instead of the list", 7},
        {"a record that is no object", Json::array({"desk:5", good})},
        {"no dish lines", Json::array({with([](Json& r) { r.erase("lines"); }), good})},
        {"a count that is a text", Json::array({with([](Json& r) { r["lines"][0]["num"] = "2"; }), good})},
        {"a line that is no object", Json::array({with([](Json& r) { r["lines"][0] = 2; }), good})},
        {"a total that is no number", Json::array({with([](Json& r) { r["total"] = "五十六"; }), good})},
        {"a total that is a number", Json::array({with([](Json& r) { r["total"] = 5600; }), good})},
        {"an earlier order id that is a number", Json::array({with([](Json& r) { r["before"] = {9001}; }), good})},
        {"added dishes without their order", Json::array({with([](Json& r) { r["addedDishes"] = true; }), good})},
        {"a remark that is null", Json::array({with([](Json& r) { r["remark"] = nullptr; }), good})},
        {"no account", Json::array({with([](Json& r) { r.erase("identity"); }), good})},
        {"another store", Json::array({with([](Json& r) { r["identity"]["entId"] = "E2001"; }), good})},
        {"another account", Json::array({with([](Json& r) { r["identity"]["adminNo"] = "13800000002"; }), good})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NSUserDefaults::standardUserDefaults()->setObject(c.value, MCPendingCartSubmits::kDefaultsKey);
        std::vector<MCCartSubmitSent> kept;
        ASSERT_NO_THROW(kept = MCPendingCartSubmits::all());
        const bool hadGood = c.value.is_array();
        ASSERT_EQ(kept.size(), hadGood ? 1u : 0u);
        if (hadGood) {
            EXPECT_EQ(kept[0].key(), MCCartSubmitSent::keyOfDesk("3"));
            EXPECT_EQ(kept[0].lines, deskThree().lines);
            EXPECT_EQ(kept[0].before, deskThree().before);
            EXPECT_EQ(stored(), Json::array({good})) << "what could not be read is gone";
        } else {
            EXPECT_TRUE(stored().is_null());
        }
        // A new submit is kept beside what is left.
        auto five = deskThree();
        five.deskNo = "5";
        ASSERT_NO_THROW(MCPendingCartSubmits::keep(five));
        EXPECT_EQ(MCPendingCartSubmits::all().size(), hadGood ? 2u : 1u);
        ASSERT_TRUE(MCPendingCartSubmits::kept(MCCartSubmitSent::keyOfDesk("5")));
    }
}

// Nobody signed in: nothing is taken up, and what was kept goes.
TEST_F(PendingCartSubmitsTest, NothingIsKeptWhileNobodyIsSignedIn) {
    MCPendingCartSubmits::keep(deskThree());
    ASSERT_TRUE(MCPendingCartSubmits::kept(MCCartSubmitSent::keyOfDesk("3")));
    MCAccount::invalid();
    EXPECT_FALSE(MCPendingCartSubmits::kept(MCCartSubmitSent::keyOfDesk("3")));
    EXPECT_TRUE(stored().is_null());
    MCPendingCartSubmits::keep(deskThree());
    EXPECT_TRUE(stored().is_null());
}

// Another store signed in drops what was kept for the last one, so switching
// back does not bring it again; a sign-out drops everything.
TEST_F(PendingCartSubmitsTest, ASignInToAnotherStoreOrASignOutDropsWhatWasKept) {
    struct Case {
        const char* name;
        std::function<void()> between;
    };
    const std::vector<Case> cases = {
        {"another store signed in and back",
         [] {
             auto account = MCAccount::currentAccount();
             account->entId = "E2001";
             account->save();
             NSNotificationCenter::defaultCenter().postNotificationName(kMCSignInNotification);
             account->entId = "E1001";
             account->save();
         }},
        {"signed out", [] { NSNotificationCenter::defaultCenter().postNotificationName(kMCSignOutNotification); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MCPendingCartSubmits::keep(deskThree());
        ASSERT_TRUE(MCPendingCartSubmits::kept(MCCartSubmitSent::keyOfDesk("3")));
        c.between();
        EXPECT_FALSE(MCPendingCartSubmits::kept(MCCartSubmitSent::keyOfDesk("3")));
        EXPECT_TRUE(stored().is_null());
    }
}

} // namespace
