/*
 * Checks the mapping between JSON dictionaries and records in both directions.
 * kt_instanceWithDictionary builds a new record and kt_setValues fills an existing one, converting
 * each value to the type of the member listed in KT_RECORD; kt_dictionary goes the other way.
 * Static hooks on a record class rename keys, point into an inner dictionary or leave fields out,
 * and subclasses inherit them. The small record classes below each isolate a part of this, and
 * several tests compare whole dictionaries, so that an unexpected key fails as well as a wrong
 * value.
 */
#include "Classes/kits/NSObject+KTKeyValues.h"

#include <gtest/gtest.h>
#include "Classes/kits/KTRecordDefinition.h"

namespace {

// Serves as the nested record and as the list element. Since count is a scalar and is written even
// when untouched, a blank item shows as {"count": 0} and can be told from a nil one.
class TKItem : public KTObject {
public:
    std::optional<std::string> name;
    NSInteger count = 0;
    KT_RECORD(TKItem, KTObject, name, count)
};

class TKRecord : public KTObject {
public:
    // The initialisers here differ from the types' zero values, so a test can tell a member that
    // was left alone from one that was set. For small, "abc" gives 0 while an array leaves -1.
    std::optional<std::string> text = std::string("init");
    std::optional<NSNumber> number;
    std::optional<NSDecimalNumber> decimal;
    bool flag = false;
    int small = -1;
    NSInteger whole = -1;
    NSUInteger unsignedWhole = 7;
    double fraction = 0.5;
    std::shared_ptr<TKItem> item;
    std::optional<std::vector<std::shared_ptr<TKItem>>> items;
    std::optional<std::vector<std::string>> texts;
    Json raw;
    std::optional<std::string> idStr;
    // The word operator is reserved in C++, so the member carries an underscore that its JSON key
    // does not have.
    std::optional<std::string> operator_;
    KT_RECORD(TKRecord, KTObject, text, number, decimal, flag, small, whole, unsignedWhole, fraction, item, items,
              texts, raw, idStr, operator_)
};

// Two-level key paths, with an own hook (which drops the default idStr rule).
class TKPathRecord : public KTObject {
public:
    std::optional<std::string> city;
    std::optional<std::string> street;
    std::optional<std::string> idStr;
    std::optional<std::string> plain = std::string("keep");
    // For a name that gets nullopt, the property name itself is the key, so plain is read from
    // "plain" and idStr from "idStr".
    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
        if (name == "city") return std::string("address.city");
        if (name == "street") return std::string("address.street");
        return std::nullopt;
    }
    KT_RECORD(TKPathRecord, KTObject, city, street, idStr, plain)
};

// The two lists work differently: secret is not read from JSON at all, while returnCode is read
// but not written back.
class TKBase : public KTObject {
public:
    std::optional<std::string> returnCode;
    std::optional<std::string> secret;
    static std::vector<std::string> kt_ignoredPropertyNames() { return {"secret"}; }
    static std::vector<std::string> kt_ignoredPropertyNamesForDictionary() { return {"returnCode"}; }
    KT_RECORD(TKBase, KTObject, returnCode, secret)
};

class TKDerived : public TKBase {
public:
    std::optional<std::string> title;
    // The leading underscore is not part of the property name: both the walk over properties and
    // the JSON key use "underscored".
    std::optional<std::string> _underscored;
    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
        if (name == "returnCode") return std::string("envelope.code");
        return std::nullopt;
    }
    KT_RECORD(TKDerived, TKBase, title, _underscored)
};

std::string jsonKind(const Json& j) { return j.type_name(); }

} // namespace

// One row per line of the conversion table: the JSON value under the key and
// what the member holds afterwards (as its JSON form; "absent" = nil).
struct ConversionCase {
    // Used as the key going in and again as the key looked up coming out, so it must be the JSON
    // key and not the member name: "operator" for operator_.
    const char* field;
    Json value;
    Json expected; // null = nil
    const char* why;
};

class KTConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(KTConversionTest, ConvertsByTheTable) {
    const auto& c = GetParam();
    // Each row starts from a new record, so a row that expects an initialiser's value, such as -1
    // for small, shows that the member was not touched.
    auto r = TKRecord::kt_instanceWithDictionary(Json{{c.field, c.value}});
    Json d = kt_dictionary(*r);
    // A nil member has no key in the dictionary; turning that absence into null lets it match the
    // rows that expect Json().
    Json actual = d.contains(c.field) ? d[c.field] : Json();
    EXPECT_EQ(actual, c.expected) << c.why << " (" << c.field << " <- " << c.value.dump() << ")";
    EXPECT_EQ(jsonKind(actual), jsonKind(c.expected)) << c.why;
}

