/*
 * Keeps a JSON array under one user defaults key and filters it by the signed-in account on each
 * read. The other methods lean on current(): keep() and forget() rebuild the array from its
 * result, so whatever it left out is gone from the store as well. No copy is held between calls.
 * The sign-in observer calls current() for its pruning alone.
 */
#include "Classes/core/MCKeptRecords.h"

#include "Classes/core/MCAccount.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"

#include <algorithm>
#include <utility>

namespace {

// Who sent: the kind of sign-in, the account and the store.
Json identityOf(const MCAccount& account) {
    return {{"loginType", account.loginType},
            {"adminNo", account.adminNo.value_or(std::string())},
            {"entId", account.entId.value_or(std::string())}};
}

// An account without a store id counts as signed out even when its login type is set, so nothing
// is read or pruned for it.
bool signedIn(const MCAccount& account) {
    return account.loginType != MCLoginTypeNone && account.entId && !account.entId->empty();
}

} // namespace

MCKeptRecords::MCKeptRecords(std::string defaultsKey, KeyOf keyOf)
    : defaultsKey_(std::move(defaultsKey)), keyOf_(std::move(keyOf)) {}

void MCKeptRecords::store(const Json& records) const {
    auto defaults = NSUserDefaults::standardUserDefaults();
    if (records.empty()) defaults->removeObjectForKey(defaultsKey_);
    else defaults->setObject(records, defaultsKey_);
    defaults->synchronize();
}

std::vector<MCKeptRecords::Record> MCKeptRecords::current() const {
    const auto account = MCAccount::currentAccountForReading();
    if (!signedIn(*account)) return {};
    const Json raw = NSUserDefaults::standardUserDefaults()->objectForKey(defaultsKey_);
    const Json stored = raw.is_array() ? raw : Json::array();
    std::vector<Record> out;
    const Json me = identityOf(*account);
    for (const auto& r : stored) {
        if (!r.is_object() || r.value("identity", Json()) != me) continue;
        auto key = keyOf_(r);
        if (!key) continue;
        // A later duplicate wins and takes the later place: stored A1, B, A2 gives B, A2, and 2
        // against 3 then triggers the write below.
        std::erase_if(out, [&](const Record& kept) { return kept.key == *key; });
        out.push_back({std::move(*key), r});
    }
    if (!raw.is_null() && (!raw.is_array() || out.size() != stored.size())) {
        Json keep = Json::array();
        for (const auto& r : out) keep.push_back(r.value);
        store(keep);
    }
    return out;
}

void MCKeptRecords::keep(const std::string& key, Json record) const {
    const auto account = MCAccount::currentAccountForReading();
    // Signed out, current() is empty, so going on would replace the whole stored array with this
    // one record.
    if (!signedIn(*account)) return;
    Json records = Json::array();
    for (const auto& r : current())
        if (r.key != key) records.push_back(r.value);
    record["identity"] = identityOf(*account);
    records.push_back(std::move(record));
    store(records);
}

void MCKeptRecords::forget(const std::string& key) const {
    const auto records = current();
    // Also the way out while signed out: the empty list would otherwise be stored and remove the
    // key with all its records.
    if (std::none_of(records.begin(), records.end(), [&](const Record& r) { return r.key == key; })) return;
    Json keep = Json::array();
    for (const auto& r : records)
        if (r.key != key) keep.push_back(r.value);
    store(keep);
}

void MCKeptRecords::dropAll() const {
    if (!NSUserDefaults::standardUserDefaults()->objectForKey(defaultsKey_).is_null()) store(Json::array());
}

void MCKeptRecords::watchSession() const {
    // Registered anew each time, so exactly once whatever happened to the
    // centre's observers meanwhile. A sign-out keeps them for the next
    // sign-in: the same account and store takes them up; another account or
    // store signed in drops them.
    auto& center = NSNotificationCenter::defaultCenter();
    center.removeObserver(this);
    // The handler holds a bare this, so the object must live as long as the registration.
    center.addObserver(this, kMCSignInNotification, nullptr, [this](const NSNotification&) { (void)current(); });
}
