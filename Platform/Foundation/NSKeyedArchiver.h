#pragma once
// Keyed archiving: values and archivable objects to bytes and back.
//
// What can be archived, each under a key: texts, numbers (NSNumber, exact
// decimals, bools, whole and fractional scalars), dates, data (Bytes), JSON
// values, arrays (std::vector), dictionaries (std::map with text keys), sets
// of texts (std::set<std::string>), std::optional of any of these (nullopt is
// nil and is not written), and objects: std::shared_ptr to an NSObject class
// that archives itself (conformsToNSCoding()), nested less deep than
// kMaxNestingDepth (Types.h).
//
//   std::optional<Bytes> data = NSKeyedArchiver::archivedDataWithRootObject(account);
//   std::shared_ptr<MCAccount> back =
//       NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<MCAccount>>(*data).value_or(nullptr);
//   auto ids = NSKeyedUnarchiver::unarchiveObjectWithData<std::set<std::string>>(bytes); // optional
//
// Archiving gives nullopt when something in it cannot be archived (an object
// whose class does not archive itself, nesting too deep); nothing partial is
// produced. Unarchiving gives nullopt (nullptr for objects) for bytes that are
// not an archive of this format, are cut short or corrupt, hold another kind
// of value than asked for, or name a class that is not registered or is not
// the class asked for. It never throws.
//
// Inside an object's encodeWithCoder()/initWithCoder() the coder is keyed:
// encodeObject(value, key) / decodeObjectForKey<T>(key) (nullopt when the key
// is missing or holds another kind), containsValueForKey(key).
//
// The format (version 1), all integers little-endian:
//   bytes 0..3  "MCKA"           magic
//   byte  4     1                format version
//   then one value:
//     u8 tag, then by tag:
//     0 nil       -
//     1 bool      u8 (0 or 1)
//     2 integer   i64
//     3 unsigned  u64
//     4 double    IEEE-754 binary64
//     5 decimal   text (its plain decimal form, e.g. "-12.05")
//     6 text      u32 byte length, UTF-8 bytes
//     7 data      u32 length, bytes
//     8 array     u32 count, values
//     9 dictionary u32 count, (text key, value) pairs
//     10 text set u32 count, text values (tag 6)
//     11 object   text class name, u32 count, (text key, value) pairs
//     12 date     IEEE-754 binary64 seconds since 1970 UTC
//   where "text" inside a tag is u32 byte length + UTF-8 bytes without tag.
// The whole input must be consumed; nesting is limited to kMaxNestingDepth
// levels. The counts of all arrays and dictionaries not yet read must fit in
// the bytes that remain (an item takes at least 1 byte, an entry 5), so a
// damaged archive never makes the reader set aside more than its own size
// in items.

#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSObject.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

struct NSArchiveValue {
    enum class Type : std::uint8_t {
        Nil = 0, Bool = 1, Integer = 2, Unsigned = 3, Double = 4, Decimal = 5, Text = 6,
        Data = 7, Array = 8, Dictionary = 9, TextSet = 10, Object = 11, Date = 12,
    };
    Type type = Type::Nil;
    bool boolValue = false;
    std::int64_t intValue = 0;
    std::uint64_t unsignedValue = 0;
    double doubleValue = 0;
    std::string text; // Text, Decimal, the class name of an Object
    Bytes data;
    std::vector<NSArchiveValue> items;                           // Array, TextSet
    std::vector<std::pair<std::string, NSArchiveValue>> entries; // Dictionary, Object

    // Defaulted below the class: clang would otherwise need the pairs above
    // complete while NSArchiveValue itself is not yet.
    NSArchiveValue();

    const NSArchiveValue* find(const std::string& key) const;
    bool isNumber() const {
        return type == Type::Bool || type == Type::Integer || type == Type::Unsigned || type == Type::Double ||
               type == Type::Decimal;
    }
    // The numeric value of a number entry (nullopt for other types).
    std::optional<NSNumber> number() const;
};
inline NSArchiveValue::NSArchiveValue() = default;

// Serialising of the value tree (used by the archiver and its tests).
Bytes NSArchiveEncodeBytes(const NSArchiveValue& root);
std::optional<NSArchiveValue> NSArchiveDecodeBytes(const Bytes& bytes);

class NSKeyedArchiver;
class NSKeyedUnarchiver;

