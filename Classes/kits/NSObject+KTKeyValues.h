#pragma once
// Records: dictionary-to-record mapping and keyed archiving by reflection.
//
// Every record (reply, request, session) is a plain class that lists its
// fields once, in the KT_RECORD line, and has no mapping code of its own:
//
//   class MCShopFunction : public KTObject {
//   public:
//       std::optional<std::string> functionCode;      // text: nil differs from ""
//       std::optional<NSNumber> priceByFen;            // number: whole or fractional
//       bool enable = false;                           // scalar
//       std::optional<std::vector<std::shared_ptr<MCShopDevice>>> devices; // records of class MCShopDevice
//       std::optional<std::string> operator_;          // key "operator"
//       static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
//           return name == "priceByFen" ? std::optional<std::string>("detail.price") : std::nullopt; } // optional hook
//       static constexpr bool kt_archivable = true;    // optional: archives itself
//       KT_RECORD(MCShopFunction, KTObject, functionCode, priceByFen, enable, devices, operator_)
//   };
//
//   auto f = MCShopFunction::kt_instanceWithDictionary(reply);          // never nullptr
//   auto list = MCShopFunction::kt_instanceArrayWithArray(reply["list"]); // nullopt unless an array
//   Json params = kt_dictionary(*f);                                    // nil fields left out
//   std::optional<Bytes> data = NSKeyedArchiver::archivedDataWithRootObject(f);
//   auto back = NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<MCShopFunction>>(*data)
//                   .value_or(nullptr);                                 // nullptr for foreign bytes
//
// KT_RECORD(Class, Base, fields...) names the class, its base record (KTObject
// for none) and the members to map, in declaration order. The property name of
// a member is its name less one leading or trailing "_" (so a member named
// `operator_` maps the key "operator"). What a member's type means:
//
//   std::optional<std::string>   text; a JSON number becomes its description
//                                ("7", "7.5"), true/false "1"/"0"
//   std::optional<NSNumber>      number; keeps whole vs fractional; a text is
//                                read as a number (nil when it is none)
//   std::optional<NSDecimalNumber> exact decimal (number or number text)
//   bool, integers, double       scalars: a number's value or a text's leading
//                                number (0 / false when there is none)
//   std::shared_ptr<R>           nested record of class R (any value: a record
//                                made from it, a fresh one when it is no dictionary;
//                                nullptr past kMaxNestingDepth nested records)
//   std::optional<std::vector<std::shared_ptr<R>>>  array of records of class R
//                                (the element class of the property), one per
//                                dictionary in it; nil when the value is no array
//   std::optional<std::vector<std::string>> list of texts (numbers by their
//                                description; other elements left out)
//   Json                         any JSON value, unchanged (null is nil): untyped
//                                objects, arrays without element class, dictionaries
//   std::optional<NSDate>        a date (from/to JSON: seconds since 1970)
//   std::optional<Bytes>         data (JSON binary only)
//
// The element class of an array property is given by the member's type; an
// array that should stay raw dictionaries is a Json member.
//
// A value of a kind the member cannot hold (a dictionary for a text, say)
// makes an optional member nil and leaves a scalar untouched. A missing key or
// a JSON null leaves the member as the initialiser made it.
//
// A record whose setter does more than store (derives a text, say) overrides
// kt_didSetValueForProperty, which the mapping calls after each property it
// sets, in the order of the properties' first keys.
//
// Hooks: optional static members of the record class, inherited by subclasses
// (a class that declares one replaces its base's answer):
//   static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string&);
//        where the property lies in the dictionary ("." separates levels);
//        nullopt: under its own name. The default maps "idStr" to "id".
//   static std::vector<std::string> kt_ignoredPropertyNames();             not filled
//   static std::vector<std::string> kt_ignoredPropertyNamesForDictionary(); not in kt_dictionary
//   static std::vector<std::string> kt_ignoredCodingPropertyNames();       not archived
//   static constexpr bool kt_archivable = true;   the class archives itself with
//        kt_encode/kt_decode (NSObject+KTCoding.h) and is registered for unarchiving
//
// kt_dictionary writes each property along its key path, creating inner
// dictionaries; properties whose paths share a first key share one inner
// dictionary. When one property's key holds a value and another's path would
// pass through it, the value written first stays and the other is left out.
//
// Walk order: the class's own fields first, then its base record's, and so on
// up to KTObject (whose own members are never visited). A subclass applies its
// own hooks to the inherited fields. Each class's property list is built once,
// on first use, and never rebuilt (so hook answers are fixed then).

