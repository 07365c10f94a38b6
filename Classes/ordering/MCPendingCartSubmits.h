#pragma once
// The submits of the cart whose outcome is unknown, kept in user defaults
// ("MCPendingCartSubmits") so that they outlive the menu that sent them and
// the program itself: one per desk (a new order) or per running order (added
// dishes), with what was sent and the orders or batches there before it, under
// the account and store it was sent for.
//
// A submit is kept just before it goes and forgotten once its outcome is
// known (an answer, nothing sent, or a check that found it). The ordering
// session opened next for that desk or order takes it up and checks before it
// sends; the next start, and the next sign-in of the same account to the same
// store (a device removed and authorised again, the boss signed out and in),
// find out those still kept. A record of another account or store is dropped
// when read or at a sign-in; while nobody is signed in none is read, and a
// sign-out drops nothing.
//
// What is stored was written by this program, but a damaged or foreign value
// loses only itself: a record that cannot be read is left out (and dropped
// with the next write), never a crash.

#include "Classes/ordering/MCCartSubmitCheck.h"
#include "Platform/Foundation/Types.h"

#include <optional>
#include <string>
#include <vector>

class MCPendingCartSubmits {
public:
    static constexpr const char* kDefaultsKey = "MCPendingCartSubmits";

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

    // The record as stored, and back (nullopt: not a record of this kind).
    static Json toJson(const MCCartSubmitSent& sent);
    static std::optional<MCCartSubmitSent> fromJson(const Json& record);
};