// How one C++ type goes into an archive value and back. Specialised below
// for every archivable type; encode() returns false when the value cannot be
// archived, decode() returns false when the stored value is of another kind.
template <class T, class Enable = void>
struct NSArchiveTraits; // no definition: the type cannot be archived

class NSKeyedArchiver {
public:
    template <class T>
    static std::optional<Bytes> archivedDataWithRootObject(const T& root) {
        NSKeyedArchiver a;
        NSArchiveValue v;
        if (!a.encodeValue(root, v) || a.failed_) return std::nullopt;
        return NSArchiveEncodeBytes(v);
    }

    // Writes `value` under `key`; a nil value (nullopt, nullptr) writes nothing.
    template <class T>
    void encodeObject(const T& value, const std::string& key) {
        if (isNil(value)) return;
        NSArchiveValue v;
        if (!encodeValue(value, v)) {
            failed_ = true;
            return;
        }
        put(key, std::move(v));
    }
    void encodeBool(bool v, const std::string& key) { encodeObject(v, key); }
    void encodeInteger(std::int64_t v, const std::string& key) { encodeObject(v, key); }
    void encodeDouble(double v, const std::string& key) { encodeObject(v, key); }

    // Whether something written so far could not be archived.
    bool failed() const { return failed_; }
    void markFailed() { failed_ = true; }

    // Used by the traits.
    template <class T>
    bool encodeValue(const T& value, NSArchiveValue& out) {
        return NSArchiveTraits<T>::encode(value, out, *this);
    }
    int depth() const { return depth_; }
    NSKeyedArchiver childArchiver() const {
        NSKeyedArchiver c;
        c.depth_ = depth_ + 1;
        return c;
    }
    std::vector<std::pair<std::string, NSArchiveValue>> takeEntries() { return std::move(entries_); }

private:
    template <class T>
    static bool isNil(const T& v) {
        if constexpr (requires { v.has_value(); }) return !v.has_value();
        else if constexpr (requires { v == nullptr; }) return v == nullptr;
        else if constexpr (std::is_same_v<T, Json>) return v.is_null();
        else return false;
    }
    void put(const std::string& key, NSArchiveValue v);

    std::vector<std::pair<std::string, NSArchiveValue>> entries_;
    bool failed_ = false;
    int depth_ = 0;
};

class NSKeyedUnarchiver {
public:
    template <class T>
    static std::optional<T> unarchiveObjectWithData(const Bytes& data) {
        auto root = NSArchiveDecodeBytes(data);
        if (!root) return std::nullopt;
        NSKeyedUnarchiver u(nullptr, 0);
        T out{};
        if (!u.decodeValue(*root, out)) return std::nullopt;
        return out;
    }

    bool containsValueForKey(const std::string& key) const { return scope_ && scope_->find(key) != nullptr; }

    // The value under `key`: nullopt when missing or of another kind.
    template <class T>
    std::optional<T> decodeObjectForKey(const std::string& key) const {
        const NSArchiveValue* v = scope_ ? scope_->find(key) : nullptr;
        if (!v) return std::nullopt;
        T out{};
        if (!decodeValue(*v, out)) return std::nullopt;
        return out;
    }
    bool decodeBoolForKey(const std::string& key) const { return decodeObjectForKey<bool>(key).value_or(false); }
    std::int64_t decodeIntegerForKey(const std::string& key) const {
        return decodeObjectForKey<std::int64_t>(key).value_or(0);
    }
    double decodeDoubleForKey(const std::string& key) const { return decodeObjectForKey<double>(key).value_or(0); }

    // Used by the traits.
    template <class T>
    bool decodeValue(const NSArchiveValue& v, T& out) const {
        return NSArchiveTraits<T>::decode(v, out, *this);
    }
    NSKeyedUnarchiver(const NSArchiveValue* objectScope, int depth) : scope_(objectScope), depth_(depth) {}
    int depth() const { return depth_; }

private:
    const NSArchiveValue* scope_; // the object whose keys are read
    int depth_;
};

// ---- traits ----------------------------------------------------------------

constexpr int kNSArchiveMaxDepth = kMaxNestingDepth;

template <>
struct NSArchiveTraits<bool> {
    static bool encode(bool v, NSArchiveValue& out, NSKeyedArchiver&) {
        out.type = NSArchiveValue::Type::Bool;
        out.boolValue = v;
        return true;
    }
    static bool decode(const NSArchiveValue& v, bool& out, const NSKeyedUnarchiver&) {
        auto n = v.number();
        if (!n) return false;
        out = n->boolValue();
        return true;
    }
};

