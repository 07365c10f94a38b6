// What is kept of a submit whose outcome is unknown (among the kept changes):
// a damaged or foreign value in user defaults, in the kept changes or in the
// list an earlier version kept, loses only itself, records of another
// account or store are dropped when read, and the same account and store
// signed in again find theirs.

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/core/MCKeptRecords.h"
#include "Classes/ordering/MCPendingCartSubmits.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class PendingCartSubmitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MCAccount account;
        account.loginType = MCLoginTypeBoss;
        account.adminNo = "13800000001";
        account.entId = "E1001";
        ASSERT_TRUE(account.save());
        for (const char* key : {MCPendingCartSubmits::kDefaultsKey, MCKeptCreations::kDefaultsKey})
            NSUserDefaults::standardUserDefaults()->removeObjectForKey(key);
    }
    void TearDown() override {
        for (const char* key : {MCPendingCartSubmits::kDefaultsKey, MCKeptCreations::kDefaultsKey})
            NSUserDefaults::standardUserDefaults()->removeObjectForKey(key);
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
    // The kept changes, where the submits are kept.
    static Json stored() { return NSUserDefaults::standardUserDefaults()->objectForKey(MCKeptCreations::kDefaultsKey); }
    // The list an earlier version kept them in.
    static Json oldList() { return NSUserDefaults::standardUserDefaults()->objectForKey(MCPendingCartSubmits::kDefaultsKey); }
    // A submit as the earlier version stored it: its fields and the account
    // and store, in its own list.
    static Json inOldForm(const MCCartSubmitSent& sent) {
        const MCKeptRecords list(MCPendingCartSubmits::kDefaultsKey, [](const Json&) { return std::string("desk"); });
        list.keep("desk", MCPendingCartSubmits::toJson(sent));
        const Json stored = oldList().at(0);
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCPendingCartSubmits::kDefaultsKey);
        return stored;
    }
};

