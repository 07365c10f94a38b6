#pragma once
// Named notifications, posted synchronously on the posting thread.
// Observers are matched by name (empty name: every notification) and, when
// given, by sender object (compared by identity). An observer removed while a
// notification is being delivered is not called afterwards, even by that post.

#include "Platform/Foundation/Types.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct NSNotification {
    std::string name;
    std::shared_ptr<void> object;         // the sender, if any
    std::shared_ptr<const Json> details;  // nullptr: none
    // The details as one value, null when there are none (reading it needs
    // Platform/Foundation/Json.h).
    const Json& userInfo() const;
};

class NSNotificationCenter {
public:
    using Block = std::function<void(const NSNotification&)>;
    // Keeps a block observer registered; pass it to removeObserver().
    using Token = std::shared_ptr<void>;

    static NSNotificationCenter& defaultCenter();

    // Block observer; `object` filters by sender identity when not null.
    Token addObserverForName(const std::string& name, const void* object, Block block);
    // Target observer: `observer` identifies it for removal (usually `this`).
    void addObserver(const void* observer, const std::string& name, const void* object, Block block);

    void removeObserver(const Token& token);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name, const void* object = nullptr);

    void postNotification(const NSNotification& n);
    // Without details (userInfo null).
    void postNotificationName(const std::string& name, std::shared_ptr<void> object = nullptr);
    void postNotificationName(const std::string& name, std::shared_ptr<void> object, Json userInfo);

    std::size_t observerCount() const;
    // Test-only: forgets every observer.
    void resetForTesting();

private:
    struct Entry {
        const void* observer = nullptr;
        std::string name;
        const void* object = nullptr;
        Block block;
        bool removed = false;
    };
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
};