template <class T>
struct NSArchiveTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool encode(T v, NSArchiveValue& out, NSKeyedArchiver&) {
        if constexpr (std::is_signed_v<T>) {
            out.type = NSArchiveValue::Type::Integer;
            out.intValue = v;
        } else {
            out.type = NSArchiveValue::Type::Unsigned;
            out.unsignedValue = v;
        }
        return true;
    }
    static bool decode(const NSArchiveValue& v, T& out, const NSKeyedUnarchiver&) {
        auto n = v.number();
        if (!n) return false;
        if constexpr (std::is_signed_v<T>) {
            const std::int64_t x = n->longLongValue();
            if (x < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                x > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                return false;
            out = static_cast<T>(x);
        } else {
            const std::uint64_t x = n->unsignedLongLongValue();
            if (x > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(x);
        }
        return true;
    }
};

template <class T>
struct NSArchiveTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool encode(T v, NSArchiveValue& out, NSKeyedArchiver&) {
        out.type = NSArchiveValue::Type::Double;
        out.doubleValue = static_cast<double>(v);
        return true;
    }
    static bool decode(const NSArchiveValue& v, T& out, const NSKeyedUnarchiver&) {
        auto n = v.number();
        if (!n) return false;
        out = static_cast<T>(n->doubleValue());
        return true;
    }
};

template <>
struct NSArchiveTraits<std::string> {
    static bool encode(const std::string& v, NSArchiveValue& out, NSKeyedArchiver&) {
        out.type = NSArchiveValue::Type::Text;
        out.text = v;
        return true;
    }
    static bool decode(const NSArchiveValue& v, std::string& out, const NSKeyedUnarchiver&) {
        if (v.type != NSArchiveValue::Type::Text) return false;
        out = v.text;
        return true;
    }
};

template <>
struct NSArchiveTraits<NSNumber> {
    static bool encode(const NSNumber& v, NSArchiveValue& out, NSKeyedArchiver&);
    static bool decode(const NSArchiveValue& v, NSNumber& out, const NSKeyedUnarchiver&) {
        auto n = v.number();
        if (!n) return false;
        out = *n;
        return true;
    }
};

template <>
struct NSArchiveTraits<NSDecimalNumber> {
    static bool encode(const NSDecimalNumber& v, NSArchiveValue& out, NSKeyedArchiver&) {
        out.type = NSArchiveValue::Type::Decimal;
        out.text = v.stringValue();
        return true;
    }
    static bool decode(const NSArchiveValue& v, NSDecimalNumber& out, const NSKeyedUnarchiver&) {
        auto n = v.number();
        if (!n) return false;
        out = n->decimalValue();
        return true;
    }
};

template <>
struct NSArchiveTraits<NSDate> {
    static bool encode(const NSDate& v, NSArchiveValue& out, NSKeyedArchiver&) {
        out.type = NSArchiveValue::Type::Date;
        out.doubleValue = v.timeIntervalSince1970();
        return true;
    }
    static bool decode(const NSArchiveValue& v, NSDate& out, const NSKeyedUnarchiver&) {
        if (v.type != NSArchiveValue::Type::Date) return false;
        out = NSDate::dateWithTimeIntervalSince1970(v.doubleValue);
        return true;
    }
};

template <>
struct NSArchiveTraits<Bytes> {
    static bool encode(const Bytes& v, NSArchiveValue& out, NSKeyedArchiver&) {
        out.type = NSArchiveValue::Type::Data;
        out.data = v;
        return true;
    }
    static bool decode(const NSArchiveValue& v, Bytes& out, const NSKeyedUnarchiver&) {
        if (v.type != NSArchiveValue::Type::Data) return false;
        out = v.data;
        return true;
    }
};

// JSON values: dictionaries, arrays, texts, numbers, bools, null (nil), binary (data).
template <>
struct NSArchiveTraits<Json> {
    static bool encode(const Json& v, NSArchiveValue& out, NSKeyedArchiver& a);
    static bool decode(const NSArchiveValue& v, Json& out, const NSKeyedUnarchiver& u);
};

