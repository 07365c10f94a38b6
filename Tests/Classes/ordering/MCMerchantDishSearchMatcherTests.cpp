// Dish search by name, full pinyin and initials: literal, ignoring case and
// diacritics, dishes kept in menu order.

#include "Classes/ordering/MCMerchantDishSearchMatcher.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::shared_ptr<MCMerchantMenuDish> dish(const std::string& id, std::optional<std::string> name) {
    auto d = std::make_shared<MCMerchantMenuDish>();
    d->dishId = id;
    d->setDishName(name);
    return d;
}

std::vector<std::string> ids(const MCMerchantMenuDishArray& dishes) {
    std::vector<std::string> out;
    for (const auto& d : dishes) out.push_back(d->dishId.value_or("?"));
    return out;
}

TEST(MCMerchantDishSearchMatcherTest, MatchesNamePinyinAndInitialsLiterally) {
    const MCMerchantDishSearchMatcher matcher({
        dish("D1", "宫保鸡丁"),
        dish("D2", "可乐Coke"),
        dish("D3", "A*B套餐"),
        dish("D4", "Café拿铁"),
        dish("D5", "酸辣汤"),
        dish("D6", "鸡丁?饭"),
        dish("D7", std::nullopt),
        dish("D8", "AxB拼盘"),
        dish("D9", "鸡 丁"),
    });
    struct Case {
        const char* query;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"", {"D1", "D2", "D3", "D4", "D5", "D6", "D8", "D9"}},
        {"鸡丁", {"D1", "D6"}},              // a Chinese fragment
        {"保鸡", {"D1"}},
        {"gbjd", {"D1"}},                    // initials, either case
        {"GBJD", {"D1"}},
        {"gBjD", {"D1"}},
        {"gong bao", {"D1"}},                // full pinyin, spaces count
        {"gongbao", {}},
        {"GONG BAO JI", {"D1"}},
        {"COKE", {"D2"}},                    // Latin letters in a name, any case
        {"ke le coke", {"D2"}},
        {"*", {"D3"}},                       // "*" and "?" are plain characters
        {"A*B", {"D3"}},
        {"?", {"D6"}},
        {"丁?", {"D6"}},
        {".", {}},
        {"cafe", {"D4"}},                    // diacritics ignored on both sides
        {"CAFÉ", {"D4"}},
        {"酸 辣", {}},                       // a space the name lacks
        {"鸡 丁", {"D9"}},
        {"su\u2006an la", {"D5"}},           // the input method's syllable blank is dropped
        {"鸡\u2006丁", {"D1", "D6"}},
        {"\u2006", {"D1", "D2", "D3", "D4", "D5", "D6", "D8", "D9"}},
        {"gbjdx", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(ids(matcher.search(c.query)), c.expected);
    }
}

TEST(MCMerchantDishSearchMatcherTest, KeysAreTakenWhenTheMatcherIsMade) {
    auto d = dish("D1", "宫保鸡丁");
    const MCMerchantDishSearchMatcher matcher({d, nullptr});
    d->setDishName("可乐"); // a renamed dish needs a new matcher
    EXPECT_EQ(ids(matcher.search("gbjd")), std::vector<std::string>{"D1"});
    EXPECT_EQ(ids(matcher.search("")), std::vector<std::string>{"D1"});
}

} // namespace
