/*
 * Keeps observer entries in one mutex-guarded list and delivers notifications by calling the
 * matching entries' blocks on the posting thread. A post copies the matching entries under the
 * lock, then runs their blocks with it released, so a block may itself add, remove or post.
 * Removal erases an entry and also flags it, which is how a post already under way knows to skip
 * it.
 */
#include "Platform/Foundation/NSNotificationCenter.h"

#include "Platform/Foundation/Json.h"

#include <algorithm>

const Json& NSNotification::userInfo() const {
    // A function static, so the returned reference stays valid when there are no details.
    static const Json none;
    return details ? *details : none;
}

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
    // Allocated once and never deleted, so code running during static destruction can still use
    // it.
    static NSNotificationCenter* center = new NSNotificationCenter();
    return *center;
}

NSNotificationCenter::Token NSNotificationCenter::addObserverForName(const std::string& name, const void* object,
                                                                     Block block) {
    auto entry = std::make_shared<Entry>();
    // The entry's own address is its removal key, which is what removeObserver(token) searches
    // for.
    entry->observer = entry.get();
    entry->name = name;
    entry->object = object;
    entry->block = std::move(block);
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
    return entry;
}

void NSNotificationCenter::addObserver(const void* observer, const std::string& name, const void* object,
                                       Block block) {
    auto entry = std::make_shared<Entry>();
    entry->observer = observer;
    entry->name = name;
    entry->object = object;
    entry->block = std::move(block);
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

void NSNotificationCenter::removeObserver(const Token& token) {
    if (!token) return;
    removeObserver(static_cast<const void*>(token.get()));
}

void NSNotificationCenter::removeObserver(const void* observer) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (e->observer != observer) return false;
        e->removed = true;
        return true;
    });
}

void NSNotificationCenter::removeObserver(const void* observer, const std::string& name, const void* object) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (e->observer != observer) return false;
        // An empty name or a null object matches anything here, but removing by a given name
        // leaves this observer's catch-all (empty name) entries registered.
        if (!name.empty() && e->name != name) return false;
        if (object && e->object != object) return false;
        e->removed = true;
        return true;
    });
}

void NSNotificationCenter::postNotification(const NSNotification& n) {
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_) {
            if (!e->name.empty() && e->name != n.name) continue;
            if (e->object && e->object != n.object.get()) continue;
            targets.push_back(e);
        }
    }
    for (const auto& e : targets) {
        Block block;
        {
            // The lock covers only the flag check and the block copy; calling the block under this
            // non-recursive mutex would deadlock if it used the center.
            std::lock_guard lock(mutex_);
            if (e->removed) continue;
            block = e->block;
        }
        if (block) block(n);
    }
}

void NSNotificationCenter::postNotificationName(const std::string& name, std::shared_ptr<void> object) {
    postNotificationName(name, std::move(object), Json());
}

void NSNotificationCenter::postNotificationName(const std::string& name, std::shared_ptr<void> object,
                                                Json userInfo) {
    postNotification(NSNotification{name, std::move(object), std::make_shared<const Json>(std::move(userInfo))});
}

std::size_t NSNotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void NSNotificationCenter::resetForTesting() {
    std::lock_guard lock(mutex_);
    // Flagged before clearing, so that a post in progress stops calling them too.
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
}
