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
//   // in one source (MCShopFunction.cpp), after its other includes:
//   #include "Classes/kits/KTRecordDefinition.h"
//   KT_RECORD_DEFINE(MCShopFunction)
//
//   auto f = MCShopFunction::kt_instanceWithDictionary(reply);          // never nullptr
//   auto list = MCShopFunction::kt_instanceArrayWithArray(reply["list"]); // nullopt unless an array
//   Json params = kt_dictionary(*f);                                    // nil fields left out
//   std::optional<Bytes> data = NSKeyedArchiver::archivedDataWithRootObject(f);
//   auto back = NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<MCShopFunction>>(*data)
//                   .value_or(nullptr);                                 // nullptr for foreign bytes
//
// KT_RECORD(Class, Base, fields...) names the class, its base record (KTObject
// for none) and the members to map, in declaration order. It only declares:
// the class object, the mapping and the archiving of the fields are made by
// KT_RECORD_DEFINE(Class) in one source (KTRecordDefinition.h), so that a
// file that includes the record's header instantiates none of it. A record
// without its KT_RECORD_DEFINE fails to link (Class::kt_staticClass()). The property name of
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

#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/NSInteger.h"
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
class NSKeyedArchiver;
class NSKeyedUnarchiver;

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

namespace kt {
// Records nested in records being filled on this thread right now.
int mappingDepth();

// Reading of a text's leading number, as scalar members take it.
std::int64_t leadingInteger(const std::string& text);
double leadingDouble(const std::string& text);
bool leadingBool(const std::string& text);
std::optional<std::string> textFromJson(const Json& value);
std::optional<NSDecimalNumber> decimalFromJson(const Json& value);
} // namespace kt

// Archiving of all properties by name (NSObject+KTCoding): `kt_encode` from a
// class's encodeWithCoder, `kt_decode` from its initWithCoder. KTObject's
// encodeWithCoder / initWithCoder call them, so an archivable record needs
// nothing more than `kt_archivable = true`.
void kt_encode(const KTObject& object, NSKeyedArchiver& coder);
void kt_decode(KTObject& object, const NSKeyedUnarchiver& coder);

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
#define KT_IVAR_(member) Maker::template ivar<&kt_self::member>(#member),

// The class object is made by kt_makeClass<Maker>, a member template that
// nothing instantiates but KT_RECORD_DEFINE in the record's one source.
#define KT_RECORD(Class, Base, ...)                                                                     \
public:                                                                                                 \
    using kt_self = Class;                                                                              \
    using kt_super = Base;                                                                              \
    static const KTClass& kt_staticClass();                                                             \
    const KTClass& kt_class() const override { return kt_staticClass(); }                              \
    const char* className() const override { return #Class; }                                           \
    static void registerClassForCoding() { kt_staticClass(); }                                         \
    static std::shared_ptr<Class> kt_instanceWithDictionary(const Json& dictionary);                   \
    static std::optional<std::vector<std::shared_ptr<Class>>> kt_instanceArrayWithArray(const Json& array); \
    static Json kt_dictionaryArrayFromObjectArray(                                                      \
        const std::optional<std::vector<std::shared_ptr<Class>>>& array);                               \
    template <class Maker>                                                                              \
    static KTClass kt_makeClass() {                                                                     \
        return Maker::template makeClass<Class, Base>(                                                  \
            #Class, std::vector<KTIvar>{KT_FOR_EACH_(KT_IVAR_ __VA_OPT__(, ) __VA_ARGS__)});             \
    }