// A value of the wrong kind has a different effect by member: text and items become nil, item
// becomes a blank record, and the scalar small keeps its value. Scalars are forced into range, so
// 1e12 stops at 2147483647 in small and -3 becomes 0 in unsignedWhole. Text is read as far as it
// makes a number: "2.5e1x" gives 2.5e1, which is 25.
INSTANTIATE_TEST_SUITE_P(
    Rows, KTConversionTest,
    ::testing::Values(
        ConversionCase{"text", "abc", "abc", "text stays text"},
        ConversionCase{"text", "", "", "empty text is not nil"},
        ConversionCase{"text", 42, "42", "whole number becomes its description"},
        ConversionCase{"text", 7.5, "7.5", "fraction keeps its point"},
        ConversionCase{"text", 3.0, "3", "a fractional number without fraction has no point"},
        ConversionCase{"text", 0.1, "0.1", "shortest decimal form"},
        ConversionCase{"text", true, "1", "true becomes the digit one"},
        ConversionCase{"text", Json::object(), Json(), "a dictionary cannot be a text: nil"},
        ConversionCase{"number", "12.5", 12.5, "number text is read"},
        ConversionCase{"number", "12", 12, "whole number text stays whole"},
        ConversionCase{"number", "abc", Json(), "no number: nil"},
        ConversionCase{"number", "", Json(), "empty text: nil"},
        ConversionCase{"number", 5, 5, "number unchanged"},
        ConversionCase{"number", 2.25, 2.25, "fraction unchanged"},
        ConversionCase{"number", true, true, "bool stays a bool"},
        ConversionCase{"decimal", "0.10", 0.1, "decimal text"},
        ConversionCase{"decimal", 1234, 1234, "whole decimal"},
        ConversionCase{"flag", true, true, "bool scalar"},
        ConversionCase{"flag", "YES", true, "text Y.. is true"},
        ConversionCase{"flag", "0", false, "text 0 is false"},
        ConversionCase{"flag", 2, true, "non-zero number is true"},
        ConversionCase{"small", "42abc", 42, "leading number of a text"},
        ConversionCase{"small", "abc", 0, "no leading number: 0"},
        ConversionCase{"small", 9.9, 9, "fraction truncated"},
        ConversionCase{"small", 1e12, 2147483647, "clamped, never undefined"},
        ConversionCase{"small", Json::array(), -1, "an array leaves a scalar untouched"},
        ConversionCase{"whole", " -17 ", -17, "blanks and sign"},
        ConversionCase{"unsignedWhole", -3, 0, "negative into unsigned gives 0"},
        ConversionCase{"fraction", "2.5e1x", 25.0, "leading fraction of a text"},
        ConversionCase{"item", "not a dict", Json{{"count", 0}}, "nested record from a text: fresh record"},
        ConversionCase{"item", Json{{"name", "n"}, {"count", 2}}, Json{{"name", "n"}, {"count", 2}},
                       "nested record"},
        ConversionCase{"items", Json{{"name", "x"}}, Json(), "array of records given a dictionary: nil"},
        ConversionCase{"items", Json::array({Json{{"name", "a"}}, 5}),
                       Json::array({Json{{"name", "a"}, {"count", 0}}}),
                       "elements that are no dictionary are left out"},
        ConversionCase{"texts", Json::array({"a", 1, true, Json::object()}), Json::array({"a", "1", "1"}),
                       "list of texts"},
        ConversionCase{"raw", Json::array({1, "b"}), Json::array({1, "b"}), "raw JSON unchanged"},
        ConversionCase{"operator", "1", "1", "a member named operator_ maps the key operator"}));

