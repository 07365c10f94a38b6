/*
 * Maps records to and from JSON and archives by walking a property table kept per class.
 * properties() builds the table once from the class chain and the class's hooks; filling, writing
 * out, encoding and decoding then walk it and leave the conversion of each member to its property
 * type. The functions at the end read loosely typed JSON values leniently: a text that does not
 * start with a number gives 0 instead of an error.
 */
#include "Classes/kits/NSObject+KTKeyValues.h"

#include "Platform/Foundation/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// ---- KTClass -----------------------------------------------------------------

KTClass::KTClass(const char* name, const KTClass* superclass, std::vector<KTIvar> ivars, Hooks hooks,
                 bool archivable, std::shared_ptr<KTObject> (*factory)())
    : name_(name), superclass_(superclass), ivars_(std::move(ivars)), hooks_(hooks), archivable_(archivable),
      factory_(factory) {}

bool KTClass::isSubclassOf(const KTClass& other) const {
    // Compares addresses, so it relies on there being one KTClass object per class. A class counts
    // as a subclass of itself.
    for (const KTClass* c = this; c; c = c->superclass_) {
        if (c == &other) return true;
    }
    return false;
}

void KTClass::kt_enumerationClassUseBlock(const std::function<void(const KTClass&, bool&)>& block) const {
    if (!block) return;
    const KTClass* c = this;
    bool stop = false;
    while (c) {
        // The starting class is visited before any root check, so a call on the root itself does
        // visit it; its member list is empty and adds no properties.
        block(*c, stop);
        if (stop) return;
        c = c->superclass_;
        if (c && c->isRoot()) return; // the root's members are never visited
    }
}

