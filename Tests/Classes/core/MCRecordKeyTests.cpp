// The records changes are kept under. Their texts are stored with the changes
// kept across the program's end (MCKeptCreations, MCPendingCartSubmits): a
// changed text would leave what an earlier run kept unread, so each kind's
// text is pinned here.

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/ordering/MCPendingCartSubmits.h"
#include "Platform/Foundation/NSUserDefaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace {

// One row of the table. The key is optional because some factories return an optional and others a
// plain key; both convert to this one type.
struct KeyText {
    const char* kind;
    std::optional<MCRecordKey> key;
    const char* text;
};

TEST(MCRecordKeyTest, EachKindKeepsTheTextItsRecordsAreStoredUnder) {
    // An empty desk still makes a record, "desk:", for an order placed without one. The other
    // factories that take an id or a name give no key for an empty text, which is why newOrder is
    // missing from the table of the last test.
    const KeyText cases[] = {
        {"order", MCRecordKey::order("O7"), "order:O7"},
        {"order reduction", MCRecordKey::orderReduction("O7"), "order:O7:reduce"},
        {"kitchen cloud print", MCRecordKey::kitchenCloudPrint("O7"), "order:O7:print:kitchen"},
        {"receipt cloud print", MCRecordKey::receiptCloudPrint("O7"), "order:O7:print:receipt"},
        {"new order at a desk", MCRecordKey::newOrder("A12"), "desk:A12"},
        {"new order without a desk", MCRecordKey::newOrder(""), "desk:"},
        {"added dishes", MCRecordKey::addedDishes("O7"), "order:O7:add"},
        {"device", MCRecordKey::device("V3"), "device:V3"},
        {"store desk", MCRecordKey::storeDesk(), "store:desk"},
        {"store hours", MCRecordKey::storeHours(), "store:hours"},
        {"store ad", MCRecordKey::storeAd(), "store:ad"},
        {"store reminder", MCRecordKey::storeReminder(), "store:reminder"},
        {"store profile", MCRecordKey::storeProfile(), "store:profile"},
        {"feedback", MCRecordKey::newFeedback(), "feedback:new"},
        {"activity status", MCRecordKey::activityStatus(), "activity:status"},
        {"activity deadline", MCRecordKey::activityDeadline(), "activity:deadline"},
        {"activity rules", MCRecordKey::activityRules(), "activity:rules"},
        {"activity use limit", MCRecordKey::activityUseLimit(), "activity:useLimit"},
        {"promotion page", MCRecordKey::promotionPage(), "promotion:page"},
        {"return coupon", MCRecordKey::returnCoupon("13800000000"), "returncoupon:13800000000"},
        {"coupon", MCRecordKey::coupon("C9"), "coupon:C9"},
        {"unused coupon notice", MCRecordKey::unusedCouponNotice(), "coupon:unusedNotice"},
        {"dish", MCRecordKey::dish("D5"), "dish:D5"},
        {"new dish", MCRecordKey::newDish("扁食"), "dish:new:扁食"},
        {"new set meal", MCRecordKey::newSetMeal("扁食"), "setmeal:new:扁食"},
        {"group", MCRecordKey::group("G2"), "group:G2"},
        {"new group", MCRecordKey::newGroup("汤类"), "group:new:汤类"},
        {"new unit", MCRecordKey::newUnit("碗"), "dishunit:new:碗"},
        {"auto recovery", MCRecordKey::autoRecovery(), "store:autoRecovery"},
        // the menu's lists
        {"unit", MCRecordKey::unit("U4"), "dishunit:U4"},
        {"print font", MCRecordKey::printFont(), "store:printFont"},
        {"promotion template", MCRecordKey::promotionTemplate(), "promotion:template"},
        {"activity microweb switch", MCRecordKey::activityMicroweb(), "activity:microweb"},
    };
    for (const KeyText& c : cases) {
        // Stops before the dereference below when a factory gave no key, and names the kind that
        // failed.
        ASSERT_TRUE(c.key) << c.kind;
        EXPECT_EQ(c.key->key(), c.text) << c.kind;
    }
}

