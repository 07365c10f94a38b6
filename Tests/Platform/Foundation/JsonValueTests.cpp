#include "Platform/Foundation/JsonValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

TEST(JsonValue, ParseFailureIsAnErrorValue) {
    for (const char* bad : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}garbage", "\xff\xfe"}) {
        auto r = parseJson(std::string_view(bad));
        EXPECT_FALSE(r.ok()) << bad;
        EXPECT_FALSE(r.error.empty()) << bad;
    }
    // Nothing at all, without even a buffer (an empty file, an empty body):
    // an error like "", never a read through a null pointer (the sanitizers
    // stop on one).
    for (const auto& nothing : {parseJson(std::string_view()), parseJson(Bytes())}) {
        EXPECT_FALSE(nothing.ok());
        EXPECT_EQ(nothing.error, parseJson(std::string_view("")).error);
    }
    auto ok = parseJson(std::string_view(R"({"n":7,"f":7.5,"t":"x","b":true,"z":null})"));
    ASSERT_TRUE(ok.ok());
    EXPECT_TRUE((*ok.value)["n"].is_number_integer());
    EXPECT_TRUE((*ok.value)["f"].is_number_float());
    EXPECT_TRUE((*ok.value)["b"].is_boolean());
    EXPECT_TRUE((*ok.value)["z"].is_null());
    // Deep nesting neither crashes nor overflows.
    std::string deep(100000, '[');
    EXPECT_FALSE(parseJson(deep).ok());
}

namespace {

// Equal values of equal kinds all the way down (the library's own == takes
// 5 unsigned and 5 signed as one value).
bool sameValue(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt)
            if (it.key() != jt.key() || !sameValue(*it, *jt)) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    if (a.is_number_float()) return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}

} // namespace

// Texts are read by a faster parser; what it gives must be exactly what the
// JSON library itself reads, kinds of numbers included, and what the library
// refuses stays refused with the library's own message.
TEST(JsonValue, ReadsExactlyAsTheJsonLibrary) {
    // As deep as any reader follows (deeper is refused: see below).
    const std::string nested = std::string(kMaxNestingDepth, '[') + std::string(kMaxNestingDepth, ']');
    const std::vector<std::string> texts = {
        "5", "-5", "0", "-0", "[-0,0,-0.0]", "{\"a\":-0}", "1.0", "-0.0", "1e2", "0.1", "123456.789e-3",
        "18446744073709551615", "18446744073709551616", "9223372036854775807", "9223372036854775808",
        "-9223372036854775808", "-9223372036854775809", "1E400",
        R"({"a":1,"a":2})", R"({"b":[true,false,null],"a":{}})", R"("\u00e9\ud83d\ude00 文\n\"")",
        "\xef\xbb\xbf{\"bom\":1}", " [1, 2 ,3 ] ", "{\n\t\"pretty\" : [ 1 ]\n}", nested,
        R"({"date":"2016-01-05","n":-0.5,"m":-01})",
        // refused
        "\"a\tb\"", "\"\\ud800\"", "\"\xff\"", "[1] x", " ", "{\"a\" 1}", "[01]", "NaN",
    };
    for (const std::string& text : texts) {
        const JsonParseResult r = parseJson(text);
        std::string libraryError;
        std::optional<Json> library;
        try {
            library = Json::parse(text);
        } catch (const Json::exception& e) {
            libraryError = e.what();
        }
        ASSERT_EQ(r.ok(), library.has_value()) << text;
        if (library) EXPECT_TRUE(sameValue(*r.value, *library)) << text << " read as " << r.value->dump();
        else EXPECT_EQ(r.error, libraryError) << text;
    }
}

