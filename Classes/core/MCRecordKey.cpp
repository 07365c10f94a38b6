/*
 * Spells the text key for each kind of record and leads from a key to the change outcome kept for
 * it. Keys made from an id or a name go through named(), so a caller must test the optional before
 * using it; the store-wide kinds are fixed texts. A record is identified by its text alone, so
 * changing a prefix or suffix here separates a record from changes already stored under the old
 * text.
 */
#include "Classes/core/MCRecordKey.h"

#include "Classes/core/MCRecordOutcome.h"

// Only emptiness is tested and the id is joined in as given: "order:", "15" and ":reduce" make
// "order:15:reduce", while a single space still counts as an id.
std::optional<MCRecordKey> MCRecordKey::named(const char* prefix, const std::string& id, const char* suffix) {
    if (id.empty()) return std::nullopt;
    return MCRecordKey(prefix + id + suffix);
}

// Takes the whole key with no prefix added, so a stored "order:15:add" compares equal to
// addedDishes("15").
std::optional<MCRecordKey> MCRecordKey::stored(const std::string& key) {
    if (key.empty()) return std::nullopt;
    return MCRecordKey(key);
}

std::optional<MCRecordKey> MCRecordKey::order(const std::string& orderId) { return named("order:", orderId); }
std::optional<MCRecordKey> MCRecordKey::orderReduction(const std::string& orderId) {
    return named("order:", orderId, ":reduce");
}
std::optional<MCRecordKey> MCRecordKey::kitchenCloudPrint(const std::string& orderId) {
    return named("order:", orderId, ":print:kitchen");
}
std::optional<MCRecordKey> MCRecordKey::receiptCloudPrint(const std::string& orderId) {
    return named("order:", orderId, ":print:receipt");
}
// An empty desk is accepted here and gives "desk:", so orders without a desk share one record.
MCRecordKey MCRecordKey::newOrder(const std::string& deskNo) { return MCRecordKey("desk:" + deskNo); }
std::optional<MCRecordKey> MCRecordKey::addedDishes(const std::string& orderId) {
    return named("order:", orderId, ":add");
}

std::optional<MCRecordKey> MCRecordKey::device(const std::string& deviceId) { return named("device:", deviceId); }
MCRecordKey MCRecordKey::storeDesk() { return MCRecordKey("store:desk"); }
MCRecordKey MCRecordKey::storeHours() { return MCRecordKey("store:hours"); }
MCRecordKey MCRecordKey::storeAd() { return MCRecordKey("store:ad"); }
MCRecordKey MCRecordKey::storeReminder() { return MCRecordKey("store:reminder"); }
MCRecordKey MCRecordKey::storeProfile() { return MCRecordKey("store:profile"); }
MCRecordKey MCRecordKey::newFeedback() { return MCRecordKey("feedback:new"); }

MCRecordKey MCRecordKey::activityStatus() { return MCRecordKey("activity:status"); }
MCRecordKey MCRecordKey::activityDeadline() { return MCRecordKey("activity:deadline"); }
MCRecordKey MCRecordKey::activityRules() { return MCRecordKey("activity:rules"); }
MCRecordKey MCRecordKey::activityUseLimit() { return MCRecordKey("activity:useLimit"); }
MCRecordKey MCRecordKey::promotionPage() { return MCRecordKey("promotion:page"); }
std::optional<MCRecordKey> MCRecordKey::returnCoupon(const std::string& number) { return named("returncoupon:", number); }
std::optional<MCRecordKey> MCRecordKey::coupon(const std::string& couponId) { return named("coupon:", couponId); }
MCRecordKey MCRecordKey::unusedCouponNotice() { return MCRecordKey("coupon:unusedNotice"); }

std::optional<MCRecordKey> MCRecordKey::dish(const std::string& dishId) { return named("dish:", dishId); }
// With no id yet, the name is the identity: two drafts of the same name meet in one record, and
// renaming a draft moves it to another.
std::optional<MCRecordKey> MCRecordKey::newDish(const std::string& name) { return named("dish:new:", name); }
std::optional<MCRecordKey> MCRecordKey::newSetMeal(const std::string& name) { return named("setmeal:new:", name); }
std::optional<MCRecordKey> MCRecordKey::group(const std::string& groupId) { return named("group:", groupId); }
std::optional<MCRecordKey> MCRecordKey::newGroup(const std::string& name) { return named("group:new:", name); }
std::optional<MCRecordKey> MCRecordKey::newUnit(const std::string& name) { return named("dishunit:new:", name); }
MCRecordKey MCRecordKey::autoRecovery() { return MCRecordKey("store:autoRecovery"); }

std::optional<MCRecordKey> MCRecordKey::unit(const std::string& unitId) { return named("dishunit:", unitId); }
MCRecordKey MCRecordKey::printFont() { return MCRecordKey("store:printFont"); }
MCRecordKey MCRecordKey::promotionTemplate() { return MCRecordKey("promotion:template"); }
MCRecordKey MCRecordKey::activityMicroweb() { return MCRecordKey("activity:microweb"); }

// The key holds no state itself; it is only the handle by which the outcome is looked up.
MCChangeOutcome& MCRecordKey::outcome() const { return MCRecordOutcome::of(*this); }

bool MCRecordKey::unsettled() const {
    const MCChangeOutcome& kept = outcome();
    return kept.pending() || kept.running();
}
