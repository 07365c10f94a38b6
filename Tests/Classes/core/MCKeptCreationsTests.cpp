// What is kept of a 退菜 with its refund, a 返券 or a 企业资料 save whose
// outcome is unknown: a damaged or foreign record in user defaults loses only
// itself, a record whose check cannot be read is not taken for one, and a
// later send for the same record replaces it while an earlier check forgets
// only its own.

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/order/MCOrderReduction.h"
#include "Classes/returncoupon/MCSendCouponVC.h"
#include "Classes/setting/MCCompanyInfoVC.h"
#include "Platform/Foundation/NSUserDefaults.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test runs signed in as a boss of store E1001 and begins with nothing kept. The sign-in
// matters because a kept record carries an identity: one whose entId is E2001 is dropped while
// this account is current.
class KeptCreationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MCAccount account;
        account.loginType = MCLoginTypeBoss;
        account.adminNo = "13800000001";
        account.entId = "E1001";
        ASSERT_TRUE(account.save());
        // User defaults outlast a single test, so the key is cleared here as well as in TearDown.
        // A leftover record would upset the exact counts and the use of the first stored entry
        // below.
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCKeptCreations::kDefaultsKey);
    }
    void TearDown() override {
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCKeptCreations::kDefaultsKey);
        MCAccount::invalid();
    }

    // A refund of one 四果汤 (12.00) of order K1, kept as its screen keeps it.
    static MCOrderReduction::Sent refund() {
        // Each call builds a fresh, equal value, so a test can change its own copy and still
        // compare against refund(). Amounts are in fen: 1200 is the 12.00 named in the label, and
        // 200 fen had already been refunded before this send.
        MCOrderReduction::Sent sent;
        sent.orderId = "K1";
        sent.orderNo = "NO-K1";
        // The literal is split before the last digit because a hex escape takes in every hex digit
        // that follows. Written as one piece, \x1f1 would be read as a single, too large character
        // instead of the separator and "1".
        sent.before.reduced = {{"米饭\x1f\x1f" "1", 1}};
        sent.before.refundedFen = NSDecimalNumber(200);
        sent.portions = {{"四果汤\x1f\x1f" "0", 1}};
        sent.refundFen = NSDecimalNumber(1200);
        sent.content = "[refund]";
        sent.label = "四果汤x1，退款12.00元";
        return sent;
    }
    // Reads the raw stored value without going through MCKeptCreations, so a test sees what is
    // really in user defaults. It is null once the key is gone.
    static Json stored() { return NSUserDefaults::standardUserDefaults()->objectForKey(MCKeptCreations::kDefaultsKey); }
};

