/*
 * Keeps one process-wide map from class name to factory function, guarded by a single mutex, and
 * makes objects by looking a name up in it.
 */
#include "Platform/Foundation/NSObject.h"

#include <map>
#include <mutex>

namespace {
std::mutex g_objectMutex;
std::map<std::string, NSClassRegistry::Factory, std::less<>>& registry() {
    static std::map<std::string, NSClassRegistry::Factory, std::less<>> r;
    return r;
}
} // namespace

namespace NSClassRegistry {

void registerClass(std::string name, Factory factory) {
    std::lock_guard lock(g_objectMutex);
    registry()[std::move(name)] = factory;
}

bool isRegistered(std::string_view name) {
    std::lock_guard lock(g_objectMutex);
    return registry().find(name) != registry().end();
}

std::shared_ptr<NSObject> makeObject(std::string_view name) {
    Factory f = nullptr;
    {
        std::lock_guard lock(g_objectMutex);
        auto it = registry().find(name);
        if (it == registry().end()) return nullptr;
        f = it->second;
    }
    // Runs with the lock released: the mutex is not recursive, so a factory that itself used the
    // registry would deadlock.
    return f ? f() : nullptr;
}

} // namespace NSClassRegistry
