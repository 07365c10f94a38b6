#pragma once
// Records that a change keeps in user defaults for the account and store it
// was sent under, so that they outlive the program and the session (the
// unknown changes money depends on and the cart's unknown submits,
// MCKeptCreations): an array under one defaults key, each
// record an object with its own fields and "identity" (the kind of sign-in,
// the account and the store), at most one per key.
//
// Only the records of the account and store signed in are read; those of
// another account or store, and records that cannot be read, are dropped when
// read (with that write). While nobody is signed in none is read, none is
// kept and nothing stored is dropped: the next sign-in of the same account to
// the same store takes them up, another drops them.

#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Types.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class MCKeptRecords {
public:
    // The key a stored record is kept under; nullopt: it cannot be read.
    using KeyOf = std::function<std::optional<std::string>(const Json& record)>;

    MCKeptRecords(std::string defaultsKey, KeyOf keyOf);

    struct Record {
        std::string key;
        Json value; // as stored, "identity" included
    };
    // The records of the account and store signed in that can be read, the
    // last one stored for each key.
    std::vector<Record> current() const;
    // Keeps `record` under `key`, in place of the one kept there (nothing
    // while nobody is signed in).
    void keep(const std::string& key, Json record) const;
    // Forgets the record kept under `key`.
    void forget(const std::string& key) const;
    // Drops them all.
    void dropAll() const;
    // From now on drops those of another account or store at each sign-in.
    void watchSession() const;

private:
    void store(const Json& records) const;

    std::string defaultsKey_;
    KeyOf keyOf_;
};
