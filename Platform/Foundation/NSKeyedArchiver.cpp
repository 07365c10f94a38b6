/*
 * Turns a tree of NSArchiveValue nodes into bytes and back, and maps NSNumber and Json onto such
 * trees. Archiving runs in two steps: the traits build the tree, then Writer emits it depth first
 * behind the magic and version. Unarchiving reverses this: Reader checks and rebuilds the whole
 * tree before a trait looks at it, so the traits can rely on its structure. Writer and Reader must
 * handle each tag in the same layout, and both recurse once per nesting level, which is why depth
 * is limited.
 */
#include "Platform/Foundation/NSKeyedArchiver.h"

#include "Platform/Foundation/Json.h"

#include <algorithm>
#include <cstring>

namespace {

// Four separate characters rather than a string literal, so no terminating zero is written or
// compared.
constexpr char kMagic[4] = {'M', 'C', 'K', 'A'};
constexpr std::uint8_t kVersion = 1;

// Appends to one growing buffer and has no failure path; what cannot be archived has to be refused
// before a tree gets here.
class Writer {
public:
    Bytes out;
    void u8(std::uint8_t v) { out.push_back(v); }
    void u32(std::uint32_t v) {
        // Shifting makes the byte order independent of the machine: 0x01020304 is written as 04 03
        // 02 01.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void f64(double d) {
        std::uint64_t bits;
        // Copies the bit pattern instead of converting the number, so negative zero, infinities
        // and fractions come back exactly.
        std::memcpy(&bits, &d, sizeof bits);
        u64(bits);
    }
    void text(const std::string& s) {
        u32(static_cast<std::uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    void value(const NSArchiveValue& v) {
        using T = NSArchiveValue::Type;
        // The enum's numeric value is the tag in the file, so renumbering the types would make
        // existing archives unreadable.
        u8(static_cast<std::uint8_t>(v.type));
        switch (v.type) {
        case T::Nil: break;
        case T::Bool: u8(v.boolValue ? 1 : 0); break;
        case T::Integer: u64(static_cast<std::uint64_t>(v.intValue)); break;
        case T::Unsigned: u64(v.unsignedValue); break;
        case T::Double:
        case T::Date: f64(v.doubleValue); break;
        case T::Decimal:
        case T::Text: text(v.text); break;
        case T::Data:
            u32(static_cast<std::uint32_t>(v.data.size()));
            out.insert(out.end(), v.data.begin(), v.data.end());
            break;
        case T::Array:
        case T::TextSet:
            u32(static_cast<std::uint32_t>(v.items.size()));
            for (const auto& item : v.items) value(item);
            break;
        case T::Object:
            // An object is its class name followed by exactly what a dictionary writes, hence the
            // fall through.
            text(v.text);
            [[fallthrough]];
        case T::Dictionary:
            u32(static_cast<std::uint32_t>(v.entries.size()));
            for (const auto& [k, item] : v.entries) {
                text(k);
                value(item);
            }
            break;
        }
    }
};

// A cursor over the input that does not own it; the bytes must outlive the reader. Each read
// checks what is left before touching memory and returns false when it is too short. After a false
// the position may lie in the middle of a value, so the whole decode has to be given up.
class Reader {
public:
    Reader(const Bytes& b) : p_(b.data()), end_(b.data() + b.size()) {}
    bool atEnd() const { return p_ == end_; }
    std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

    bool u8(std::uint8_t& v) {
        if (left() < 1) return false;
        v = *p_++;
        return true;
    }
    bool u32(std::uint32_t& v) {
        if (left() < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p_[i]) << (8 * i);
        p_ += 4;
        return true;
    }
    bool u64(std::uint64_t& v) {
        if (left() < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p_[i]) << (8 * i);
        p_ += 8;
        return true;
    }
    bool f64(double& d) {
        std::uint64_t bits;
        if (!u64(bits)) return false;
        std::memcpy(&d, &bits, sizeof d);
        return true;
    }
    bool text(std::string& s) {
        std::uint32_t n;
        // The length is compared with what is left before the string is sized, so a huge false
        // length costs no memory.
        if (!u32(n) || left() < n) return false;
        s.assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return true;
    }
    bool magic() {
        // Five bytes are the magic plus the version that follows it.
        if (left() < 5 || std::memcmp(p_, kMagic, 4) != 0) return false;
        p_ += 4;
        std::uint8_t version;
        return u8(version) && version == kVersion;
    }

    // Reads one value and, by recursion, everything inside it. On false, v may be partly filled;
    // NSArchiveDecodeBytes() throws it away.
    bool value(NSArchiveValue& v, int depth) {
        using T = NSArchiveValue::Type;
        // One level more than the archiver's own limit is needed: an object at depth
        // kNSArchiveMaxDepth - 1 may hold a text set at kNSArchiveMaxDepth, whose texts then lie
        // at kNSArchiveMaxDepth + 1. Sets do not check the depth when they are written.
        if (depth > kNSArchiveMaxDepth + 1) return false;
        std::uint8_t tag;
        // Date has the highest tag, so this bound keeps the cast below within the enum. A type
        // added after it must move the bound.
        if (!u8(tag) || tag > static_cast<std::uint8_t>(T::Date)) return false;
        v.type = static_cast<T>(tag);
        switch (v.type) {
        case T::Nil: return true;
        case T::Bool: {
            std::uint8_t b;
            // Only 0 and 1 are accepted, so each bool has a single encoding.
            if (!u8(b) || b > 1) return false;
            v.boolValue = b == 1;
            return true;
        }
        case T::Integer: {
            std::uint64_t x;
            if (!u64(x)) return false;
            v.intValue = static_cast<std::int64_t>(x);
            return true;
        }
        case T::Unsigned: return u64(v.unsignedValue);
        case T::Double:
        case T::Date: return f64(v.doubleValue);
        // The text is parsed here only to check it; the node keeps the text, and number() parses
        // it again when the value is wanted.
        case T::Decimal: return text(v.text) && NSDecimalNumber::fromString(v.text).has_value();
        case T::Text: return text(v.text);
        case T::Data: {
            std::uint32_t n;
            if (!u32(n) || left() < n) return false;
            v.data.assign(p_, p_ + n);
            p_ += n;
            return true;
        }
        case T::Array:
        case T::TextSet: {
            std::uint32_t n;
            // The count must be pledged before resize(), since each item takes far more memory as
            // a node than its one byte of input.
            if (!u32(n) || !pledge(n, kItemBytes)) return false;
            v.items.resize(n);
            for (auto& item : v.items) {
                // Redeemed before the item is read, because the item's own bytes must not be
                // counted as still owed while it opens containers of its own.
                redeem(kItemBytes);
                if (!value(item, depth + 1)) return false;
                if (v.type == T::TextSet && item.type != T::Text) return false;
            }
            return true;
        }
        case T::Object:
            // A class name is required, as it is the key by which the object is made later.
            if (!text(v.text) || v.text.empty()) return false;
            [[fallthrough]];
        case T::Dictionary: {
            std::uint32_t n;
            if (!u32(n) || !pledge(n, kEntryBytes)) return false;
            v.entries.resize(n);
            for (auto& [k, item] : v.entries) {
                redeem(kEntryBytes);
                if (!text(k) || !value(item, depth + 1)) return false;
            }
            return true;
        }
        }
        return false;
    }

private:
    static constexpr std::size_t kItemBytes = 1;  // a tag
    static constexpr std::size_t kEntryBytes = 5; // a key's length and a tag

    // The items of every container opened and not read yet must fit in what
    // is left of the whole input, nested ones included: what is set aside
    // for them is then bounded by the input's size, not by its size per level.
    bool pledge(std::uint32_t count, std::size_t bytesEach) {
        // A long text may have eaten into bytes pledged for its siblings; min() then gives zero
        // free bytes instead of wrapping around.
        const std::size_t free = left() - std::min(pledged_, left());
        // Dividing rather than multiplying avoids overflow and rounds down: 12 free bytes allow 2
        // entries of 5.
        if (count > free / bytesEach) return false;
        pledged_ += count * bytesEach;
        return true;
    }
    // One pledged item is being read now (it checks its own bytes).
    void redeem(std::size_t bytesEach) { pledged_ -= bytesEach; }

    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::size_t pledged_ = 0;
};

} // namespace

// A linear search in which the first match wins. The pointer leads into entries and is valid only
// while that vector is unchanged.
const NSArchiveValue* NSArchiveValue::find(const std::string& key) const {
    for (const auto& [k, v] : entries) {
        if (k == key) return &v;
    }
    return nullptr;
}

std::optional<NSNumber> NSArchiveValue::number() const {
    switch (type) {
    case Type::Bool: return NSNumber(boolValue);
    case Type::Integer: return NSNumber(intValue);
    case Type::Unsigned: return NSNumber(unsignedValue);
    case Type::Double: return NSNumber(doubleValue);
    case Type::Decimal: {
        // Trees read from bytes have had this text checked, but one built in code may hold
        // anything, so the parse can still fail.
        auto d = NSDecimalNumber::fromString(text);
        if (!d) return std::nullopt;
        return NSNumber(*d);
    }
    default: return std::nullopt;
    }
}

Bytes NSArchiveEncodeBytes(const NSArchiveValue& root) {
    Writer w;
    for (char c : kMagic) w.u8(static_cast<std::uint8_t>(c));
    w.u8(kVersion);
    w.value(root);
    return std::move(w.out);
}

std::optional<NSArchiveValue> NSArchiveDecodeBytes(const Bytes& bytes) {
    Reader r(bytes);
    if (!r.magic()) return std::nullopt;
    NSArchiveValue v;
    // Bytes left over after the root value make the archive invalid, just like missing ones.
    if (!r.value(v, 0) || !r.atEnd()) return std::nullopt;
    return v;
}

// Encoding twice under one key replaces the value in its first position, so find() cannot meet an
// outdated entry.
void NSKeyedArchiver::put(const std::string& key, NSArchiveValue v) {
    for (auto& [k, existing] : entries_) {
        if (k == key) {
            existing = std::move(v);
            return;
        }
    }
    entries_.emplace_back(key, std::move(v));
}

// Keeps the kind of the number, so a bool does not come back as 1. A decimal travels as text,
// because a double could not hold a value such as 0.1 exactly.
bool NSArchiveTraits<NSNumber>::encode(const NSNumber& v, NSArchiveValue& out, NSKeyedArchiver&) {
    using K = NSNumber::Kind;
    switch (v.kind()) {
    case K::Bool:
        out.type = NSArchiveValue::Type::Bool;
        out.boolValue = v.boolValue();
        break;
    case K::Integer:
        out.type = NSArchiveValue::Type::Integer;
        out.intValue = v.longLongValue();
        break;
    case K::Unsigned:
        out.type = NSArchiveValue::Type::Unsigned;
        out.unsignedValue = v.unsignedLongLongValue();
        break;
    case K::Double:
        out.type = NSArchiveValue::Type::Double;
        out.doubleValue = v.doubleValue();
        break;
    case K::Decimal:
        out.type = NSArchiveValue::Type::Decimal;
        out.text = v.decimalValue().stringValue();
        break;
    }
    return true;
}

// The depth is checked for scalars too, so at the limit an empty array still passes one level up
// while an array with an item fails. On false, out may be half built and must not be used.
bool NSArchiveTraits<Json>::encode(const Json& v, NSArchiveValue& out, NSKeyedArchiver& a) {
    using T = NSArchiveValue::Type;
    if (a.depth() >= kNSArchiveMaxDepth) return false;
    switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: out.type = T::Nil; return true;
    case Json::value_t::boolean: out.type = T::Bool; out.boolValue = v.get<bool>(); return true;
    case Json::value_t::number_integer: out.type = T::Integer; out.intValue = v.get<std::int64_t>(); return true;
    case Json::value_t::number_unsigned:
        out.type = T::Unsigned;
        out.unsignedValue = v.get<std::uint64_t>();
        return true;
    case Json::value_t::number_float: out.type = T::Double; out.doubleValue = v.get<double>(); return true;
    case Json::value_t::string: out.type = T::Text; out.text = v.get_ref<const std::string&>(); return true;
    case Json::value_t::binary: {
        out.type = T::Data;
        const auto& b = v.get_binary();
        out.data.assign(b.begin(), b.end());
        return true;
    }
    case Json::value_t::array: {
        out.type = T::Array;
        out.items.resize(v.size());
        // The child archiver only carries the increased depth; the items are written straight into
        // out, not into the child's entries.
        NSKeyedArchiver child = a.childArchiver();
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!encode(v[i], out.items[i], child)) return false;
        }
        return true;
    }
    case Json::value_t::object: {
        out.type = T::Dictionary;
        NSKeyedArchiver child = a.childArchiver();
        for (const auto& [k, x] : v.items()) {
            // A null inside a dictionary is kept as a nil entry, unlike a null given to
            // encodeObject(), which writes nothing.
            NSArchiveValue item;
            if (!encode(x, item, child)) return false;
            out.entries.emplace_back(k, std::move(item));
        }
        return true;
    }
    }
    return false;
}

