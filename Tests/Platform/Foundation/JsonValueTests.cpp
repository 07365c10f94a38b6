#include "Platform/Foundation/JsonValue.h"

#include <gtest/gtest.h>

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