// What a start reads back is the record it was kept under.
TEST(MCRecordKeyTest, AKeptChangeIsReadBackUnderItsRecord) {
    // The factories that may refuse are dereferenced, which is valid because their arguments are
    // not empty. That gives the list one element type, shared with storeProfile, which returns a
    // plain key.
    for (const MCRecordKey& record : {*MCRecordKey::orderReduction("O7"), *MCRecordKey::returnCoupon("138"),
                                      MCRecordKey::storeProfile(), *MCRecordKey::newSetMeal("扁食")}) {
        // The other fields are fillers; the record alone is compared after the round trip through
        // Json.
        const MCKeptCreation kept{record, "reduce", "[content]", "label", "退菜", Json::object()};
        const auto back = MCKeptCreations::fromJson(MCKeptCreations::toJson(kept));
        ASSERT_TRUE(back) << record.key();
        EXPECT_EQ(back->record, record);
    }
    // Built from a valid change and then spoiled in one field, so the refusal can only come from
    // the empty record.
    Json stored = MCKeptCreations::toJson({MCRecordKey::storeProfile(), "k", "c", "", "w", Json::object()});
    stored["record"] = "";
    EXPECT_FALSE(MCKeptCreations::fromJson(stored)) << "a change kept under no record is left out";
}

// A 加菜 kept by an earlier build under its order's own key ("order:<id>")
// is read back under the key of 加菜: its next 提交订单 checks it, and the
// order's own actions (离店, the remark) neither check nor ask about it.
TEST(MCRecordKeyTest, AnAddedDishesKeptUnderItsOrdersKeyIsReadBackUnderItsOwn) {
    // A saved boss account is in place before anything is kept; MCAccount::invalid() takes it away
    // at the end.
    MCAccount account;
    account.loginType = MCLoginTypeBoss;
    account.adminNo = "13800000001";
    account.entId = "E1001";
    ASSERT_TRUE(account.save());
    auto defaults = NSUserDefaults::standardUserDefaults();
    // Starts from an empty store, so that the single entry expected below is the one this test
    // keeps.
    defaults->removeObjectForKey(MCKeptCreations::kDefaultsKey);
    MCCartSubmitSent sent;
    sent.lines = {{"土笋冻", "", 1}};
    sent.total = NSDecimalNumber(1600);
    sent.addedDishes = true;
    sent.orderId = "O7";
    // Given a value so that the comparison after reading back shows that this set is stored as
    // well.
    sent.before = std::set<std::string>{"B1"};
    MCPendingCartSubmits::keep(sent);
    // A copy of the stored array. Changes to it reach the defaults only when the whole array is
    // set again below.
    Json stored = defaults->objectForKey(MCKeptCreations::kDefaultsKey);
    ASSERT_TRUE(stored.is_array() && stored.size() == 1u);
    // Shows the text written today, before it is swapped for the older one. Without this check the
    // test could pass although the two texts were already the same.
    EXPECT_EQ(stored[0]["record"], "order:O7:add");
    stored[0]["record"] = "order:O7"; // as an earlier build stored it
    defaults->setObject(stored, MCKeptCreations::kDefaultsKey);

    // The entry is first converted alone, then looked up through the store. Both ways have to turn
    // "order:O7" into the key of the added dishes.
    const auto back = MCKeptCreations::fromJson(stored[0]);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->record, MCRecordKey::addedDishes("O7"));
    EXPECT_FALSE(MCKeptCreations::kept(*MCRecordKey::order("O7"))) << "离店 would check, and ask about, the 加菜";
    // Looked up under today's key although the stored text is still the order's own, so the lookup
    // has to go by the converted record and not by the raw text.
    const auto kept = MCPendingCartSubmits::kept(MCCartSubmitSent::keyOfOrder("O7"));
    ASSERT_TRUE(kept) << "the next 提交订单 of the order would not check it";
    EXPECT_EQ(kept->lines, sent.lines);
    EXPECT_EQ(kept->before, sent.before);
    // Forgotten under its own key, whichever key it was stored under.
    MCPendingCartSubmits::forget(MCCartSubmitSent::keyOfOrder("O7"));
    // An entry matched by its raw text "order:O7" would survive the call above and be asked about
    // again at a later start.
    EXPECT_TRUE(MCKeptCreations::all().empty());
    defaults->removeObjectForKey(MCKeptCreations::kDefaultsKey);
    MCAccount::invalid();
}