#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/NSInteger.h"
#include "Platform/Foundation/NSKeyedArchiver.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSObject.h"
#include "Platform/Foundation/Types.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

using NSUInteger = std::uint64_t;

class KTObject;
class KTClass;

// The parsed type of a field; one instance per distinct C++ type, shared by
// all fields of that type.
struct KTPropertyType {
    enum class Kind { Text, Number, Decimal, Scalar, Record, RecordArray, TextArray, Json, Date, Data };
    Kind kind;
    const char* ivarType;               // a short type descriptor ("NSString", "q", "NSArray", the record class)
    const KTClass& (*typeClassFn)();    // nested record / element class; nullptr otherwise
    bool isFoundationDataType;          // not a nested record

    // Conversions on the member itself (`member` points at the field).
    void (*setFromJson)(void* member, const Json& value);
    std::optional<Json> (*toJson)(const void* member); // nullopt: nil
    bool (*encode)(const void* member, NSKeyedArchiver& coder, const std::string& key);
    void (*decode)(void* member, const NSKeyedUnarchiver& coder, const std::string& key);
};

// One member as declared by its class.
struct KTIvar {
    std::string originalName;
    const KTPropertyType* type;
    void* (*address)(KTObject& object);
    const void* constAddress(const KTObject& object) const { return address(const_cast<KTObject&>(object)); }
};

// One member as seen from one mapped class.
struct KTProperty {
    const KTIvar* ivar;
    std::string originalPropertyName;
    const KTPropertyType* propertyType;
    std::string propertyName;
    const KTClass* fromClass;
    const KTClass* classInArray;           // element class of an array of records
    std::vector<std::string> keyPathes;    // never empty
    bool ignoredForValues = false;
    bool ignoredForDictionary = false;
    bool ignoredForCoding = false;
};

// The class object of a record class.
class KTClass {
public:
    struct Hooks {
        std::optional<std::string> (*targetKeyPath)(const std::string&);
        std::vector<std::string> (*ignored)();
        std::vector<std::string> (*ignoredForDictionary)();
        std::vector<std::string> (*ignoredCoding)();
    };
    KTClass(const char* name, const KTClass* superclass, std::vector<KTIvar> ivars, Hooks hooks,
            bool archivable, std::shared_ptr<KTObject> (*factory)());

    const std::string& name() const { return name_; }
    const KTClass* superclass() const { return superclass_; }
    // KTObject, the root: treated as a foundation class (never walked).
    bool isRoot() const { return superclass_ == nullptr; }
    bool archivable() const { return archivable_; }
    std::shared_ptr<KTObject> newInstance() const { return factory_(); }
    const std::vector<KTIvar>& ivars() const { return ivars_; }
    bool isSubclassOf(const KTClass& other) const;

    // The walks: classes from this one up (this one always, then each base
    // record until KTObject), and the property list in walk order.
    void kt_enumerationClassUseBlock(const std::function<void(const KTClass&, bool& stop)>& block) const;
    void kt_enumerationPropertyUseBlock(const std::function<void(const KTProperty&, bool& stop)>& block) const;
    const std::vector<KTProperty>& properties() const;
    // The properties filled from dictionaries (not ignored for values),
    // ordered by the first key of their key path (ties in declaration order).
    const std::vector<const KTProperty*>& valuePropertiesByFirstKey() const;

private:
    std::string name_;
    const KTClass* superclass_;
    std::vector<KTIvar> ivars_;
    Hooks hooks_;
    bool archivable_;
    std::shared_ptr<KTObject> (*factory_)();
    mutable std::vector<KTProperty> properties_;
    mutable std::vector<const KTProperty*> valuePropertiesByFirstKey_;
    mutable std::once_flag propertiesOnce_;
};

