/*
 * Turns the members of a record class into a run-time table that can be read from JSON, written to
 * JSON and archived without knowing the member types. FieldTraits holds the conversions of one
 * member type, typeOf wraps them as functions on untyped pointers, ivar ties such a type to a name
 * and a member's address, and makeClass gathers the ivars into the KTClass. KT_RECORD_DEFINE keeps
 * that class object in a function's static, so it is built on the first call of kt_staticClass().
 * Nested records and lists of records come back into the same mapping functions, bounded by
 * kMaxNestingDepth.
 */
#pragma once
// The definitions behind KT_RECORD (NSObject+KTKeyValues.h): the field types a
// record member may have, the class object and the mapping and archiving
// functions of one record class. Included only by the source that holds a
// record's KT_RECORD_DEFINE (and by code that maps records of a class it is
// given as a template argument), so that the templates below are instantiated
// once per record, not in every file that includes the record.
//
//   #include "Classes/order/MCOrderInfo.h"
//   #include "Classes/kits/KTRecordDefinition.h"
//   KT_RECORD_DEFINE(MCOrderInfo)

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/NSKeyedArchiver.h"

template <class R>
std::shared_ptr<R> kt_instanceWithDictionary(const Json& dictionary) {
    auto object = std::make_shared<R>();
    kt_setValues(*object, dictionary);
    return object;
}

// Elements that are no dictionaries (null, numbers, texts, arrays) are left
// out: they describe no record. A list nested past kMaxNestingDepth records
// is nil, like a value that is no array.
template <class R>
std::optional<std::vector<std::shared_ptr<R>>> kt_instanceArrayWithArray(const Json& array) {
    // Callers can tell nullopt (no array, or too deep) from an empty vector (an empty array, or
    // one without dictionaries). For example, an array of a dictionary, a null and a dictionary
    // gives 2 records.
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
    // A null pointer keeps its place here, while kt_instanceArrayWithArray drops nulls: 3 elements
    // with one null are written as 3 and read back as 2.
    for (const auto& r : *array) out.push_back(r ? kt_dictionary(*r) : Json());
    return out;
}

// ---- field types -----------------------------------------------------------

namespace kt {

template <class T>
struct FieldTraits; // a member type that records cannot hold has no traits

template <class T>
struct IsRecordPtr : std::false_type {};
// R must be a complete type here, since is_base_of has to look at its bases.
template <class R>
struct IsRecordPtr<std::shared_ptr<R>> : std::bool_constant<std::is_base_of_v<KTObject, R>> {};

// The untyped pointer must point at a T exactly; nothing checks it at run time. The result is the
// coder's state after the call, not a statement about this value alone.
template <class T>
bool encodeMember(const void* member, NSKeyedArchiver& coder, const std::string& key) {
    coder.encodeObject(*static_cast<const T*>(member), key);
    return !coder.failed();
}
template <class T>
void decodeMember(void* member, const NSKeyedUnarchiver& coder, const std::string& key) {
    // When the coder gives no value for the key, the member keeps what it had, such as the default
    // from its constructor.
    if (auto v = coder.decodeObjectForKey<T>(key)) *static_cast<T*>(member) = std::move(*v);
}

template <>
struct FieldTraits<std::optional<std::string>> {
    static constexpr auto kind = KTPropertyType::Kind::Text;
    static constexpr const char* descriptor = "NSString";
    // The member is assigned whatever comes back, so a value that gives no text clears an earlier
    // one.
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
        // A number may arrive as JSON text, and that goes through the parser instead of fromJson.
        // Either way the old value is replaced, unlike in the scalar traits below, which can leave
        // the member alone.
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
        // The decimal is wrapped in an NSNumber so that its JSON form comes from the same toJson
        // as that of number fields.
        return NSNumber(*m).toJson();
    }
};

// Covers bool and the built-in integer and floating types held directly in a record. Such a member
// has no empty state, so a value that yields no number leaves it unchanged instead of clearing it.
template <class T>
    requires(std::is_arithmetic_v<T>)