TEST(KTKeyValues, MissingKeyAndNullKeepInitialiserValues) {
    // Null counts as a missing key and not as a request to clear, so even text, which could hold
    // nil, keeps "init".
    auto r = TKRecord::kt_instanceWithDictionary(Json{{"text", nullptr}, {"small", nullptr}});
    EXPECT_EQ(r->text, "init");
    EXPECT_EQ(r->small, -1);
    EXPECT_FALSE(r->number.has_value());

    // A number text that is no number clears a value the number had.
    r->number = NSNumber(3);
    kt_setValues(*r, Json{{"number", "x"}});
    EXPECT_FALSE(r->number.has_value());

    // Anything but a dictionary is ignored entirely.
    kt_setValues(*r, Json::array({1, 2}));
    kt_setValues(*r, "text");
    EXPECT_EQ(r->text, "init");
}

TEST(KTKeyValues, NumbersKeepWholeApartFromFractional) {
    // Parsed from JSON text so that 7 and 7.0 arrive as different kinds of number, a difference
    // the mapping has to preserve.
    auto r = TKRecord::kt_instanceWithDictionary(Json::parse(R"({"number": 7, "raw": 7.0})"));
    ASSERT_TRUE(r->number);
    EXPECT_EQ(r->number->kind(), NSNumber::Kind::Integer);
    EXPECT_TRUE(r->raw.is_number_float());
    // This is 2^64 - 1, beyond the signed 64-bit range; reading it as signed or as a double would
    // change the digits.
    auto big = TKRecord::kt_instanceWithDictionary(Json::parse(R"({"number": 18446744073709551615})"));
    EXPECT_EQ(big->number->stringValue(), "18446744073709551615");
}

TEST(KTKeyValues, IdStrIsReadFromIdOnly) {
    auto fromId = TKRecord::kt_instanceWithDictionary(Json{{"id", 123}});
    EXPECT_EQ(fromId->idStr, "123");
    auto fromIdStr = TKRecord::kt_instanceWithDictionary(Json{{"idStr", "x"}});
    EXPECT_FALSE(fromIdStr->idStr.has_value());
    // Written back under the key it was read from, and as text: the number 123 returns as "123".
    EXPECT_EQ(kt_dictionary(*fromId)["id"], "123");

    // A class with its own key-path hook no longer maps idStr from id.
    auto own = TKPathRecord::kt_instanceWithDictionary(Json{{"id", "1"}, {"idStr", "2"}});
    EXPECT_EQ(own->idStr, "2");
}

TEST(KTKeyValues, TwoLevelKeyPathsBothWays) {
    auto r = TKPathRecord::kt_instanceWithDictionary(
        Json::parse(R"({"address": {"city": "杭州", "street": "文三路"}, "plain": "p"})"));
    EXPECT_EQ(r->city, "杭州");
    EXPECT_EQ(r->street, "文三路");

    // idStr was not in the input and stays nil, so the comparison also shows that no key is
    // written for it.
    Json d = kt_dictionary(*r);
    EXPECT_EQ(d, Json::parse(R"({"address": {"city": "杭州", "street": "文三路"}, "plain": "p"})"));

    // With none of these values is there a dictionary at "address" to step into. The path then
    // counts as missing: city stays nil, and the other fields are not disturbed.
    for (const Json& blocker : {Json(5), Json(nullptr), Json("text")}) {
        auto untouched = TKPathRecord::kt_instanceWithDictionary(Json{{"address", blocker}});
        EXPECT_FALSE(untouched->city.has_value()) << blocker.dump();
        EXPECT_EQ(untouched->plain, "keep");
    }

    // Only one of the two: the other stays out of the inner dictionary.
    TKPathRecord half;
    half.street = "s";
    EXPECT_EQ(kt_dictionary(half), Json::parse(R"({"address": {"street": "s"}, "plain": "keep"})"));
}