namespace {

std::string nestedArrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string nestedObjects(std::size_t depth) {
    std::string text;
    text.reserve(depth * 6 + 1);
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    text.append(depth, '}');
    return text;
}

// An order-list reply whose orders nest in "subOrderList" `depth` times.
std::string nestedOrderReply(std::size_t depth) {
    std::string text = R"({"returnCode":"00","orderList":[)";
    for (std::size_t i = 0; i < depth; ++i) text += R"({"orderId":"201612140001","subOrderList":[)";
    text += "{}";
    for (std::size_t i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

std::size_t depthOf(const Json& value) {
    std::size_t depth = 0;
    for (const Json* at = &value; at->is_structured() && !at->empty(); at = &*at->begin()) ++depth;
    return depth;
}

} // namespace

// Every depth up to the limit reads; past it a text is refused with an error
// (the fast reader and the library's agree), never followed until the stack
// runs out. The large texts are the replies that used to crash the program.
TEST(JsonValue, NestingPastTheLimitIsRefused) {
    const std::size_t limit = kMaxNestingDepth;
    struct Case {
        const char* label;
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"arrays at the limit", nestedArrays(limit), true},
        {"objects at the limit", nestedObjects(limit), true},
        {"arrays one past", nestedArrays(limit + 1), false},
        {"objects one past", nestedObjects(limit + 1), false},
        {"past the limit, within the fast reader's", nestedArrays(1000), false},
        {"past both", nestedArrays(5000), false},
        {"order list 20,000 deep", nestedOrderReply(20000), false},
        {"400,000 deep", nestedArrays(400000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const JsonParseResult r = parseJson(c.text);
        ASSERT_EQ(r.ok(), c.ok) << r.error;
        if (c.ok) {
            EXPECT_FALSE(r.cutDeepValues);
            EXPECT_GE(depthOf(*r.value), limit - 1);
        } else {
            EXPECT_FALSE(r.error.empty());
        }
    }
    EXPECT_NE(parseJson(nestedArrays(limit + 1)).error.find("nesting"), std::string::npos);
}

// A channel that must learn which message could not be read gets the rest of
// the text, with each container past the limit cut to a discarded value.
TEST(JsonValue, DeepValuesCanBeCutInsteadOfRefused) {
    const std::string deep = nestedArrays(400000);
    const std::string text = R"({"messages":[{"seq":1,"userInfo":{"a":)" + deep +
                             R"(}},{"seq":2,"userInfo":{"b":[[1]]}}],"n":7})";
    const JsonParseResult r = parseJson(text, JsonDeepValues::Discard);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.cutDeepValues);
    const Json& messages = (*r.value)["messages"];
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(jsonHoldsDiscardedValue(messages[0]["userInfo"]));
    EXPECT_EQ(messages[0]["seq"], 1);
    EXPECT_FALSE(jsonHoldsDiscardedValue(messages[1]));
    EXPECT_EQ(messages[1]["userInfo"], Json::parse(R"({"b":[[1]]})"));
    EXPECT_EQ((*r.value)["n"], 7);

    // Shallow texts read as usual in this mode, and broken ones stay refused.
    const JsonParseResult shallow = parseJson(std::string_view(R"({"a":[1,{"b":null}]})"), JsonDeepValues::Discard);
    ASSERT_TRUE(shallow.ok());
    EXPECT_FALSE(shallow.cutDeepValues);
    EXPECT_FALSE(jsonHoldsDiscardedValue(*shallow.value));
    EXPECT_FALSE(parseJson(deep + "x", JsonDeepValues::Discard).ok());
}

// The CBOR reader (user defaults) has the same limit, and refuses a container
// that claims more entries than there are bytes, before making anything.
TEST(JsonValue, CborReadsWithinItsLimitsOnly) {
    const auto cbor = [](std::initializer_list<std::uint8_t> bytes) { return Bytes(bytes); };
    const auto nestedMaps = [](std::size_t depth) {
        Bytes b;
        for (std::size_t i = 0; i < depth; ++i) b.insert(b.end(), {0xa1, 0x61, 'k'}); // {"k": ...
        b.push_back(0xf6);                                                            // null
        return b;
    };
    struct Case {
        const char* label;
        Bytes bytes;
        bool ok;
    };
    const Case cases[] = {
        {"a small map", Json::to_cbor(Json{{"a", Json::array({1, "x", nullptr})}}), true},
        {"indefinite lengths", cbor({0xbf, 0x61, 'a', 0x9f, 0x01, 0xff, 0xff}), true},
        {"maps at the limit", nestedMaps(kMaxNestingDepth), true},
        {"maps one past", nestedMaps(kMaxNestingDepth + 1), false},
        {"100,000 nested maps", nestedMaps(100000), false},
        {"a map claiming 2^63 entries", cbor({0xbb, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), false},
        {"an array claiming 2^63 entries", cbor({0x9b, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), false},
        {"an array claiming 4 of 3", cbor({0x84, 0x01, 0x02, 0x03}), false},
        {"a map claiming 2 of 1", cbor({0xa2, 0x61, 'a', 0x01}), false},
        {"a text cut short", cbor({0x7a, 0x7f, 0xff, 0xff, 0xff, 'a'}), false},
        {"trailing bytes", cbor({0xa0, 0x00}), false},
        {"nothing", Bytes(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const JsonParseResult r = parseCbor(c.bytes.data(), c.bytes.data() + c.bytes.size());
        ASSERT_EQ(r.ok(), c.ok) << r.error;
        if (!c.ok) EXPECT_FALSE(r.error.empty());
        else EXPECT_EQ(*r.value, Json::from_cbor(c.bytes));
    }
}

TEST(JsonValue, CompactTextAndDescriptions) {
    Json j = Json::parse(R"({ "b": [1, 2.5, "文"], "a": { } })");
    EXPECT_EQ(compactJsonString(j), R"({"a":{},"b":[1,2.5,"文"]})");
    EXPECT_EQ(compactJsonString(Json(std::string("bad\xff"))), "\"bad\xEF\xBF\xBD\"");
    EXPECT_EQ(jsonValueDescription(Json(7)), "7");
    EXPECT_EQ(jsonValueDescription(Json(7.0)), "7");
    EXPECT_EQ(jsonValueDescription(Json(0.07)), "0.07");
    EXPECT_EQ(jsonValueDescription(Json(false)), "0");
    EXPECT_EQ(jsonValueDescription(Json()), "");
    EXPECT_EQ(jsonValueDescription(Json::array({1, "a"})), R"([1,"a"])");
}

// Handing the elements of some arrays over while reading gives exactly what
// parseJson gives: the same value with those arrays empty, their elements in
// order (kinds of numbers included), the same refusals, and nothing that
// counts from a text that is refused.
TEST(JsonValue, HandingOverReadsAsParseJsonDoes) {
    const std::size_t limit = kMaxNestingDepth;
    // An element of "a" nested so that the whole text is `depth` deep.
    const auto deepElement = [](std::size_t depth, std::size_t padding) {
        return "{\"pad\":\"" + std::string(padding, 'x') + "\",\"a\":[" + nestedArrays(depth - 2) + "]}";
    };
    struct Case {
        const char* label;
        std::string text;
    };
    const Case cases[] = {
        {"arrays handed over, others kept", R"({"a":[1,{"x":-1,"y":[2.5]},[2],"t",null],"b":[],"c":[3]})"},
        {"-0 read by the library", R"({"a":[-0,0,-0.0],"z":1})"},
        {"numbers past 64 bits", R"({"a":[18446744073709551616,-9223372036854775809,1E400]})"},
        {"no array under the key", R"({"a":5,"b":{"c":[1]}})"},
        {"top level no dictionary", R"([{"a":[1]}])"},
        {"a repeated key: the last counts", R"({"a":[1],"b":[7],"a":[2,3]})"},
        {"byte-order mark", "\xef\xbb\xbf{\"a\":[1]}"},
        {"at the nesting limit", deepElement(limit, 0)},
        {"one past the limit", deepElement(limit + 1, 0)},
        {"one past the limit in a large text", deepElement(limit + 1, 200000)},
        {"at the limit in a large text", deepElement(limit, 200000)},
        {"at the limit, the innermost holding a value", R"({"a":[)" + nestedObjects(limit - 2) + "]}"},
        {"one past, the innermost holding a value", R"({"a":[)" + nestedObjects(limit - 1) + "]}"},
        {"cut short", R"({"a":[1,2])"},
        {"not JSON", "{\"a\":[1]} x"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        int begins = 0;
        std::map<std::string, std::vector<Json>> handed;
        JsonArrayElementSink sink;
        sink.keys = {"a", "b"};
        sink.begin = [&] {
            ++begins;
            handed.clear();
        };
        sink.element = [&](const std::string& key, Json&& element) {
            ASSERT_GT(begins, 0) << "an element before begin";
            handed[key].push_back(std::move(element));
        };
        const JsonParseResult ours = parseJsonHandingOver(c.text, sink);
        const JsonParseResult whole = parseJson(c.text);
        ASSERT_EQ(ours.ok(), whole.ok()) << ours.error;
        if (!whole.ok()) {
            EXPECT_EQ(ours.error, whole.error);
            continue;
        }
        EXPECT_EQ(begins, 1);
        Json expected = *whole.value;
        std::map<std::string, std::vector<Json>> expectedHanded;
        if (expected.is_object())
            for (const char* key : {"a", "b"})
                if (expected.contains(key) && expected[key].is_array()) {
                    if (!expected[key].empty()) expectedHanded[key] = expected[key].get<std::vector<Json>>();
                    expected[key] = Json::array();
                }
        EXPECT_TRUE(sameValue(*ours.value, expected)) << ours.value->dump();
        ASSERT_EQ(handed.size(), expectedHanded.size());
        for (const auto& [key, elements] : expectedHanded) {
            ASSERT_EQ(handed[key].size(), elements.size()) << key;
            for (std::size_t i = 0; i < elements.size(); ++i)
                EXPECT_TRUE(sameValue(handed[key][i], elements[i])) << key << i << " " << handed[key][i].dump();
        }
    }
}
