#pragma once
// The submits of the cart whose outcome is unknown, as the kept store of
// changes (MCKeptCreations, kind kKeptKind) holds them, so that they outlive
// the menu that sent them and the program itself: one per desk (a new order,
// MCRecordKey::newOrder) or per running order (added dishes,
// MCRecordKey::addedDishes), with what was sent and the orders or batches
// there before it, under the account and store it was sent for.
//
// A submit is kept just before it goes and forgotten once its outcome is
// known (an answer, nothing sent, or a check that found it and the person
// has seen what landed). The record's outcome (MCRecordOutcome) takes it up
// before the next submit for that desk or order and checks first; the next
// start, and the next sign-in of the same account to the same store (a
// device removed and authorised again, the boss signed out and in), find out
// those still kept (MCCartSubmitSession::findOutAtLaunch). A record of
// another account or store is dropped when read or at a sign-in; while
// nobody is signed in none is read, and a sign-out drops nothing.
//
// Earlier runs kept them in a list of their own ("MCPendingCartSubmits",
// kDefaultsKey): what is left there is taken over into the kept store the
// first time the submits are read while someone is signed in, and dropped
// from the old key.
//
// What is stored was written by this program, but a damaged or foreign value
// loses only itself: a record that cannot be read is left out (and dropped
// with the next write), never a crash.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/ordering/MCCartSubmitCheck.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Types.h"

#include <optional>
#include <string>
#include <vector>

class MCPendingCartSubmits {
public:
    // Where earlier runs kept the submits (taken over, see above).
    static constexpr const char* kDefaultsKey = "MCPendingCartSubmits";
    // The kind of the kept change (MCKeptCreation::kind).
    static constexpr const char* kKeptKind = "cart";

    // The record a submit's outcome belongs to (nullopt: added dishes
    // without their order).
    static std::optional<MCRecordKey> recordOf(const MCCartSubmitSent& sent);
    // What a submit's change carries (MCChangeOutcome::Change::content): the
    // same for every submit of the record, since what landed is judged
    // against the cart by the session itself, line by line (MCKeepBeyondSent).
    static std::string contentOf(const MCRecordKey& record) { return record.key(); }

    // Keeps the submit about to be sent (in place of the one kept for its
    // desk or order).
    static void keep(const MCCartSubmitSent& sent);
    // Forgets the submit kept for that desk or order.
    static void forget(const std::string& key);
    // The submit kept for that desk or order under the current account and
    // store.
    static std::optional<MCCartSubmitSent> kept(const std::string& key);
    // Every submit kept under the current account and store.
    static std::vector<MCCartSubmitSent> all();
    // Drops them all.
    static void dropAll();
    // From now on drops those of another account or store at each sign-in.
    static void watchSession();

    // The check of a kept submit (MCKeptCreations::CheckOf): whether it
    // landed, from the desk's orders or the order's batches
    // (MCCartSubmitSession::checkOf); nullptr when it cannot be read.
    static MCChangeOutcome::Check keptCheck(const Json& check);

    // The submit as its kept change stores it, and back (nullopt: not a
    // record of this kind). The records of the old list have the same form.
    static Json toJson(const MCCartSubmitSent& sent);
    static std::optional<MCCartSubmitSent> fromJson(const Json& record);
};