TEST(KTKeyValues, SubclassFieldsComeFirstAndHooksAreInherited) {
    std::vector<std::string> names;
    TKDerived::kt_staticClass().kt_enumerationPropertyUseBlock(
        [&](const KTProperty& p, bool&) { names.push_back(p.propertyName); });
    // The walk takes a class's own fields in their KT_RECORD order and then those of its base.
    EXPECT_EQ(names, (std::vector<std::string>{"title", "underscored", "returnCode", "secret"}));

    std::vector<std::string> classes;
    TKDerived::kt_staticClass().kt_enumerationClassUseBlock(
        [&](const KTClass& c, bool&) { classes.push_back(c.name()); });
    // The walk stops short of KTObject, although TKBase derives from it.
    EXPECT_EQ(classes, (std::vector<std::string>{"TKDerived", "TKBase"}));

    // Stop flag ends the walk early.
    int visited = 0;
    // Without the stop flag the block would run for four properties; with it, the walk ends after
    // title.
    TKDerived::kt_staticClass().kt_enumerationPropertyUseBlock([&](const KTProperty&, bool& stop) {
        ++visited;
        stop = true;
    });
    EXPECT_EQ(visited, 1);

    // The subclass applies its key-path hook to the inherited field; the
    // base's ignore lists are inherited.
    auto d = TKDerived::kt_instanceWithDictionary(
        Json::parse(R"({"envelope": {"code": "00"}, "returnCode": "99", "secret": "s", "title": "t", "underscored": "u"})"));
    // The input also has a plain "returnCode" of "99". It is not used as a fallback: once a path
    // is given, the value comes from that path.
    EXPECT_EQ(d->returnCode, "00");
    EXPECT_FALSE(d->secret.has_value());
    EXPECT_EQ(d->_underscored, "u");
    Json out = kt_dictionary(*d);
    // The ignore list names the property, not its key path, so returnCode is skipped although it
    // maps to envelope.code, and no empty envelope is left behind.
    EXPECT_FALSE(out.contains("envelope"));
    EXPECT_EQ(out, Json::parse(R"({"title": "t", "underscored": "u"})"));

    // The base class on its own keeps its own answer.
    auto b = TKBase::kt_instanceWithDictionary(Json{{"returnCode", "99"}});
    // The hook of TKDerived works for records of that class and does not reach up to its base,
    // which reads the plain key.
    EXPECT_EQ(b->returnCode, "99");
}

TEST(KTKeyValues, ArraysOfRecords) {
    // A value that is no array gives no list at all, whereas an array without a single dictionary
    // gives an empty list, as onlyStrangers shows below.
    auto none = TKItem::kt_instanceArrayWithArray(Json{{"name", "x"}});
    EXPECT_FALSE(none.has_value());
    // Entries of another kind describe no record: they are left out, not
    // made into blank records.
    auto two = TKItem::kt_instanceArrayWithArray(Json::parse(
        R"([null, 7, "order", [], [{"name": "in an array"}], true, {"name": "b", "count": "3"}, {}])"));
    ASSERT_TRUE(two);
    // Eight entries go in and two records come out. The dictionary inside the inner array is not
    // dug out, while the empty dictionary at the end does make a record, with its fields at their
    // initial values.
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[0]->name, "b");
    EXPECT_EQ((*two)[0]->count, 3);
    EXPECT_FALSE((*two)[1]->name.has_value());
    EXPECT_EQ(TKItem::kt_dictionaryArrayFromObjectArray(two), Json::parse(R"([{"name":"b","count":3},{"count":0}])"));
    // No list becomes JSON null and not an empty array, so the difference survives the way back.
    EXPECT_TRUE(TKItem::kt_dictionaryArrayFromObjectArray(std::nullopt).is_null());
    auto onlyStrangers = TKItem::kt_instanceArrayWithArray(Json::parse(R"([null, 7, "order", []])"));
    ASSERT_TRUE(onlyStrangers);
    EXPECT_TRUE(onlyStrangers->empty());
    // The same inside a record's list property.
    auto r = TKRecord::kt_instanceWithDictionary(Json::parse(R"({"items": [null, {"name": "a"}, "x"]})"));
    ASSERT_TRUE(r->items);
    ASSERT_EQ(r->items->size(), 1u);
    EXPECT_EQ(r->items->front()->name, "a");
}

namespace {

// Refers to its own type both through a single pointer and through a list, so the depth limit can
// be tested on either route.
class TKNode : public KTObject {
public:
    std::optional<std::string> name;
    std::shared_ptr<TKNode> next;
    std::optional<std::vector<std::shared_ptr<TKNode>>> children;
    KT_RECORD(TKNode, KTObject, name, next, children)
};

// A value nested `depth` times under `key` (as an object, or as the one
// element of an array), built without recursion.
Json nestedUnder(const std::string& key, std::size_t depth, bool inArrays) {
    Json root = Json::object();
    // Moves down to the new innermost object in each round. A depth of 2 under "next" gives
    // {"name": "n0", "next": {"name": "n1", "next": {}}}: two named levels and an empty one.
    Json* at = &root;
    for (std::size_t i = 0; i < depth; ++i) {
        (*at)["name"] = "n" + std::to_string(i);
        Json& inner = (*at)[key];
        if (inArrays) {
            inner = Json::array({Json::object()});
            at = &inner[0];
        } else {
            inner = Json::object();
            at = &inner;
        }
    }
    return root;
}

} // namespace