namespace {

// Strips one underscore at most, the leading one first: "_name" and "name_" give "name", while
// "_name_" gives "name_".
std::string propertyNameOf(const std::string& original) {
    if (!original.empty() && original.front() == '_') return original.substr(1);
    if (!original.empty() && original.back() == '_') return original.substr(0, original.size() - 1);
    return original;
}

// "info.short_name" gives "info" and "short_name". Even an empty path gives one part, so front()
// and back() of a property's key path are valid.
std::vector<std::string> splitKeyPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

const std::vector<KTProperty>& KTClass::properties() const {
    // Several threads may ask for the table at once, and one of them builds it. The hooks run
    // inside this call, so a hook must not ask for the same class's properties.
    std::call_once(propertiesOnce_, [this] {
        const auto ignored = hooks_.ignored();
        const auto ignoredDict = hooks_.ignoredForDictionary();
        const auto ignoredCoding = hooks_.ignoredCoding();
        kt_enumerationClassUseBlock([&](const KTClass& cls, bool&) {
            for (const auto& iv : cls.ivars_) {
                KTProperty p;
                // Points into the class's own member list, which therefore must not change or move
                // once the table exists.
                p.ivar = &iv;
                p.originalPropertyName = iv.originalName;
                p.propertyType = iv.type;
                p.propertyName = propertyNameOf(iv.originalName);
                p.fromClass = &cls;
                p.classInArray = iv.type->kind == KTPropertyType::Kind::RecordArray ? &iv.type->typeClassFn() : nullptr;
                // The hooks are those of the class being asked, not of the class that declares the
                // member, so a subclass can remap or ignore inherited properties.
                if (auto path = hooks_.targetKeyPath(p.propertyName)) p.keyPathes = splitKeyPath(*path);
                else p.keyPathes = {p.propertyName};
                p.ignoredForValues = contains(ignored, p.propertyName);
                p.ignoredForDictionary = contains(ignoredDict, p.propertyName);
                p.ignoredForCoding = contains(ignoredCoding, p.propertyName);
                properties_.push_back(std::move(p));
            }
        });
        // Waits until properties_ is complete: the pointers stored here would dangle if that
        // vector grew afterwards.
        for (const auto& p : properties_)
            if (!p.ignoredForValues) valuePropertiesByFirstKey_.push_back(&p);
        // kt_setValues depends on this order to walk the properties alongside the dictionary's
        // sorted keys. Properties that share a first key keep their table order, subclass before
        // superclass.
        std::stable_sort(valuePropertiesByFirstKey_.begin(), valuePropertiesByFirstKey_.end(),
                         [](const KTProperty* a, const KTProperty* b) { return a->keyPathes.front() < b->keyPathes.front(); });
    });
    return properties_;
}

const std::vector<const KTProperty*>& KTClass::valuePropertiesByFirstKey() const {
    // Called for its effect: it builds the sorted list if that has not happened yet.
    properties();
    return valuePropertiesByFirstKey_;
}

void KTClass::kt_enumerationPropertyUseBlock(const std::function<void(const KTProperty&, bool&)>& block) const {
    if (!block) return;
    bool stop = false;
    for (const auto& p : properties()) {
        block(p, stop);
        if (stop) return;
    }
}

// ---- KTObject ----------------------------------------------------------------

const KTClass& KTObject::kt_staticClass() {
    static const KTClass cls("KTObject", nullptr, {},
                             KTClass::Hooks{&KTObject::kt_targetKeyPathFromPropertyName,
                                            &KTObject::kt_ignoredPropertyNames,
                                            &KTObject::kt_ignoredPropertyNamesForDictionary,
                                            &KTObject::kt_ignoredCodingPropertyNames},
                             false, []() -> std::shared_ptr<KTObject> { return std::make_shared<KTObject>(); });
    return cls;
}

std::optional<std::string> KTObject::kt_targetKeyPathFromPropertyName(const std::string& propertyName) {
    if (propertyName == "idStr") return std::string("id");
    return std::nullopt;
}

void KTObject::encodeWithCoder(NSKeyedArchiver& coder) const { kt_encode(*this, coder); }
void KTObject::initWithCoder(NSKeyedUnarchiver& coder) { kt_decode(*this, coder); }

// ---- mapping -------------------------------------------------------------------

namespace {
// Kept per thread, so mappings running on different threads do not add to each other's depth.
thread_local int g_mappingDepth = 0;

// Counting down in the destructor restores the depth when a conversion throws as well.
struct MappingLevel {
    MappingLevel() { ++g_mappingDepth; }
    ~MappingLevel() { --g_mappingDepth; }
    MappingLevel(const MappingLevel&) = delete;
    MappingLevel& operator=(const MappingLevel&) = delete;
};
} // namespace

int kt::mappingDepth() { return g_mappingDepth; }

void kt_setValues(KTObject& object, const Json& dictionary) {
    // Past the depth limit, or for a value that is no dictionary, the record stays as it was and
    // kt_didSetValues is not called.
    if (!dictionary.is_object() || g_mappingDepth >= kMaxNestingDepth) return;
    // Nested records are filled from here, one level down each: the depth
    // bounds the recursion whatever built the value.
    const MappingLevel level;
    // The dictionary's keys and the properties' first keys are both in order:
    // one walk along both finds every first key (a record has dozens of
    // fields, and a list maps hundreds of records). Each property sets its
    // own member only; a record that derives something from its properties
    // does so in kt_didSetValues, once they are all set.
    const auto& entries = dictionary.get_ref<const Json::object_t&>();
    auto entry = entries.begin();
    for (const KTProperty* p : object.kt_class().valuePropertiesByFirstKey()) {
        const std::string& first = p->keyPathes.front();
        // Holds the last comparison: 0 for a match, above 0 when the walk went past the key. With
        // entries a, c and first keys b, c, c, the walk stops at c for b and skips that property;
        // both c properties then match, because a match does not advance the entry.
        int order = 1;
        while (entry != entries.end() && (order = entry->first.compare(first)) < 0) ++entry;
        // The remaining first keys sort at or after this one, so none of them can match either.
        if (entry == entries.end()) break;
        if (order != 0) continue;
        const Json* value = &entry->second;
        bool found = true;
        // The walk has found the first part; the rest is followed down from there.
        // "info.short_name" starts at the value of "info" and steps to "short_name".
        for (std::size_t i = 1; i < p->keyPathes.size(); ++i) {
            if (!value->is_object()) {
                found = false;
                break;
            }
            auto it = value->find(p->keyPathes[i]);
            if (it == value->end()) {
                found = false;
                break;
            }
            value = &*it;
        }
        // A missing or null value leaves the member alone, so filling a record again from a
        // partial dictionary keeps what it held.
        if (!found || value->is_null()) continue;
        p->propertyType->setFromJson(p->ivar->address(object), *value);
    }
    object.kt_didSetValues(dictionary);
}

Json kt_dictionary(const KTObject& object) {
    Json out = Json::object();
    for (const auto& p : object.kt_class().properties()) {
        if (p.ignoredForDictionary) continue;
        std::optional<Json> value = p.propertyType->toJson(p.ivar->constAddress(object));
        // A property without a value leaves its key out instead of writing null.
        if (!value) continue;
        Json* level = &out;
        bool blocked = false;
        for (std::size_t i = 0; i + 1 < p.keyPathes.size(); ++i) {
            // Indexing creates a null for a missing key, which then becomes a dictionary. One
            // already there is reused, so "info.a" and "info.b" end up side by side.
            Json& next = (*level)[p.keyPathes[i]];
            if (next.is_null()) next = Json::object();
            if (!next.is_object()) { // another property already put a value at this key: it stays
                blocked = true;
                break;
            }
            level = &next;
        }
        if (blocked) continue;
        const std::string& last = p.keyPathes.back();
        // With "info.name" already written, a property mapped to plain "info" is dropped here. If
        // "info" got a text first, the deeper path was blocked above instead.
        if (p.keyPathes.size() > 1 || !level->contains(last) || !(*level)[last].is_object()) {
            (*level)[last] = std::move(*value);
        }
        // a single-key value never replaces a dictionary that deeper paths built there
    }
    return out;
}

Json kt_dictionary(const std::shared_ptr<const KTObject>& object) {
    // No record gives JSON null, which differs from the empty dictionary of a record without
    // values.
    if (!object) return Json();
    return kt_dictionary(*object);
}

// ---- archiving -----------------------------------------------------------------

void kt_encode(const KTObject& object, NSKeyedArchiver& coder) {
    for (const auto& p : object.kt_class().properties()) {
        if (p.ignoredForCoding) continue;
        // Stored under the property name and not the key path, so archives do not depend on the
        // server's keys.
        p.propertyType->encode(p.ivar->constAddress(object), coder, p.propertyName);
    }
}

void kt_decode(KTObject& object, const NSKeyedUnarchiver& coder) {
    for (const auto& p : object.kt_class().properties()) {
        if (p.ignoredForCoding) continue;
        // Unlike kt_setValues, this does not call kt_didSetValues afterwards.
        p.propertyType->decode(p.ivar->address(object), coder, p.propertyName);
    }
}

// ---- conversions ---------------------------------------------------------------

namespace kt {

namespace {
// Gives the text's size when it is all blanks, so callers check the index before reading.
std::size_t skipBlanks(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    return i;
}
} // namespace

// Reads the whole number a text starts with: " 12abc" gives 12, "-7.9" gives -7 and "abc" gives 0.
std::int64_t leadingInteger(const std::string& s) {
    std::size_t i = skipBlanks(s);
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    std::int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        const int d = s[i] - '0';
        // Tested before multiplying, so v * 10 + d cannot overflow. At v = 922337203685477580 a
        // digit 7 still fits, while 8 returns the limit for the sign.
        if (v > (INT64_MAX - d) / 10) return neg ? INT64_MIN : INT64_MAX;
        v = v * 10 + d;
    }
    return neg ? -v : v;
}

double leadingDouble(const std::string& s) {
    const std::size_t i = skipBlanks(s);
    // Only a plain decimal prefix: no hexadecimal floats, no "inf"/"nan" words.
    std::size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t k = j;
    while (k < s.size() && ((s[k] >= '0' && s[k] <= '9') || s[k] == '.')) ++k;
    // Neither a digit nor a point follows the optional sign, so there is no number to read.
    if (k == j) return 0;
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        // An exponent counts only with a digit in it: "2e3" gives 2000, while "2e" and "2e+" give
        // 2.
        std::size_t e = k + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        if (e < s.size() && s[e] >= '0' && s[e] <= '9') {
            k = e;
            while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
        }
    }
    const std::string part = s.substr(i, k - i);
    // The scan lets several points through, and strtod stops at the second: "1.2.3" gives 1.2.
    const double d = std::strtod(part.c_str(), nullptr);
    // A text such as "1e999" overflows to infinity and gives 0.
    return std::isfinite(d) ? d : 0;
}

// Skips blanks, one sign and zeros, then judges by a single character: "007", "-1" and "yes" are
// true, while "0", "no" and "0.5" are false.
bool leadingBool(const std::string& s) {
    std::size_t i = skipBlanks(s);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    const char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::optional<std::string> textFromJson(const Json& v) {
    if (v.is_string()) return v.get_ref<const std::string&>();
    if (v.is_boolean()) return std::string(v.get<bool>() ? "1" : "0");
    if (v.is_number()) return jsonNumberDescription(v);
    // Null, lists and dictionaries have no text form.
    return std::nullopt;
}

std::optional<NSDecimalNumber> decimalFromJson(const Json& v) {
    // A text goes straight to the decimal parser; other values pass through NSNumber, and those it
    // does not accept give nullopt.
    if (v.is_string()) return NSDecimalNumber::fromString(v.get_ref<const std::string&>());
    if (auto n = NSNumber::fromJson(v)) return n->decimalValue();
    return std::nullopt;
}

} // namespace kt