// Two kinds made from the same name must differ in key and in outcome, since an outcome is shared
// by whoever holds an equal key.
TEST(MCRecordKeyTest, ANewDishAndANewSetMealOfOneNameAreTwoRecords) {
    // Outcomes are kept for the whole process, outside the key objects, so the test clears them
    // before and after itself.
    MCRecordOutcome::resetForTesting();
    const auto dish = MCRecordKey::newDish("Zed");
    const auto setMeal = MCRecordKey::newSetMeal("Zed");
    ASSERT_TRUE(dish && setMeal);
    // The texts are "dish:new:Zed" and "setmeal:new:Zed"; the kind in front keeps them apart.
    EXPECT_NE(*dish, *setMeal);
    EXPECT_NE(&dish->outcome(), &setMeal->outcome()) << "a set meal would check, and take over, the dish's save";
    // The second key is a separate object made from the same name. Equal addresses show that the
    // outcome is found by the key's text and does not belong to one key object.
    EXPECT_EQ(&dish->outcome(), &MCRecordKey::newDish("Zed")->outcome()) << "one dish, one outcome";
    // An order's own actions, its reduction, its prints and its 加菜 are kept apart.
    std::set<std::string> apart;
    for (const auto& key : {MCRecordKey::order("O7"), MCRecordKey::orderReduction("O7"),
                            MCRecordKey::kitchenCloudPrint("O7"), MCRecordKey::receiptCloudPrint("O7"),
                            MCRecordKey::addedDishes("O7")})
        apart.insert(key->key());
    // A set drops duplicates, so five remain only if no two of the texts are equal.
    EXPECT_EQ(apart.size(), 5u);
    MCRecordOutcome::resetForTesting();
}

TEST(MCRecordKeyTest, AnEmptyIdOrNameIsNoRecord) {
    // Holding the factories as functions lets one loop call each of them with both an empty and a
    // usable argument.
    const std::pair<const char*, std::function<std::optional<MCRecordKey>(const std::string&)>> kinds[] = {
        {"order", MCRecordKey::order},
        {"order reduction", MCRecordKey::orderReduction},
        {"kitchen cloud print", MCRecordKey::kitchenCloudPrint},
        {"receipt cloud print", MCRecordKey::receiptCloudPrint},
        {"added dishes", MCRecordKey::addedDishes},
        {"device", MCRecordKey::device},
        {"return coupon", MCRecordKey::returnCoupon},
        {"coupon", MCRecordKey::coupon},
        {"dish", MCRecordKey::dish},
        {"new dish", MCRecordKey::newDish},
        {"new set meal", MCRecordKey::newSetMeal},
        {"group", MCRecordKey::group},
        {"new group", MCRecordKey::newGroup},
        {"new unit", MCRecordKey::newUnit},
        // the menu's lists
        {"unit", MCRecordKey::unit},
    };
    for (const auto& [kind, make] : kinds) {
        EXPECT_FALSE(make("")) << kind;
        // The counterpart of the check above: a factory that refused everything would pass the
        // empty case alone.
        EXPECT_TRUE(make("1")) << kind;
    }
}

} // namespace
