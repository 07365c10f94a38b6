#pragma once
// Reading a record's property by name, and key-value observation of records.
//
// kt_valueForKey reads the property of that name (as KT_RECORD names it) as
// a JSON value; kt_respondsToKey tells whether the record has it at all.
//
// Observation: kt_addObserver registers a block for one key of one record
// and returns a token; the block runs while the token lives, on every change
// announced for that key, i.e. after kt_setValueForKey, or after code that
// set the member itself calls kt_didChangeValueForKey:
//
//   record->count += 1;
//   kt_didChangeValueForKey(*record, "count");
//
// Dropping the token (or calling invalidate) stops the observation; a token
// never keeps its record alive, and the holder of the token keeps the record
// (as an observer does). Main thread only. Blocks may add or drop tokens,
// their own included, while they run.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The property's value (nullopt: no such property, or it is nil).
std::optional<Json> kt_valueForKey(const KTObject& object, const std::string& key);
// Whether the record has a property of that name.
bool kt_respondsToKey(const KTObject& object, const std::string& key);
// Sets the property from a JSON value as the dictionary mapping would, then
// tells the key's observers. Returns false (nothing told) for an unknown key.
bool kt_setValueForKey(KTObject& object, const std::string& key, const Json& value);
// Tells the observers of the key that its value changed.
void kt_didChangeValueForKey(const KTObject& object, const std::string& key);

class KTKeyValueObservation {
public:
    using Block = std::function<void(const KTObject& object, const std::string& key)>;
    ~KTKeyValueObservation();
    KTKeyValueObservation(const KTKeyValueObservation&) = delete;
    KTKeyValueObservation& operator=(const KTKeyValueObservation&) = delete;

    void invalidate();
    bool isValid() const { return id_ != 0; }
    const std::string& key() const { return key_; }

    // How many observations are registered in all (tests).
    static std::size_t registeredCount();

private:
    friend std::unique_ptr<KTKeyValueObservation> kt_addObserver(const KTObject&, const std::string&, Block);
    KTKeyValueObservation(std::uint64_t id, std::string key) : id_(id), key_(std::move(key)) {}
    std::uint64_t id_;
    std::string key_;
};

std::unique_ptr<KTKeyValueObservation> kt_addObserver(const KTObject& object, const std::string& key,
                                                      KTKeyValueObservation::Block block);