// Not an exact mirror of encode(): trees written from other types are accepted as well. A date
// becomes its plain number of seconds and a text set an array, so the distinction is lost. There
// is no depth check, as Reader has already bounded trees that come from bytes.
bool NSArchiveTraits<Json>::decode(const NSArchiveValue& v, Json& out, const NSKeyedUnarchiver& u) {
    using T = NSArchiveValue::Type;
    switch (v.type) {
    case T::Nil: out = nullptr; return true;
    case T::Bool: out = v.boolValue; return true;
    case T::Integer: out = v.intValue; return true;
    case T::Unsigned: out = v.unsignedValue; return true;
    case T::Double: out = v.doubleValue; return true;
    case T::Decimal: {
        auto n = v.number();
        if (!n) return false;
        out = n->toJson();
        return true;
    }
    case T::Text: out = v.text; return true;
    case T::Data: out = Json::binary(v.data); return true;
    case T::Date: out = v.doubleValue; return true;
    case T::Array:
    case T::TextSet: {
        out = Json::array();
        // The scope is null because the children are visited by position and not looked up by key;
        // only the depth is passed on.
        NSKeyedUnarchiver child(nullptr, u.depth() + 1);
        for (const auto& item : v.items) {
            Json x;
            if (!decode(item, x, child)) return false;
            out.push_back(std::move(x));
        }
        return true;
    }
    case T::Dictionary: {
        out = Json::object();
        NSKeyedUnarchiver child(nullptr, u.depth() + 1);
        for (const auto& [k, item] : v.entries) {
            Json x;
            if (!decode(item, x, child)) return false;
            out[k] = std::move(x);
        }
        return true;
    }
    // An object needs its class to be rebuilt, which JSON cannot express; one anywhere in the tree
    // makes the whole decode fail.
    case T::Object: return false;
    }
    return false;
}