// The root of the records.
class KTObject : public NSObject {
public:
    static const KTClass& kt_staticClass();
    virtual const KTClass& kt_class() const { return kt_staticClass(); }

    // Default hooks (see above).
    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& propertyName);
    static std::vector<std::string> kt_ignoredPropertyNames() { return {}; }
    static std::vector<std::string> kt_ignoredPropertyNamesForDictionary() { return {}; }
    static std::vector<std::string> kt_ignoredCodingPropertyNames() { return {}; }
    static constexpr bool kt_archivable = false;

    // Runs after kt_setValues has filled the record from a dictionary (and
    // after kt_setValueForKey, with a dictionary of that one key): a record
    // whose property setters do more than store (a name that also sets its
    // search keys, a second key for the same value) finishes the work here.
    // The default does nothing.
    virtual void kt_didSetValues(const Json& /*dictionary*/) {}

    const char* className() const override { return "KTObject"; }
    bool conformsToNSCoding() const override { return kt_class().archivable(); }
    void encodeWithCoder(NSKeyedArchiver& coder) const override;
    void initWithCoder(NSKeyedUnarchiver& coder) override;
};

// ---- the category operations -----------------------------------------------

// Fills the record's properties from a dictionary, then calls its
// kt_didSetValues; anything else is ignored. A record nested past
// kMaxNestingDepth records is left as it was made.
void kt_setValues(KTObject& object, const Json& dictionary);
// The record as a dictionary (nil properties left out).
Json kt_dictionary(const KTObject& object);
// nullptr gives JSON null.
Json kt_dictionary(const std::shared_ptr<const KTObject>& object);

// Whether a class is one of the foundation classes: the root KTObject only
// (records are never foundation classes).
inline bool kt_isFoundationDataTypeClass(const KTClass& cls) { return cls.isRoot(); }

template <class R>
std::shared_ptr<R> kt_instanceWithDictionary(const Json& dictionary) {
    auto object = std::make_shared<R>();
    kt_setValues(*object, dictionary);
    return object;
}

namespace kt {
// Records nested in records being filled on this thread right now.
int mappingDepth();
} // namespace kt

// Elements that are no dictionaries (null, numbers, texts, arrays) are left
// out: they describe no record. A list nested past kMaxNestingDepth records
// is nil, like a value that is no array.
template <class R>
std::optional<std::vector<std::shared_ptr<R>>> kt_instanceArrayWithArray(const Json& array) {
    if (!array.is_array() || kt::mappingDepth() >= kMaxNestingDepth) return std::nullopt;
    std::vector<std::shared_ptr<R>> out;
    out.reserve(array.size());
    for (const auto& element : array)
        if (element.is_object()) out.push_back(kt_instanceWithDictionary<R>(element));
    return out;
}

// An array of records as an array of dictionaries (nullptr elements as null);
// JSON null when there is no array.
template <class R>
Json kt_dictionaryArrayFromObjectArray(const std::optional<std::vector<std::shared_ptr<R>>>& array) {
    if (!array) return Json();
    Json out = Json::array();
    for (const auto& r : *array) out.push_back(r ? kt_dictionary(*r) : Json());
    return out;
}

// Archiving of all properties by name (NSObject+KTCoding): `kt_encode` from a
// class's encodeWithCoder, `kt_decode` from its initWithCoder. KTObject's
// encodeWithCoder / initWithCoder call them, so an archivable record needs
// nothing more than `kt_archivable = true`.
void kt_encode(const KTObject& object, NSKeyedArchiver& coder);
void kt_decode(KTObject& object, const NSKeyedUnarchiver& coder);

// ---- field types -----------------------------------------------------------

