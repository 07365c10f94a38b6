/*
 * Reads, sets and observes record properties by name. Names are looked up in the class's property
 * list, and observations sit in one process-wide list, matched by record address and key. A set
 * writes the member, runs the record's kt_didSetValues and then the observers' blocks. The list
 * has no lock, so all calls belong on one thread.
 */
#include "Classes/kits/NSObject+KTKeyValueObserving.h"

#include "Platform/Foundation/Json.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

const KTProperty* findProperty(const KTObject& object, const std::string& key) {
    if (key.empty()) return nullptr;
    for (const auto& p : object.kt_class().properties())
        if (p.propertyName == key) return &p;
    return nullptr;
}

struct Registration {
    std::uint64_t id;
    // Compared by address and not dereferenced here, so a token has to go before its record does:
    // a new record at the same address would match.
    const KTObject* object;
    std::string key;
    // Shared so that the copy held during a round of calls keeps a block alive while it drops its
    // own token.
    std::shared_ptr<KTKeyValueObservation::Block> block;
};

struct Registry {
    std::vector<Registration> entries;
    // Starts at 1 because id 0 marks an invalidated token.
    std::uint64_t nextId = 1;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

std::optional<Json> kt_valueForKey(const KTObject& object, const std::string& key) {
    const KTProperty* p = findProperty(object, key);
    if (!p) return std::nullopt;
    return p->propertyType->toJson(p->ivar->constAddress(object));
}

bool kt_respondsToKey(const KTObject& object, const std::string& key) { return findProperty(object, key) != nullptr; }

bool kt_setValueForKey(KTObject& object, const std::string& key, const Json& value) {
    const KTProperty* p = findProperty(object, key);
    if (!p) return false;
    p->propertyType->setFromJson(p->ivar->address(object), value);
    // Comes before the observers are told, so they see values the record derives from this one.
    object.kt_didSetValues(Json{{key, value}});
    kt_didChangeValueForKey(object, key);
    return true;
}

void kt_didChangeValueForKey(const KTObject& object, const std::string& key) {
    // Taken first: blocks may register or drop observations while they run.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<KTKeyValueObservation::Block>>> due;
    for (const auto& r : registry().entries)
        if (r.object == &object && r.key == key) due.emplace_back(r.id, r.block);
    for (const auto& [id, block] : due) {
        // Looked up again for each block, since an earlier one may have dropped this observation.
        // One added during the round is not in `due` and waits for the next change.
        const auto& entries = registry().entries;
        const bool stillThere =
            std::any_of(entries.begin(), entries.end(), [id = id](const Registration& r) { return r.id == id; });
        if (stillThere && *block) (*block)(object, key);
    }
}

std::unique_ptr<KTKeyValueObservation> kt_addObserver(const KTObject& object, const std::string& key,
                                                      KTKeyValueObservation::Block block) {
    Registry& r = registry();
    const std::uint64_t id = r.nextId++;
    r.entries.push_back({id, &object, key, std::make_shared<KTKeyValueObservation::Block>(std::move(block))});
    return std::unique_ptr<KTKeyValueObservation>(new KTKeyValueObservation(id, key));
}

KTKeyValueObservation::~KTKeyValueObservation() { invalidate(); }

void KTKeyValueObservation::invalidate() {
    // Lets the destructor run after an explicit invalidate() without searching again.
    if (!id_) return;
    auto& entries = registry().entries;
    const std::uint64_t id = id_;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [id](const Registration& r) { return r.id == id; }),
                  entries.end());
    id_ = 0;
}

std::size_t KTKeyValueObservation::registeredCount() { return registry().entries.size(); }
