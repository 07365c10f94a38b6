#include "Classes/ordering/MCPendingCartSubmits.h"

#include "Classes/core/MCAccount.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"

#include <algorithm>

namespace {

// Who sent: the kind of sign-in, the account and the store.
Json identityOf(const MCAccount& account) {
    return {{"loginType", account.loginType},
            {"adminNo", account.adminNo.value_or(std::string())},
            {"entId", account.entId.value_or(std::string())}};
}

bool signedIn(const MCAccount& account) {
    return account.loginType != MCLoginTypeNone && account.entId && !account.entId->empty();
}

const std::string* textAt(const Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

void store(const Json& records) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    if (records.empty()) defaults->removeObjectForKey(MCPendingCartSubmits::kDefaultsKey);
    else defaults->setObject(records, MCPendingCartSubmits::kDefaultsKey);
    defaults->synchronize();
}

// The records of the current account and store that can be read, by key;
// anything else stored is dropped. While nobody is signed in there are none,
// and what is stored waits for the next sign-in, which keeps its own.
std::vector<std::pair<Json, MCCartSubmitSent>> currentRecords() {
    const auto account = MCAccount::currentAccountForReading();
    if (!signedIn(*account)) return {};
    const Json raw = NSUserDefaults::standardUserDefaults()->objectForKey(MCPendingCartSubmits::kDefaultsKey);
    const Json stored = raw.is_array() ? raw : Json::array();
    std::vector<std::pair<Json, MCCartSubmitSent>> out;
    const Json me = identityOf(*account);
    for (const auto& r : stored) {
        if (!r.is_object() || r.value("identity", Json()) != me) continue;
        auto sent = MCPendingCartSubmits::fromJson(r);
        if (!sent) continue;
        std::erase_if(out, [&](const auto& kept) { return kept.second.key() == sent->key(); });
        out.emplace_back(r, std::move(*sent));
    }
    if (!raw.is_null() && (!raw.is_array() || out.size() != stored.size())) {
        Json keep = Json::array();
        for (const auto& r : out) keep.push_back(r.first);
        store(keep);
    }
    return out;
}

} // namespace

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
    if (sent.before) r["before"] = Json(std::vector<std::string>(sent.before->begin(), sent.before->end()));
    if (sent.mayStillArrive) r["mayStillArrive"] = true;
    return r;
}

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
        if (!name || !combo || num == l.end() || !num->is_number_integer()) return std::nullopt;
        sent.lines.push_back({*name, *combo, num->get<NSInteger>()});
    }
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
    return sent;
}

void MCPendingCartSubmits::keep(const MCCartSubmitSent& sent) {
    watchSession();
    const auto account = MCAccount::currentAccountForReading();
    if (!signedIn(*account)) return;
    Json records = Json::array();
    for (const auto& r : currentRecords())
        if (r.second.key() != sent.key()) records.push_back(r.first);
    Json record = toJson(sent);
    record["identity"] = identityOf(*account);
    records.push_back(std::move(record));
    store(records);
}

void MCPendingCartSubmits::forget(const std::string& key) {
    const auto records = currentRecords();
    if (std::none_of(records.begin(), records.end(), [&](const auto& r) { return r.second.key() == key; })) return;
    Json keep = Json::array();
    for (const auto& r : records)
        if (r.second.key() != key) keep.push_back(r.first);
    store(keep);
}

std::optional<MCCartSubmitSent> MCPendingCartSubmits::kept(const std::string& key) {
    for (auto& r : currentRecords())
        if (r.second.key() == key) return std::move(r.second);
    return std::nullopt;
}

std::vector<MCCartSubmitSent> MCPendingCartSubmits::all() {
    std::vector<MCCartSubmitSent> out;
    for (auto& r : currentRecords()) out.push_back(std::move(r.second));
    return out;
}

void MCPendingCartSubmits::dropAll() {
    if (!NSUserDefaults::standardUserDefaults()->objectForKey(kDefaultsKey).is_null()) store(Json::array());
}

void MCPendingCartSubmits::watchSession() {
    // Registered anew each time, so exactly once whatever happened to the
    // centre's observers meanwhile.
    static const char observer = 0;
    auto& center = NSNotificationCenter::defaultCenter();
    center.removeObserver(&observer);
    // A sign-out keeps them for the next sign-in: the same account and store
    // (the device authorised again, the boss back) takes them up; another
    // account or store signed in drops them.
    center.addObserver(&observer, kMCSignInNotification, nullptr, [](const NSNotification&) { (void)all(); });
}