namespace kt {

template <class T>
struct FieldTraits; // a member type that records cannot hold has no traits

template <class T>
struct IsRecordPtr : std::false_type {};
template <class R>
struct IsRecordPtr<std::shared_ptr<R>> : std::bool_constant<std::is_base_of_v<KTObject, R>> {};

// Reading of a text's leading number, as scalar members take it.
std::int64_t leadingInteger(const std::string& text);
double leadingDouble(const std::string& text);
bool leadingBool(const std::string& text);
std::optional<std::string> textFromJson(const Json& value);
std::optional<NSDecimalNumber> decimalFromJson(const Json& value);

template <class T>
bool encodeMember(const void* member, NSKeyedArchiver& coder, const std::string& key) {
    coder.encodeObject(*static_cast<const T*>(member), key);
    return !coder.failed();
}
template <class T>
void decodeMember(void* member, const NSKeyedUnarchiver& coder, const std::string& key) {
    if (auto v = coder.decodeObjectForKey<T>(key)) *static_cast<T*>(member) = std::move(*v);
}

template <>
struct FieldTraits<std::optional<std::string>> {
    static constexpr auto kind = KTPropertyType::Kind::Text;
    static constexpr const char* descriptor = "NSString";
    static void set(std::optional<std::string>& m, const Json& v) { m = textFromJson(v); }
    static std::optional<Json> get(const std::optional<std::string>& m) {
        if (!m) return std::nullopt;
        return Json(*m);
    }
};

template <>
struct FieldTraits<std::optional<NSNumber>> {
    static constexpr auto kind = KTPropertyType::Kind::Number;
    static constexpr const char* descriptor = "NSNumber";
    static void set(std::optional<NSNumber>& m, const Json& v) {
        if (v.is_string()) m = NSNumber::numberFromString(v.get_ref<const std::string&>());
        else m = NSNumber::fromJson(v);
    }
    static std::optional<Json> get(const std::optional<NSNumber>& m) {
        if (!m) return std::nullopt;
        return m->toJson();
    }
};

template <>
struct FieldTraits<std::optional<NSDecimalNumber>> {
    static constexpr auto kind = KTPropertyType::Kind::Decimal;
    static constexpr const char* descriptor = "NSDecimalNumber";
    static void set(std::optional<NSDecimalNumber>& m, const Json& v) { m = decimalFromJson(v); }
    static std::optional<Json> get(const std::optional<NSDecimalNumber>& m) {
        if (!m) return std::nullopt;
        return NSNumber(*m).toJson();
    }
};

template <class T>
    requires(std::is_arithmetic_v<T>)
struct FieldTraits<T> {
    static constexpr auto kind = KTPropertyType::Kind::Scalar;
    static constexpr const char* descriptor = std::is_same_v<T, bool> ? "B"
                                              : std::is_floating_point_v<T> ? "d"
                                              : std::is_signed_v<T> ? "q" : "Q";
    static void set(T& m, const Json& v) {
        if (v.is_string()) {
            const auto& s = v.get_ref<const std::string&>();
            if constexpr (std::is_same_v<T, bool>) m = leadingBool(s);
            else if constexpr (std::is_floating_point_v<T>) m = static_cast<T>(leadingDouble(s));
            else m = fromNumber(NSNumber(leadingInteger(s)));
        } else if (auto n = NSNumber::fromJson(v)) {
            m = fromNumber(*n);
        }
        // arrays and dictionaries: the member stays as it is
    }
    static T fromNumber(const NSNumber& n) {
        if constexpr (std::is_same_v<T, bool>) return n.boolValue();
        else if constexpr (std::is_floating_point_v<T>) return static_cast<T>(n.doubleValue());
        else if constexpr (std::is_signed_v<T>) {
            const std::int64_t x = n.longLongValue();
            if (x < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
            if (x > static_cast<std::int64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
            return static_cast<T>(x);
        } else {
            const std::uint64_t x = n.unsignedLongLongValue();
            if (x > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
            return static_cast<T>(x);
        }
    }
    static std::optional<Json> get(const T& m) { return Json(m); }
};

template <>
struct FieldTraits<Json> {
    static constexpr auto kind = KTPropertyType::Kind::Json;
    static constexpr const char* descriptor = "id";
    static void set(Json& m, const Json& v) { m = v; }
    static std::optional<Json> get(const Json& m) {
        if (m.is_null() || m.is_discarded()) return std::nullopt;
        return m;
    }
};

template <>
struct FieldTraits<std::optional<std::vector<std::string>>> {
    static constexpr auto kind = KTPropertyType::Kind::TextArray;
    static constexpr const char* descriptor = "NSArray";
    static void set(std::optional<std::vector<std::string>>& m, const Json& v) {
        if (!v.is_array()) {
            m.reset();
            return;
        }
        std::vector<std::string> out;
        for (const auto& e : v) {
            if (e.is_string() || e.is_number() || e.is_boolean()) out.push_back(*textFromJson(e));
        }
        m = std::move(out);
    }
    static std::optional<Json> get(const std::optional<std::vector<std::string>>& m) {
        if (!m) return std::nullopt;
        return Json(*m);
    }
};

template <>
struct FieldTraits<std::optional<NSDate>> {
    static constexpr auto kind = KTPropertyType::Kind::Date;
    static constexpr const char* descriptor = "NSDate";
    static void set(std::optional<NSDate>& m, const Json& v) {
        if (v.is_number() && !v.is_boolean()) m = NSDate::dateWithTimeIntervalSince1970(v.get<double>());
        else m.reset();
    }
    static std::optional<Json> get(const std::optional<NSDate>& m) {
        if (!m) return std::nullopt;
        return Json(m->timeIntervalSince1970());
    }
};

template <>
struct FieldTraits<std::optional<Bytes>> {
    static constexpr auto kind = KTPropertyType::Kind::Data;
    static constexpr const char* descriptor = "NSData";
    static void set(std::optional<Bytes>& m, const Json& v) {
        if (v.is_binary()) m = Bytes(v.get_binary().begin(), v.get_binary().end());
        else m.reset();
    }
    static std::optional<Json> get(const std::optional<Bytes>& m) {
        if (!m) return std::nullopt;
        return Json::binary(*m);
    }
};

template <class R>
    requires(std::is_base_of_v<KTObject, R>)
struct FieldTraits<std::shared_ptr<R>> {
    static constexpr auto kind = KTPropertyType::Kind::Record;
    static constexpr const char* descriptor = nullptr; // the record class's name
    static const KTClass& typeClass() { return R::kt_staticClass(); }
    static void set(std::shared_ptr<R>& m, const Json& v) {
        if (kt::mappingDepth() >= kMaxNestingDepth) m = nullptr; // nested past the limit: nothing made
        else m = kt_instanceWithDictionary<R>(v);
    }
    static std::optional<Json> get(const std::shared_ptr<R>& m) {
        if (!m) return std::nullopt;
        return kt_dictionary(*m);
    }
};

template <class R>
    requires(std::is_base_of_v<KTObject, R>)
struct FieldTraits<std::optional<std::vector<std::shared_ptr<R>>>> {
    static constexpr auto kind = KTPropertyType::Kind::RecordArray;
    static constexpr const char* descriptor = "NSArray";
    static const KTClass& typeClass() { return R::kt_staticClass(); }
    static void set(std::optional<std::vector<std::shared_ptr<R>>>& m, const Json& v) {
        m = kt_instanceArrayWithArray<R>(v);
    }
    static std::optional<Json> get(const std::optional<std::vector<std::shared_ptr<R>>>& m) {
        if (!m) return std::nullopt;
        return kt_dictionaryArrayFromObjectArray<R>(m);
    }
};

template <class T>
const KTPropertyType& typeOf() {
    using Tr = FieldTraits<T>;
    static const KTPropertyType type = [] {
        KTPropertyType t{};
        t.kind = Tr::kind;
        t.ivarType = Tr::descriptor;
        if constexpr (requires { Tr::typeClass(); }) t.typeClassFn = &Tr::typeClass;
        else t.typeClassFn = nullptr;
        t.isFoundationDataType = Tr::kind != KTPropertyType::Kind::Record;
        t.setFromJson = [](void* m, const Json& v) { Tr::set(*static_cast<T*>(m), v); };
        t.toJson = [](const void* m) { return Tr::get(*static_cast<const T*>(m)); };
        t.encode = &encodeMember<T>;
        t.decode = &decodeMember<T>;
        return t;
    }();
    return type;
}

template <class M>
struct MemberPointer;
template <class C, class T>
struct MemberPointer<T C::*> {
    using Class = C;
    using Type = T;
};

template <auto M>
KTIvar ivar(const char* name) {
    using MP = MemberPointer<decltype(M)>;
    static_assert(requires { FieldTraits<typename MP::Type>::kind; },
                  "a record member must be one of the field types listed at the top of NSObject+KTKeyValues.h "
                  "(texts are std::optional<std::string>)");
    return KTIvar{name, &typeOf<typename MP::Type>(),
                  [](KTObject& o) -> void* { return &(static_cast<typename MP::Class&>(o).*M); }};
}

template <class C, class Base>
KTClass makeClass(const char* name, std::vector<KTIvar> ivars) {
    static_assert(std::is_base_of_v<KTObject, Base>, "the base of a record is KTObject or another record");
    KTClass::Hooks hooks{&C::kt_targetKeyPathFromPropertyName, &C::kt_ignoredPropertyNames,
                         &C::kt_ignoredPropertyNamesForDictionary, &C::kt_ignoredCodingPropertyNames};
    if constexpr (C::kt_archivable) {
        NSClassRegistry::registerClass(name, []() -> std::shared_ptr<NSObject> { return std::make_shared<C>(); });
    }
    return KTClass(name, &Base::kt_staticClass(), std::move(ivars), hooks, C::kt_archivable,
                   []() -> std::shared_ptr<KTObject> { return std::make_shared<C>(); });
}

} // namespace kt

// ---- the declaration macro --------------------------------------------------

#define KT_PARENS_ ()
#define KT_EXPAND_(...) KT_EXPAND4_(KT_EXPAND4_(KT_EXPAND4_(KT_EXPAND4_(__VA_ARGS__))))
#define KT_EXPAND4_(...) KT_EXPAND3_(KT_EXPAND3_(KT_EXPAND3_(KT_EXPAND3_(__VA_ARGS__))))
#define KT_EXPAND3_(...) KT_EXPAND2_(KT_EXPAND2_(KT_EXPAND2_(KT_EXPAND2_(__VA_ARGS__))))
#define KT_EXPAND2_(...) KT_EXPAND1_(KT_EXPAND1_(KT_EXPAND1_(KT_EXPAND1_(__VA_ARGS__))))
#define KT_EXPAND1_(...) __VA_ARGS__
#define KT_FOR_EACH_(macro, ...) __VA_OPT__(KT_EXPAND_(KT_FOR_EACH_HELPER_(macro, __VA_ARGS__)))
#define KT_FOR_EACH_HELPER_(macro, a1, ...) macro(a1) __VA_OPT__(KT_FOR_EACH_AGAIN_ KT_PARENS_(macro, __VA_ARGS__))
#define KT_FOR_EACH_AGAIN_() KT_FOR_EACH_HELPER_
#define KT_IVAR_(member) ::kt::ivar<&kt_self::member>(#member),

#define KT_RECORD(Class, Base, ...)                                                                     \
public:                                                                                                 \
    using kt_self = Class;                                                                              \
    using kt_super = Base;                                                                              \
    static const KTClass& kt_staticClass() {                                                            \
        static const KTClass cls = ::kt::makeClass<Class, Base>(                                        \
            #Class, std::vector<KTIvar>{KT_FOR_EACH_(KT_IVAR_ __VA_OPT__(, ) __VA_ARGS__)});             \
        return cls;                                                                                     \
    }                                                                                                   \
    const KTClass& kt_class() const override { return kt_staticClass(); }                              \
    const char* className() const override { return #Class; }                                           \
    static void registerClassForCoding() { kt_staticClass(); }                                         \
    static std::shared_ptr<Class> kt_instanceWithDictionary(const Json& dictionary) {                   \
        return ::kt_instanceWithDictionary<Class>(dictionary);                                          \
    }                                                                                                   \
    static std::optional<std::vector<std::shared_ptr<Class>>> kt_instanceArrayWithArray(const Json& array) { \
        return ::kt_instanceArrayWithArray<Class>(array);                                               \
    }                                                                                                   \
    static Json kt_dictionaryArrayFromObjectArray(                                                      \
        const std::optional<std::vector<std::shared_ptr<Class>>>& array) {                              \
        return ::kt_dictionaryArrayFromObjectArray<Class>(array);                                       \
    }
