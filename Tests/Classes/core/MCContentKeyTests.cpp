// A change's content key is compared with what the screen holds and with the
// keys kept on disk by earlier versions, which wrote it with the JSON type:
// the key built without that type must be the same text, byte for byte.

#include "Classes/core/MCContentKey.h"
#include "Platform/Foundation/Json.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

struct SameText {
    const char* what;
    std::string built;
    std::string written;
};

TEST(MCContentKeyTest, GivesTheTextTheJsonTypeWrites) {
    const std::string quoted = "a \"quoted\" \\ line\nand\ttab \x01";
    const std::string chinese = "宫保鸡丁 ✓";
    const std::vector<std::string> ids{"D1", "D2", ""};
    const long fen = -1250;
    const unsigned long long big = ULLONG_MAX;
    const SameText cases[] = {
        {"text values, in the order the type keeps them", MCContentKey({{"orderId", "O1"}, {"action", "seat"}}),
         Json{{"orderId", "O1"}, {"action", "seat"}}.dump()},
        {"escapes and text beyond ASCII", MCContentKey({{"remark", quoted}, {"name", chinese}}),
         Json{{"remark", quoted}, {"name", chinese}}.dump()},
        {"booleans and numbers", MCContentKey({{"on", true}, {"off", false}, {"fen", fen}, {"max", big}, {"n", 3}}),
         Json{{"on", true}, {"off", false}, {"fen", fen}, {"max", big}, {"n", 3}}.dump()},
        {"fractions", MCContentKey({{"price", 12.5}, {"whole", 3.0}, {"tiny", 0.1}}),
         Json{{"price", 12.5}, {"whole", 3.0}, {"tiny", 0.1}}.dump()},
        {"a list of texts", MCContentValue(ids).text(), Json(ids).dump()},
        {"values in order", MCContentList({"text", "1"}), Json{"text", "1"}.dump()},
        {"a list and an object inside", 
         MCContentKey({{"coupons", ids}, {"desk", MCContentValue::list({"A", "12"})},
                       {"who", MCContentValue::object({{"phone", "138"}, {"vip", true}})}}),
         Json{{"coupons", ids}, {"desk", {"A", "12"}}, {"who", {{"phone", "138"}, {"vip", true}}}}.dump()},
        {"nothing", MCContentKey({}), Json::object().dump()},
        {"an empty list", MCContentList({}), Json::array().dump()},
    };
    for (const SameText& c : cases) EXPECT_EQ(c.built, c.written) << c.what;
}

} // namespace
