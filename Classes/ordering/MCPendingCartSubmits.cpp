/*
 * Turns cart submits into JSON and back, and files them in MCKeptCreations under a key made from
 * the desk or the running order. Writes go through keepInStore, which derives the record, the
 * content and the JSON from the one struct; reads go through submitOf, which passes over entries
 * of another kind and hands the JSON to fromJson. Keeping or reading a submit first runs
 * takeOverOldList, so that what lies under the old defaults key is moved before the store is
 * searched. Old and new records share fromJson, so a change to the form affects both.
 */
#include "Classes/ordering/MCPendingCartSubmits.h"

#include "Classes/core/MCKeptCreations.h"
#include "Classes/core/MCKeptRecords.h"
#include "Classes/ordering/MCCartSubmitSession.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSUserDefaults.h"

#include <algorithm>

namespace {

// Points into the Json itself, so the result holds while that object lives unchanged. nullptr
// stands for a missing key as well as for a value that is not text.
const std::string* textAt(const Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// The list earlier runs kept the submits in, by desk or order
// (MCKeptRecords: only the current account and store's are read).
const MCKeptRecords& oldList() {
    // Built once, at the first call. A stored value gets its key by being read back in full, so an
    // unreadable one has none.
    static const MCKeptRecords kept(MCPendingCartSubmits::kDefaultsKey, [](const Json& r) -> std::optional<std::string> {
        auto sent = MCPendingCartSubmits::fromJson(r);
        if (!sent) return std::nullopt;
        return sent->key();
    });
    return kept;
}

std::optional<MCCartSubmitSent> submitOf(const MCKeptCreation& kept) {
    if (kept.kind != MCPendingCartSubmits::kKeptKind) return std::nullopt;
    return MCPendingCartSubmits::fromJson(kept.check);
}

// A submit that has no record, such as added dishes without their order, is passed over without
// any report to the caller.
void keepInStore(const MCCartSubmitSent& sent) {
    const auto record = MCPendingCartSubmits::recordOf(sent);
    if (!record) return;
    // The last field is what submitOf and keptCheck later read the submit back from; the fields
    // before it are derived from the same struct.
    MCKeptCreation kept{*record,
                        MCPendingCartSubmits::kKeptKind,
                        MCPendingCartSubmits::contentOf(*record),
                        MCDescribeLines(sent.lines),
                        sent.addedDishes ? "加菜" : "订单",
                        MCPendingCartSubmits::toJson(sent)};
    kept.change = MCChangeKind::Creation;
    MCKeptCreations::keep(kept);
}

// What the old list holds for the account and store signed in goes into the
// kept store (unless a submit kept there since has taken its place) and
// leaves the old list. While nobody is signed in nothing is read or moved.
void takeOverOldList() {
    if (NSUserDefaults::standardUserDefaults()->objectForKey(MCPendingCartSubmits::kDefaultsKey).is_null()) return;
    for (const auto& r : oldList().current()) {
        auto sent = MCPendingCartSubmits::fromJson(r.value);
        const auto record = sent ? MCPendingCartSubmits::recordOf(*sent) : std::nullopt;
        // A submit already in the store wins over the old one. The old entry is forgotten either
        // way: if it stayed, a later read would bring it back once the store's submit was gone.
        if (record && !MCKeptCreations::kept(*record)) keepInStore(*sent);
        oldList().forget(r.key);
    }
}

} // namespace

std::optional<MCRecordKey> MCPendingCartSubmits::recordOf(const MCCartSubmitSent& sent) {
    if (sent.addedDishes) return MCRecordKey::addedDishes(sent.orderId.value_or(""));
    return MCRecordKey::newOrder(sent.deskNo);
}

MCChangeOutcome::Check MCPendingCartSubmits::keptCheck(const Json& check) {
    const auto sent = fromJson(check);
    if (!sent) return nullptr;
    return MCCartSubmitSession::checkOf(*sent);
}

// Optional parts are written when set and flags when true; fromJson leaves an absent one at its
// default, so the two methods must change together.
Json MCPendingCartSubmits::toJson(const MCCartSubmitSent& sent) {
    Json lines = Json::array();
    for (const auto& l : sent.lines) lines.push_back({{"name", l.name}, {"attrCombo", l.attrCombo}, {"num", l.num}});
    Json r = {{"lines", lines},
              {"remark", sent.remark},
              {"addedDishes", sent.addedDishes},
              {"deskNo", sent.deskNo},
              {"orderSource", sent.orderSource}};
    if (sent.total) r["total"] = sent.total->stringValue();
    if (sent.orderId) r["orderId"] = *sent.orderId;
    // An empty set is written as [] and reads back as an empty set, while an unset one stays
    // nullopt.
    if (sent.before) r["before"] = Json(std::vector<std::string>(sent.before->begin(), sent.before->end()));
    if (sent.mayStillArrive) r["mayStillArrive"] = true;
    if (sent.sameNamed) r["sameNamed"] = true;
    if (!sent.sameToTell.empty())
        r["sameToTell"] = Json(std::vector<std::string>(sent.sameToTell.begin(), sent.sameToTell.end()));
    return r;
}

// One value of the wrong type, even in an optional part, refuses the whole record, so the caller
// gets a complete submit or none.
std::optional<MCCartSubmitSent> MCPendingCartSubmits::fromJson(const Json& r) {
    if (!r.is_object()) return std::nullopt;
    MCCartSubmitSent sent;
    const auto lines = r.find("lines");
    const auto added = r.find("addedDishes");
    const auto* remark = textAt(r, "remark");
    const auto* deskNo = textAt(r, "deskNo");
    const auto* source = textAt(r, "orderSource");
    if (lines == r.end() || !lines->is_array() || added == r.end() || !added->is_boolean() || !remark || !deskNo ||
        !source)
        return std::nullopt;
    for (const auto& l : *lines) {
        if (!l.is_object()) return std::nullopt;
        const auto* name = textAt(l, "name");
        const auto* combo = textAt(l, "attrCombo");
        const auto num = l.find("num");
        // The count must be a JSON integer: 2 passes, while 2.0 or "2" refuses the record, not
        // just the line.
        if (!name || !combo || num == l.end() || !num->is_number_integer()) return std::nullopt;
        sent.lines.push_back({*name, *combo, num->get<NSInteger>()});
    }
    // The order in which the lines were stored does not matter; they come back sorted.
    std::sort(sent.lines.begin(), sent.lines.end());
    sent.remark = *remark;
    sent.deskNo = *deskNo;
    sent.orderSource = *source;
    sent.addedDishes = added->get<bool>();
    if (r.contains("total")) {
        const auto* total = textAt(r, "total");
        if (!total) return std::nullopt;
        sent.total = NSDecimalNumber::fromString(*total);
        if (!sent.total) return std::nullopt;
    }
    if (r.contains("orderId")) {
        const auto* id = textAt(r, "orderId");
        if (!id) return std::nullopt;
        sent.orderId = *id;
    }
    // Added dishes are checked in their order: without it there is nothing
    // to ask.
    if (sent.addedDishes && (!sent.orderId || sent.orderId->empty())) return std::nullopt;
    if (r.contains("before")) {
        // r is const, so operator[] cannot add a missing key and must not be asked for one; the
        // contains test has to come first.
        const auto& before = r["before"];
        if (!before.is_array()) return std::nullopt;
        std::set<std::string> ids;
        for (const auto& id : before) {
            if (!id.is_string()) return std::nullopt;
            ids.insert(id.get<std::string>());
        }
        sent.before = std::move(ids);
    }
    if (r.contains("mayStillArrive")) {
        const auto& may = r["mayStillArrive"];
        if (!may.is_boolean()) return std::nullopt;
        sent.mayStillArrive = may.get<bool>();
    }
    if (r.contains("sameNamed")) {
        const auto& same = r["sameNamed"];
        if (!same.is_boolean()) return std::nullopt;
        sent.sameNamed = same.get<bool>();
    }
    if (r.contains("sameToTell")) {
        const auto& ids = r["sameToTell"];
        if (!ids.is_array()) return std::nullopt;
        for (const auto& id : ids) {
            if (!id.is_string()) return std::nullopt;
            sent.sameToTell.insert(id.get<std::string>());
        }
    }
    return sent;
}

void MCPendingCartSubmits::keep(const MCCartSubmitSent& sent) {
    watchSession();
    takeOverOldList();
    keepInStore(sent);
}

// Kind and key must both match, so an entry of another kind under the same key stays.
void MCPendingCartSubmits::forget(const std::string& key) {
    for (const auto& kept : MCKeptCreations::all())
        if (kept.kind == kKeptKind && kept.record.key() == key) MCKeptCreations::forget(kept.record, kept.content);
}

// The first entry with this key decides: if it is of another kind or cannot be read, the answer is
// nullopt and the search does not go on.
std::optional<MCCartSubmitSent> MCPendingCartSubmits::kept(const std::string& key) {
    takeOverOldList();
    for (const auto& kept : MCKeptCreations::all())
        if (kept.record.key() == key) return submitOf(kept);
    return std::nullopt;
}

std::vector<MCCartSubmitSent> MCPendingCartSubmits::all() {
    takeOverOldList();
    std::vector<MCCartSubmitSent> out;
    for (const auto& kept : MCKeptCreations::all())
        if (auto sent = submitOf(kept)) out.push_back(std::move(*sent));
    return out;
}

// The old list is cleared too; otherwise the next read would move its submits into the store
// again.
void MCPendingCartSubmits::dropAll() {
    oldList().dropAll();
    for (const auto& kept : MCKeptCreations::all())
        if (kept.kind == kKeptKind) MCKeptCreations::forget(kept.record, kept.content);
}

void MCPendingCartSubmits::watchSession() { oldList().watchSession(); }