// Records nest as deep as the readers' limit; a value built deeper (20,000
// levels: a reply of that depth once overflowed the stack here) is followed
// only that far.
TEST(KTKeyValues, NestedRecordsAreFollowedOnlyToTheNestingLimit) {
    const auto limit = static_cast<std::size_t>(kMaxNestingDepth);
    for (const bool inArrays : {true, false}) {
        SCOPED_TRACE(inArrays ? "lists" : "records");
        // The middle depth makes exactly as many records as the limit allows, because the empty
        // innermost one counts too; the last goes far beyond it.
        for (const std::size_t depth : {std::size_t(10), limit - 1, std::size_t(20000)}) {
            SCOPED_TRACE(depth);
            const Json value = nestedUnder(inArrays ? "children" : "next", depth, inArrays);
            auto root = TKNode::kt_instanceWithDictionary(value);
            std::size_t levels = 0;
            const TKNode* last = nullptr;
            // Follows the first child or the next pointer in a loop, so the check itself uses no
            // stack per level.
            for (const TKNode* at = root.get(); at;) {
                ++levels;
                last = at;
                if (inArrays) at = at->children && !at->children->empty() ? at->children->front().get() : nullptr;
                else at = at->next.get();
            }
            // depth records with names and the empty innermost one.
            EXPECT_EQ(levels, std::min(depth + 1, limit));
            // A chain that fits ends in the empty record, which has no name. One that was cut ends
            // at a record from the middle of the chain, which still has its own name.
            EXPECT_EQ(last->name.has_value(), depth + 1 > limit);
            // The depth counter must be back at zero after a mapping that was cut short as well; a
            // remainder would make later mappings stop too early.
            EXPECT_EQ(kt::mappingDepth(), 0);
        }
    }
}

TEST(KTKeyValues, NilPropertiesAreLeftOutOfTheDictionary) {
    TKRecord r;
    // text has an initialiser, so it must be cleared before it can count as nil; number and item
    // start out nil.
    r.text.reset();
    Json d = kt_dictionary(r);
    EXPECT_FALSE(d.contains("text"));
    EXPECT_FALSE(d.contains("number"));
    EXPECT_FALSE(d.contains("item"));
    // raw is a plain Json without an optional around it, so its null value stands for nil here.
    EXPECT_FALSE(d.contains("raw"));
    EXPECT_EQ(d["small"], -1); // scalars are always there
    EXPECT_EQ(d["flag"], false);
    EXPECT_EQ(compactJsonString(Json::array({kt_dictionary(TKItem())})), R"([{"count":0}])");
}

namespace {
// A record whose key paths collide: `info` at key "info", `infoName` below it.
class TKClash : public KTObject {
public:
    std::optional<std::string> info;
    std::optional<std::string> infoName;
    // Places infoName inside a dictionary at "info", the same key that the info property fills
    // with a text.
    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
        if (name == "infoName") return std::string("info.name");
        return std::nullopt;
    }
    KT_RECORD(TKClash, KTObject, info, infoName)
};
} // namespace

TEST(KTKeyValues, CollidingKeyPathsKeepTheFirstValueWritten) {
    TKClash r;
    r.info = "flat";
    r.infoName = "nested";
    // info is written first and puts a text at the key. The path info.name then finds no
    // dictionary to enter, so "nested" is dropped instead of replacing "flat".
    EXPECT_EQ(kt_dictionary(r), Json::parse(R"({"info": "flat"})"));
    r.info.reset();
    // With info nil the key is free, and the inner dictionary can be made for infoName.
    EXPECT_EQ(kt_dictionary(r), Json::parse(R"({"info": {"name": "nested"}})"));
}

// A record class here has two parts to keep together: KT_RECORD in its body, listing the mapped
// fields, and a line in this list.
KT_RECORD_DEFINE(TKItem)
KT_RECORD_DEFINE(TKRecord)
KT_RECORD_DEFINE(TKPathRecord)
KT_RECORD_DEFINE(TKBase)
KT_RECORD_DEFINE(TKDerived)
KT_RECORD_DEFINE(TKNode)
KT_RECORD_DEFINE(TKClash)