template <>
struct NSArchiveTraits<std::set<std::string>> {
    static bool encode(const std::set<std::string>& v, NSArchiveValue& out, NSKeyedArchiver&) {
        out.type = NSArchiveValue::Type::TextSet;
        out.items.reserve(v.size());
        for (const auto& s : v) {
            NSArchiveValue item;
            item.type = NSArchiveValue::Type::Text;
            item.text = s;
            out.items.push_back(std::move(item));
        }
        return true;
    }
    static bool decode(const NSArchiveValue& v, std::set<std::string>& out, const NSKeyedUnarchiver&) {
        if (v.type != NSArchiveValue::Type::TextSet && v.type != NSArchiveValue::Type::Array) return false;
        out.clear();
        for (const auto& item : v.items) {
            if (item.type != NSArchiveValue::Type::Text) return false;
            out.insert(item.text);
        }
        return true;
    }
};

template <class T>
struct NSArchiveTraits<std::optional<T>> {
    static bool encode(const std::optional<T>& v, NSArchiveValue& out, NSKeyedArchiver& a) {
        if (!v) {
            out.type = NSArchiveValue::Type::Nil;
            return true;
        }
        return a.encodeValue(*v, out);
    }
    static bool decode(const NSArchiveValue& v, std::optional<T>& out, const NSKeyedUnarchiver& u) {
        if (v.type == NSArchiveValue::Type::Nil) {
            out.reset();
            return true;
        }
        T inner{};
        if (!u.decodeValue(v, inner)) return false;
        out = std::move(inner);
        return true;
    }
};

template <class T>
struct NSArchiveTraits<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static bool encode(const std::vector<T>& v, NSArchiveValue& out, NSKeyedArchiver& a) {
        out.type = NSArchiveValue::Type::Array;
        out.items.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!a.encodeValue(v[i], out.items[i])) return false;
        }
        return true;
    }
    static bool decode(const NSArchiveValue& v, std::vector<T>& out, const NSKeyedUnarchiver& u) {
        if (v.type != NSArchiveValue::Type::Array) return false;
        out.clear();
        out.reserve(v.items.size());
        for (const auto& item : v.items) {
            T x{};
            if (!u.decodeValue(item, x)) return false;
            out.push_back(std::move(x));
        }
        return true;
    }
};

template <class T>
struct NSArchiveTraits<std::map<std::string, T>> {
    static bool encode(const std::map<std::string, T>& v, NSArchiveValue& out, NSKeyedArchiver& a) {
        out.type = NSArchiveValue::Type::Dictionary;
        for (const auto& [k, x] : v) {
            NSArchiveValue item;
            if (!a.encodeValue(x, item)) return false;
            out.entries.emplace_back(k, std::move(item));
        }
        return true;
    }
    static bool decode(const NSArchiveValue& v, std::map<std::string, T>& out, const NSKeyedUnarchiver& u) {
        if (v.type != NSArchiveValue::Type::Dictionary) return false;
        out.clear();
        for (const auto& [k, item] : v.entries) {
            T x{};
            if (!u.decodeValue(item, x)) return false;
            out[k] = std::move(x);
        }
        return true;
    }
};

// Objects: the class's name and its keyed values.
template <class T>
struct NSArchiveTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<NSObject, T>>> {
    static bool encode(const std::shared_ptr<T>& v, NSArchiveValue& out, NSKeyedArchiver& a) {
        if (!v) {
            out.type = NSArchiveValue::Type::Nil;
            return true;
        }
        if (!v->conformsToNSCoding() || a.depth() >= kNSArchiveMaxDepth) return false;
        NSKeyedArchiver child = a.childArchiver();
        v->encodeWithCoder(child);
        if (child.failed()) return false;
        out.type = NSArchiveValue::Type::Object;
        out.text = v->className();
        out.entries = child.takeEntries();
        return true;
    }
    static bool decode(const NSArchiveValue& v, std::shared_ptr<T>& out, const NSKeyedUnarchiver& u) {
        if (v.type == NSArchiveValue::Type::Nil) {
            out = nullptr;
            return true;
        }
        if (v.type != NSArchiveValue::Type::Object || u.depth() >= kNSArchiveMaxDepth) return false;
        T::registerClassForCoding();
        auto typed = std::dynamic_pointer_cast<T>(NSClassRegistry::makeObject(v.text));
        if (!typed || !typed->conformsToNSCoding()) return false;
        NSKeyedUnarchiver child(&v, u.depth() + 1);
        typed->initWithCoder(child);
        out = std::move(typed);
        return true;
    }
};