TEST_F(KeptCreationsTest, ADamagedRecordIsLeftOutAndTheOthersKept) {
    MCOrderReduction::keep(refund());
    // The valid record is taken from what keep() wrote, so the damaged variants below differ from
    // the real stored form only where a case changes it.
    const Json good = stored().at(0);
    ASSERT_TRUE(good.is_object());
    {
        const auto kept = MCKeptCreations::kept(*MCRecordKey::orderReduction("K1"));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->kind, MCOrderReduction::kKind);
        EXPECT_EQ(kept->label, "四果汤x1，退款12.00元");
        EXPECT_EQ(kept->what, "退菜退款（订单号：NO-K1）");
        EXPECT_EQ(kept->change, MCChangeKind::Creation);
        // The key is absent, yet the record was read back above as a Creation, so a missing change
        // means a creation. A change that is present but unknown, such as "delete" below, makes
        // the record unreadable instead.
        EXPECT_FALSE(good.contains("change")) << "a creation is stored as it was before updates were kept";
        // The check data must survive the trip through JSON with its counts and both amounts
        // equal, since a later check judges the send from these values alone.
        const auto back = MCOrderReduction::fromJson(kept->check);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->before.reduced, refund().before.reduced);
        EXPECT_EQ(back->portions, refund().portions);
        EXPECT_EQ(back->refundFen, refund().refundFen);
        EXPECT_EQ(back->before.refundedFen, refund().before.refundedFen);
    }
    // Works on a copy, so good stays intact for the comparison at the end. The change runs after
    // the new key is set, which lets a case erase or blank the key itself.
    const auto with = [&](const std::function<void(Json&)>& change) {
        Json r = good;
        r["record"] = "order:K2:reduce"; // another record, so both could be kept
        change(r);
        return r;
    };
    struct Case {
        const char* name;
        Json value;
    };
    // In every list the bad entry stands before the good one, so a reader that gave up at the
    // first unreadable entry would lose K1 and fail. Only the first case is not a list at all.
    const std::vector<Case> cases = {
        {"a text instead of the list", "[{]"},
        {"a record that is no object", Json::array({"order:K2:reduce", good})},
        {"no record", Json::array({with([](Json& r) { r.erase("record"); }), good})},
        {"an empty record", Json::array({with([](Json& r) { r["record"] = ""; }), good})},
        {"content that is a number", Json::array({with([](Json& r) { r["content"] = 5; }), good})},
        {"no check", Json::array({with([](Json& r) { r.erase("check"); }), good})},
        {"a check that is a list", Json::array({with([](Json& r) { r["check"] = Json::array(); }), good})},
        {"told that is a text", Json::array({with([](Json& r) { r["told"] = "yes"; }), good})},
        {"a change of no known kind", Json::array({with([](Json& r) { r["change"] = "delete"; }), good})},
        {"a change that is a flag", Json::array({with([](Json& r) { r["change"] = true; }), good})},
        {"another store", Json::array({with([](Json& r) { r["identity"]["entId"] = "E2001"; }), good})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NSUserDefaults::standardUserDefaults()->setObject(c.value, MCKeptCreations::kDefaultsKey);
        // Declared outside the macro because ASSERT_NO_THROW runs its statement in a block of its
        // own, where a new variable would end with it.
        std::vector<MCKeptCreation> kept;
        ASSERT_NO_THROW(kept = MCKeptCreations::all());
        const bool hadGood = c.value.is_array();
        ASSERT_EQ(kept.size(), hadGood ? 1u : 0u);
        if (hadGood) {
            EXPECT_EQ(kept[0].record, MCRecordKey::orderReduction("K1"));
            // Reading also cleans up: all() has written the list back with only the good record,
            // unchanged. Where the whole value was unusable, the key is left null.
            EXPECT_EQ(stored(), Json::array({good})) << "what could not be read is gone";
        } else {
            EXPECT_TRUE(stored().is_null());
        }
    }
}