struct FieldTraits<T> {
    static constexpr auto kind = KTPropertyType::Kind::Scalar;
    // bool is tested first because it is an arithmetic type that counts as unsigned, and would
    // otherwise end up as "Q". The width plays no part: a float is "d" as well, and a 32-bit
    // signed integer is "q".
    static constexpr const char* descriptor = std::is_same_v<T, bool> ? "B"
                                              : std::is_floating_point_v<T> ? "d"
                                              : std::is_signed_v<T> ? "q" : "Q";
    static void set(T& m, const Json& v) {
        if (v.is_string()) {
            const auto& s = v.get_ref<const std::string&>();
            // Integers read from text also pass through fromNumber, so they are clamped to the
            // member's range just like JSON numbers.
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
            // Read at 64 bits and then clamped, because a plain cast to a narrower type would
            // wrap. For an int8_t, 300 becomes 127 and -200 becomes -128; for a 64-bit member
            // neither test can be true.
            const std::int64_t x = n.longLongValue();
            if (x < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
            if (x > static_cast<std::int64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
            return static_cast<T>(x);
        } else {
            // Unsigned members need only the upper limit: 300 becomes 255 in a uint8_t.
            const std::uint64_t x = n.unsignedLongLongValue();
            if (x > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
            return static_cast<T>(x);
        }
    }
    // Never nullopt: a zero or false is reported as a value, whereas an empty optional member
    // reports none.
    static std::optional<Json> get(const T& m) { return Json(m); }
};

template <>
struct FieldTraits<Json> {
    static constexpr auto kind = KTPropertyType::Kind::Json;
    static constexpr const char* descriptor = "id";
    static void set(Json& m, const Json& v) { m = v; }
    static std::optional<Json> get(const Json& m) {
        // A JSON null and a discarded parse result both count as no value.
        if (m.is_null() || m.is_discarded()) return std::nullopt;
        return m;
    }
};

template <>
struct FieldTraits<std::optional<std::vector<std::string>>> {
    static constexpr auto kind = KTPropertyType::Kind::TextArray;
    static constexpr const char* descriptor = "NSArray";
    static void set(std::optional<std::vector<std::string>>& m, const Json& v) {
        // A value that is no array clears the member, while an empty array sets it to an empty
        // list.
        if (!v.is_array()) {
            m.reset();
            return;
        }
        std::vector<std::string> out;
        for (const auto& e : v) {
            // Other elements are skipped, so an array of "a", 5 and null gives two texts. The
            // result is dereferenced without a test, so this condition must admit only kinds that
            // textFromJson turns into text.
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
        // The number is taken as seconds, with fractions, since the start of 1970. Other kinds,
        // texts included, clear the member.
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
        // Only a binary JSON value carries bytes. JSON text has no such kind, so a value parsed
        // from text clears the member.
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
        // The limit stops endless recursion when a record type contains itself. The depth is only
        // read here, and at the limit an existing record is dropped too.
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
        // Without this test a missing list would come out as a JSON null instead of as no value,
        // because kt_dictionaryArrayFromObjectArray returns null for it.
        if (!m) return std::nullopt;
        return kt_dictionaryArrayFromObjectArray<R>(m);
    }
};

template <class T>
const KTPropertyType& typeOf() {
    using Tr = FieldTraits<T>;
    // There is one static object per member type, built on first use. Its address stays valid
    // until the program ends, which ivar relies on when it stores the pointer.
    static const KTPropertyType type = [] {
        KTPropertyType t{};
        t.kind = Tr::kind;
        t.ivarType = Tr::descriptor;
        // Only the record traits have typeClass. Its address is stored and not called, because a
        // record that holds its own type would otherwise ask for its class object while that
        // object is still being built.
        if constexpr (requires { Tr::typeClass(); }) t.typeClassFn = &Tr::typeClass;
        else t.typeClassFn = nullptr;
        // False only for a single nested record; a list of records counts as a foundation type,
        // being an array.
        t.isFoundationDataType = Tr::kind != KTPropertyType::Kind::Record;
        // These lambdas capture nothing, so they convert to plain function pointers; the type T
        // survives only in the casts inside them.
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
// Splits a member pointer type into its class and its member type: for int Foo::* Class is Foo and
// Type is int.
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
    // The accessor casts down without a check, so it may be given only objects of the member's
    // class or one derived from it. M is a template argument, so the lambda needs no capture.
    return KTIvar{name, &typeOf<typename MP::Type>(),
                  [](KTObject& o) -> void* { return &(static_cast<typename MP::Class&>(o).*M); }};
}

template <class C, class Base>
KTClass makeClass(const char* name, std::vector<KTIvar> ivars) {
    static_assert(std::is_base_of_v<KTObject, Base>, "the base of a record is KTObject or another record");
    // The functions are looked up through C, so one that C does not declare itself is found in its
    // base record.
    KTClass::Hooks hooks{&C::kt_targetKeyPathFromPropertyName, &C::kt_ignoredPropertyNames,
                         &C::kt_ignoredPropertyNamesForDictionary, &C::kt_ignoredCodingPropertyNames};
    // The name is registered as part of building the class object, so not before the first call of
    // the record's kt_staticClass(). Records that are not archivable are never registered here.
    if constexpr (C::kt_archivable) {
        NSClassRegistry::registerClass(name, []() -> std::shared_ptr<NSObject> { return std::make_shared<C>(); });
    }
    // The base is passed as a function and not called here, so building this class object does not
    // itself build the base's.
    return KTClass(name, &Base::kt_staticClass(), std::move(ivars), hooks, C::kt_archivable,
                   []() -> std::shared_ptr<KTObject> { return std::make_shared<C>(); });
}

} // namespace kt

namespace kt {

// What KT_RECORD's kt_makeClass builds the class object with.
struct RecordMaker {
    // KT_RECORD_DEFINE passes this struct as a template argument, so what kt_makeClass calls
    // through it is resolved only where that macro is used.
    template <auto M>
    static KTIvar ivar(const char* name) { return kt::ivar<M>(name); }
    template <class C, class Base>
    static KTClass makeClass(const char* name, std::vector<KTIvar> ivars) {
        return kt::makeClass<C, Base>(name, std::move(ivars));
    }
};

} // namespace kt

// The definitions of what KT_RECORD(Class, ...) declares; once per record
// class, in one source, at namespace scope. (A record of one source only, in
// an unnamed namespace, may not use all of them: hence [[maybe_unused]].)
#define KT_RECORD_DEFINE(Class)                                                                     \
    const KTClass& Class::kt_staticClass() {                                                        \
        static const KTClass cls = Class::kt_makeClass<::kt::RecordMaker>();                        \
        return cls;                                                                                 \
    }                                                                                               \
    [[maybe_unused]] std::shared_ptr<Class> Class::kt_instanceWithDictionary(const Json& dictionary) { \
        return ::kt_instanceWithDictionary<Class>(dictionary);                                      \
    }                                                                                               \
    [[maybe_unused]] std::optional<std::vector<std::shared_ptr<Class>>> Class::kt_instanceArrayWithArray(const Json& array) { \
        return ::kt_instanceArrayWithArray<Class>(array);                                           \
    }                                                                                               \
    [[maybe_unused]] Json Class::kt_dictionaryArrayFromObjectArray(                                 \
        const std::optional<std::vector<std::shared_ptr<Class>>>& array) {                          \
        return ::kt_dictionaryArrayFromObjectArray<Class>(array);                                   \
    }
