#pragma once
// The root of the app's object classes (records and other archivable
// objects), and the registry of archivable classes by name.
//
// An object that archives itself answers conformsToNSCoding() with true and
// writes and reads its values in encodeWithCoder() / initWithCoder() (see
// NSKeyedArchiver.h). The unarchiver makes objects only of classes in the
// registry, by the name the archive gives; a class registers itself through
// its static registerClassForCoding(), which the unarchiver calls for the
// class it is asked for before reading.

#include <memory>
#include <string>
#include <string_view>

class NSKeyedArchiver;
class NSKeyedUnarchiver;

class NSObject {
public:
    virtual ~NSObject() = default;

    virtual const char* className() const { return "NSObject"; }

    // Keyed archiving: a class that archives itself overrides all three.
    virtual bool conformsToNSCoding() const { return false; }
    virtual void encodeWithCoder(NSKeyedArchiver&) const {}
    virtual void initWithCoder(NSKeyedUnarchiver&) {}

    // Registers the class (and what it needs) for unarchiving; the root has
    // nothing to register.
    static void registerClassForCoding() {}
};

namespace NSClassRegistry {

using Factory = std::shared_ptr<NSObject> (*)();

// Adds (or replaces) an archivable class. Thread-safe.
void registerClass(std::string name, Factory factory);
bool isRegistered(std::string_view name);
// A new object of the named class (its plain initialiser run), or nullptr
// when no such class is registered.
std::shared_ptr<NSObject> makeObject(std::string_view name);

} // namespace NSClassRegistry