TEST_F(PendingCartSubmitsTest, ADamagedRecordOfTheOldListIsLeftOutAndTheOthersTakenOver) {
    const Json good = inOldForm(deskThree());
    ASSERT_TRUE(good.is_object());
    EXPECT_EQ(good.value("deskNo", ""), "3");
    EXPECT_TRUE(good.contains("identity"));

    const auto with = [&](const std::function<void(Json&)>& change) {
        Json r = good;
        r["deskNo"] = "5"; // another desk, so both could be kept
        change(r);
        return r;
    };
    struct Case {
        const char* name;
        Json value; // stored under the old key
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
        {"orders to name that are a text", Json::array({with([](Json& r) { r["sameToTell"] = "9001"; }), good})},
        {"an order to name that is a number", Json::array({with([](Json& r) { r["sameToTell"] = {9001}; }), good})},
        {"added dishes without their order", Json::array({with([](Json& r) { r["addedDishes"] = true; }), good})},
        {"a remark that is null", Json::array({with([](Json& r) { r["remark"] = nullptr; }), good})},
        {"no account", Json::array({with([](Json& r) { r.erase("identity"); }), good})},
        {"another store", Json::array({with([](Json& r) { r["identity"]["entId"] = "E2001"; }), good})},
        {"another account", Json::array({with([](Json& r) { r["identity"]["adminNo"] = "13800000002"; }), good})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCKeptCreations::kDefaultsKey);
        NSUserDefaults::standardUserDefaults()->setObject(c.value, MCPendingCartSubmits::kDefaultsKey);
        std::vector<MCCartSubmitSent> kept;
        ASSERT_NO_THROW(kept = MCPendingCartSubmits::all());
        const bool hadGood = c.value.is_array();
        ASSERT_EQ(kept.size(), hadGood ? 1u : 0u);
        EXPECT_TRUE(oldList().is_null()) << "taken over or dropped";
        if (hadGood) {
            EXPECT_EQ(kept[0].key(), MCCartSubmitSent::keyOfDesk("3"));
            EXPECT_EQ(kept[0].lines, deskThree().lines);
            EXPECT_EQ(kept[0].before, deskThree().before);
            EXPECT_EQ(kept[0].total, deskThree().total);
            EXPECT_EQ(kept[0].remark, deskThree().remark);
            ASSERT_EQ(stored().size(), 1u) << "among the kept changes";
            EXPECT_EQ(stored()[0].value("record", ""), MCCartSubmitSent::keyOfDesk("3"));
            EXPECT_EQ(stored()[0].value("kind", ""), MCPendingCartSubmits::kKeptKind);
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

// A submit kept in the old list is not taken over a newer one kept for the
// same desk: the newer send took its place.
TEST_F(PendingCartSubmitsTest, TheOldListDoesNotReplaceANewerSubmitOfTheSameDesk) {
    auto older = deskThree();
    older.lines = {{"面线糊", "", 1}};
    const Json old = inOldForm(older);
    MCPendingCartSubmits::keep(deskThree());
    NSUserDefaults::standardUserDefaults()->setObject(Json::array({old}), MCPendingCartSubmits::kDefaultsKey);
    const auto kept = MCPendingCartSubmits::all();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].lines, deskThree().lines);
    EXPECT_TRUE(oldList().is_null());
}

// Nobody signed in: nothing is taken up or kept, and what was kept waits for
// the next sign-in.
TEST_F(PendingCartSubmitsTest, NothingIsTakenUpWhileNobodyIsSignedIn) {
    MCPendingCartSubmits::keep(deskThree());
    ASSERT_TRUE(MCPendingCartSubmits::kept(MCCartSubmitSent::keyOfDesk("3")));
    const Json before = stored();
    MCAccount::invalid();
    EXPECT_FALSE(MCPendingCartSubmits::kept(MCCartSubmitSent::keyOfDesk("3")));
    EXPECT_TRUE(MCPendingCartSubmits::all().empty());
    auto five = deskThree();
    five.deskNo = "5";
    MCPendingCartSubmits::keep(five);
    EXPECT_EQ(stored(), before) << "nothing kept, nothing dropped";
    // The old list waits, untouched, for the next sign-in.
    const Json old = Json::array({before[0]["check"]});
    NSUserDefaults::standardUserDefaults()->setObject(old, MCPendingCartSubmits::kDefaultsKey);
    EXPECT_TRUE(MCPendingCartSubmits::all().empty());
    EXPECT_EQ(oldList(), old);
}

// A sign-in of another account or store drops what was kept for the last
// one, so switching back does not bring it again; the same account and store
// signed in again (after a sign-out, a removal of the device) keep it.
TEST_F(PendingCartSubmitsTest, ASignInOfAnotherAccountOrStoreDropsWhatWasKeptTheSameKeepsIt) {
    const auto signIn = [](MCLoginType type, const char* adminNo, const char* entId) {
        MCAccount account;
        account.loginType = type;
        account.adminNo = adminNo;
        account.entId = entId;
        account.save();
        NSNotificationCenter::defaultCenter().postNotificationName(kMCSignInNotification);
    };
    struct Case {
        const char* name;
        std::function<void()> between;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"another store signed in and back",
         [&] {
             signIn(MCLoginTypeBoss, "13800000001", "E2001");
             signIn(MCLoginTypeBoss, "13800000001", "E1001");
         },
         false},
        {"a staff device of the store signed in and the boss back",
         [&] {
             signIn(MCLoginTypeEmployee, "13800000001", "E1001");
             signIn(MCLoginTypeBoss, "13800000001", "E1001");
         },
         false},
        {"signed out and the same boss in again",
         [&] {
             MCAccount::invalidNeedSendSignoutNotification(true);
             signIn(MCLoginTypeBoss, "13800000001", "E1001");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MCPendingCartSubmits::keep(deskThree());
        ASSERT_TRUE(MCPendingCartSubmits::kept(MCCartSubmitSent::keyOfDesk("3")));
        c.between();
        const auto kept = MCPendingCartSubmits::kept(MCCartSubmitSent::keyOfDesk("3"));
        ASSERT_EQ(kept.has_value(), c.kept);
        if (kept) EXPECT_EQ(kept->before, deskThree().before);
        else EXPECT_TRUE(stored().is_null());
        MCPendingCartSubmits::dropAll();
    }
}

} // namespace
