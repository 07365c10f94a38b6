#include "Platform/Foundation/JsonValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

TEST(JsonValue, ParseFailureIsAnErrorValue) {
    for (const char* bad : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}garbage", "\xff\xfe"}) {
        auto r = parseJson(std::string_view(bad));
        EXPECT_FALSE(r.ok()) << bad;
        EXPECT_FALSE(r.error.empty()) << bad;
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
    const std::string nested = std::string(2000, '[') + std::string(2000, ']');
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