// What a kind's check reads of its record must be whole: a check made from
// damaged data would judge a send it does not describe.
TEST_F(KeptCreationsTest, AKindsCheckIsMadeOnlyFromWholeData) {
    // All three undamaged checks must be accepted first. Otherwise a refusal in the table could
    // come from a bad base and not from the damage being tried.
    const Json refundCheck = MCOrderReduction::toJson(refund());
    ASSERT_TRUE(MCOrderReduction::keptCheck(refundCheck));
    const Json returnCheck = {{"phone", "13900003333"},
                              {"amount", "480"},
                              {"lines", Json::array({Json::array({"30", 2}), Json::array({"5", 1})})},
                              {"since", "7"}};
    ASSERT_TRUE(MCSendCouponVC::keptCheck(returnCheck));
    const Json profileCheck = {{"fields", Json::array({"鹭禾小馆", "0592", "5201314", "思明区中山路1号"})}};
    ASSERT_TRUE(MCCompanyInfoVC::keptCheck(profileCheck));
    struct Case {
        const char* name;
        std::function<MCChangeOutcome::Check(const Json&)> checkOf;
        Json base;
        std::function<void(Json&)> damage;
    };
    // Each case breaks one thing. An absent refundedBefore is refused and not read as zero, and a
    // count must be a number, so "1" fails where 1 passes. The portion key must match the one in
    // refund() exactly, or the case would add an entry instead of damaging the existing one.
    const std::vector<Case> cases = {
        {"refund: no order", MCOrderReduction::keptCheck, refundCheck, [](Json& c) { c["orderId"] = ""; }},
        {"refund: nothing reduced", MCOrderReduction::keptCheck, refundCheck, [](Json& c) { c["portions"] = Json::object(); }},
        {"refund: a count as text", MCOrderReduction::keptCheck, refundCheck,
         [](Json& c) { c["portions"]["四果汤\x1f\x1f" "0"] = "1"; }},
        {"refund: an amount that is no number", MCOrderReduction::keptCheck, refundCheck, [](Json& c) { c["refund"] = "十二"; }},
        {"refund: no earlier refund", MCOrderReduction::keptCheck, refundCheck, [](Json& c) { c.erase("refundedBefore"); }},
        {"return: no number", MCSendCouponVC::keptCheck, returnCheck, [](Json& c) { c["phone"] = ""; }},
        {"return: no version", MCSendCouponVC::keptCheck, returnCheck, [](Json& c) { c.erase("since"); }},
        {"return: a line of one", MCSendCouponVC::keptCheck, returnCheck, [](Json& c) { c["lines"][0] = Json::array({"30"}); }},
        {"return: a count as text", MCSendCouponVC::keptCheck, returnCheck, [](Json& c) { c["lines"][1][1] = "1"; }},
        {"profile: no fields", MCCompanyInfoVC::keptCheck, profileCheck, [](Json& c) { c.erase("fields"); }},
        {"profile: three fields", MCCompanyInfoVC::keptCheck, profileCheck, [](Json& c) { c["fields"].erase(3); }},
        {"profile: a field that is a number", MCCompanyInfoVC::keptCheck, profileCheck, [](Json& c) { c["fields"][1] = 592; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json damaged = c.base;
        c.damage(damaged);
        // A refusal is an empty result, not an exception, so callers have to test the check before
        // running it.
        EXPECT_FALSE(c.checkOf(damaged));
    }
}

// A later send for the record replaces what is kept; a check of the earlier
// send that finds it made later forgets only its own content.
TEST_F(KeptCreationsTest, AnEarlierChecksFindingForgetsOnlyItsOwnSend) {
    // Both sends concern order K1, so the second keep() replaces the first and one record remains.
    // Only content and amount differ: "[refund]" with 1200 fen, then "[another refund]" with 1000.
    MCOrderReduction::keep(refund());
    auto later = refund();
    later.content = "[another refund]";
    later.refundFen = NSDecimalNumber(1000);
    MCOrderReduction::keep(later);
    ASSERT_EQ(MCKeptCreations::all().size(), 1u);

    const MCRecordKey record = *MCRecordKey::orderReduction("K1");
    // Answers at once that the send happened, so the wrapped check finishes within the call and
    // the store can be inspected on the next line.
    const auto landed = [](MCChangeOutcome::Found found) {
        found(MCFound::Happened, "");
        return true;
    };
    // The wrapper is given the content its check was made for. Here that is "[refund]" while
    // "[another refund]" is kept, so the contents differ and nothing is forgotten. Matching by
    // record key alone would drop the later send, whose outcome is still open.
    MCKeptCreations::forgettingWhenFound(record, refund().content, landed)([](MCFound, const std::string&) {});
    ASSERT_TRUE(MCKeptCreations::kept(record)) << "the later send's record was forgotten";
    EXPECT_EQ(MCKeptCreations::kept(record)->content, "[another refund]");
    // Now the content matches what is kept, so the same finding does remove the record.
    MCKeptCreations::forgettingWhenFound(record, later.content, landed)([](MCFound, const std::string&) {});
    EXPECT_FALSE(MCKeptCreations::kept(record));
}

} // namespace
