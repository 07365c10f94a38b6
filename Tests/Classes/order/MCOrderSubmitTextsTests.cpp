// The JSON texts the order manager sends (reduced dishes, added dishes, a new
// order and its dishes), read back and compared with the structures they must
// hold; and typed yuan turned into fen.

#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCSubmitOrderDish.h"
#include "Platform/Foundation/JsonValue.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCSubmitOrder.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/ordering/MCMerchantMenuDishPriceProperty.h"
#include "Classes/ordering/MCMerchantMenuDishSubProperty.h"

#include <gtest/gtest.h>

namespace {

// The text read back; it must also be compact (written again it is the same).
Json readBack(const std::string& text) {
    auto parsed = parseJson(text);
    EXPECT_TRUE(parsed.ok()) << text;
    // EXPECT_TRUE records a failure but does not leave the function, so this return is what keeps
    // a failed parse from reaching the dereferences below.
    if (!parsed.ok()) return Json();
    // Comparing structures alone would let stray spaces or line breaks through; writing the parsed
    // value again and comparing the characters catches them.
    EXPECT_EQ(compactJsonString(*parsed.value), text);
    return *parsed.value;
}

// The quotes and the backslash must be escaped inside a JSON string, so text put together without
// escaping would fail to parse or come back changed.
const std::string kQuoted = R"(老"王"的\卤肉/饭)";

// Sets only the name and the cancelled count, which the text carries as reduceNum. The rest keeps
// its defaults, so a test can show what is written for a field nobody filled in.
std::shared_ptr<MCOrderDetailDishList> reduceLine(const std::string& name, NSInteger cancel) {
    auto l = std::make_shared<MCOrderDetailDishList>();
    l->dishName = name;
    l->cancellNum = cancel;
    return l;
}

// Each line passed in becomes one flat entry of reduceInfo. Lines nested in subDishList or
// setMealDishList add no entries, so a side dish is reduced by passing it as a line of its own, as
// "加大肠" is here.
TEST(MCOrderSubmitTexts, ReduceDishDataCarriesEveryLineInOrder) {
    auto order = std::make_shared<MCOrderInfo>();
    order->orderId = "201612140003";
    auto dish = reduceLine(kQuoted, 2);
    dish->dishListId = "L1";
    dish->dishPriceByFen = NSNumber(1800);
    dish->attrCombo = R"(大份|"特"辣)";
    dish->subDishList = MCOrderDetailDishListArray{reduceLine("加蛋", 1)}; // not part of the text
    auto side = reduceLine("加大肠", 1); // a side dish added later
    // Holds the dishListId of the main dish above, while the side dish keeps its own id, L7. Both
    // must arrive under their own keys.
    side->orderDishListId = "L1";
    side->dishListId = "L7";
    side->dishPriceByFen = NSNumber(800);
    auto set = reduceLine("双人套餐", 1);
    set->dishType = 1;
    set->dishPriceByFen = NSNumber(12800);
    set->setMealDishList = MCOrderDetailDishListArray{reduceLine("海蛎煎", 1)};
    auto ware = reduceLine("餐具", 3); // no price, no ids, no attributes
    ware->groupType = 4;

    // The inner braces form objects and the pair around the four of them an array. Arrays compare
    // by position, so a changed line order fails too. Unset prices are expected as 0 and unset ids
    // or attributes as "", with no key left out.
    const Json expected = {
        {"orderId", "201612140003"},
        {"reduceInfo",
         {{{"dishName", kQuoted}, {"price", 1800}, {"reduceNum", 2}, {"groupType", 0},
           {"attrCombo", R"(大份|"特"辣)"}, {"orderDishListId", ""}, {"dishListId", "L1"}},
          {{"dishName", "加大肠"}, {"price", 800}, {"reduceNum", 1}, {"groupType", 0}, {"attrCombo", ""},
           {"orderDishListId", "L1"}, {"dishListId", "L7"}},
          {{"dishName", "双人套餐"}, {"price", 12800}, {"reduceNum", 1}, {"groupType", 0}, {"attrCombo", ""},
           {"orderDishListId", ""}, {"dishListId", ""}},
          {{"dishName", "餐具"}, {"price", 0}, {"reduceNum", 3}, {"groupType", 4}, {"attrCombo", ""},
           {"orderDishListId", ""}, {"dishListId", ""}}}}};
    EXPECT_EQ(readBack(MCOrderManager::reduceDishData(order, {dish, side, set, ware})), expected);
    // No order: its id goes as "".
    EXPECT_EQ(readBack(MCOrderManager::reduceDishData(nullptr, {}))["orderId"], "");
}

// Passing nullopt leaves dishPrice unset, which is a different case from a price of 0.
std::shared_ptr<MCMerchantMenuDish> menuDish(const std::string& id, NSUInteger num, std::optional<NSInteger> price) {
    auto d = std::make_shared<MCMerchantMenuDish>();
    d->dishId = id;
    d->setNum(num);
    if (price) d->dishPrice = NSNumber(*price);
    return d;
}

// The dish's attrCombo picks the price: it equals the options of the one priced combination, so
// 2200 is sent instead of the dish's own 1800. Side dishes with a count of 0 are dropped.
TEST(MCOrderSubmitTexts, AddedDishListHasEmptyListIdsAndOnlyChosenSideDishes) {
    // A dish whose chosen combination has its own price, with side dishes of
    // counts 0 and 2 and one without id.
    auto noodles = menuDish("D001", 2, 1800);
    noodles->propsList.emplace(std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>>{
        std::make_shared<MCMerchantMenuDishSubProperty>()});
    auto combo = std::make_shared<MCMerchantMenuDishPriceProperty>();
    combo->options = R"(大份|"微"辣\)";
    combo->price = NSNumber(2200);
    noodles->priceProps.emplace(std::vector<std::shared_ptr<MCMerchantMenuDishPriceProperty>>{combo});
    noodles->attrCombo = R"(大份|"微"辣\)";
    auto egg = menuDish("A01", 0, 300);
    auto tripe = menuDish("A02", 2, 800);
    auto noId = menuDish("", 1, 100);
    // menuDish has stored an empty string, so the id is reset to make it truly missing. This text
    // still writes it as "", whereas the new order's text leaves the key out.
    noId->dishId.reset();
    noodles->auxiliary = MCMerchantMenuDishArray{egg, tripe, noId};
    auto set = menuDish("D016", 1, 12800);
    set->dishType = 1;
    auto ware = menuDish("D015", 3, 100);
    ware->groupType = 4;
    auto unpriced = menuDish("D404", 1, std::nullopt);

    const Json expected = Json::parse(R"([
        {"dishListId":"","dishId":"D001","num":2,"groupType":0,"attrCombo":"大份|\"微\"辣\\","dishPrice":2200,
         "subDishList":[{"dishId":"A02","num":2,"groupType":0,"dishPrice":800,"dishType":0},
                        {"dishId":"","num":1,"groupType":0,"dishPrice":100,"dishType":0}],"dishType":0},
        {"dishListId":"","dishId":"D016","num":1,"groupType":0,"attrCombo":"","dishPrice":12800,"subDishList":[],"dishType":1},
        {"dishListId":"","dishId":"D015","num":3,"groupType":4,"attrCombo":"","dishPrice":100,"subDishList":[],"dishType":0},
        {"dishListId":"","dishId":"D404","num":1,"groupType":0,"attrCombo":"","dishPrice":0,"subDishList":[],"dishType":0}
    ])");
    EXPECT_EQ(readBack(MCOrderManager::addedDishList({noodles, set, ware, unpriced})), expected);
}

// Unlike the added dishes, these entries have no dishListId, and an unset dishId drops its key.
// groupType and dishType are written as 0 even where the test never sets them.
TEST(MCOrderSubmitTexts, NewOrderTextsLeaveOutUnsetFieldsAndListIds) {
    auto egg = std::make_shared<MCSubmitOrderSubDish>();
    egg->dishId = "A02";
    egg->num = 2;
    egg->dishPrice = NSDecimalNumber(800);
    auto noId = std::make_shared<MCSubmitOrderSubDish>(); // a side dish the menu gave no id
    noId->num = 1;
    noId->dishPrice = NSDecimalNumber(100);
    auto noodles = std::make_shared<MCSubmitOrderDish>();
    noodles->dishId = "D001";
    noodles->num = 1;
    noodles->attrCombo = R"(大份|"微"辣\)";
    noodles->dishPrice = NSDecimalNumber(2200);
    noodles->subDishList = std::vector<std::shared_ptr<MCSubmitOrderSubDish>>{egg, noId};
    auto set = std::make_shared<MCSubmitOrderDish>();
    set->dishId = "D016";
    set->num = 1;
    set->attrCombo = "";
    set->dishPrice = NSDecimalNumber(12800);
    // Makes a list that is present but empty, which is expected as [] in the text.
    set->subDishList.emplace();
    set->dishType = 1;
    auto ware = std::make_shared<MCSubmitOrderDish>();
    ware->dishId = "D015";
    ware->num = 2;
    ware->groupType = 4;
    ware->attrCombo = "";
    ware->dishPrice = NSDecimalNumber(100);
    ware->subDishList.emplace();

    const Json dishes = readBack(MCSubmitOrderDish::dishListJsonString({noodles, set, ware}));
    EXPECT_EQ(dishes, Json::parse(R"([
        {"dishId":"D001","num":1,"groupType":0,"attrCombo":"大份|\"微\"辣\\","dishPrice":2200,
         "subDishList":[{"dishId":"A02","num":2,"groupType":0,"dishPrice":800,"dishType":0},
                        {"num":1,"groupType":0,"dishPrice":100,"dishType":0}],"dishType":0},
        {"dishId":"D016","num":1,"groupType":0,"attrCombo":"","dishPrice":12800,"subDishList":[],"dishType":1},
        {"dishId":"D015","num":2,"groupType":4,"attrCombo":"","dishPrice":100,"subDishList":[],"dishType":0}
    ])"));

    MCSubmitOrder order;
    order.orderSource = "21";
    order.remark = kQuoted;
    order.servingId = ""; // no label chosen
    // In fen: noodles 1 × (2200 + 2 × 800 + 100) = 3900, the set 12800 and tableware 2 × 100 =
    // 200, together 16900.
    order.totalPrice = NSDecimalNumber(1 * (2200 + 1600 + 100) + 12800 + 200);
    order.deskNo = "A区1号";
    order.deskType = "2";
    // Filled in on purpose, so that its absence from the order text comes from orderData and not
    // from an unset field.
    order.dishList = MCSubmitOrderDish::dishListJsonString({noodles, set, ware});
    // deskId unset: left out; dishList never part of the order text.
    EXPECT_EQ(readBack(order.orderData()), (Json{{"orderSource", "21"},
                                                 {"orderType", 0},
                                                 {"remark", kQuoted},
                                                 {"servingId", ""},
                                                 {"totalPrice", 16900},
                                                 {"deskNo", "A区1号"},
                                                 {"deskType", "2"}}));
}

// One yuan is 100 fen, and an amount that does not come to whole fen gives no value instead of
// being rounded: 12.34 becomes 1234, but 12.345 would be 1234.5 and is refused. The 16-digit case
// checks that no digit is lost on large amounts.
TEST(MCOrderSubmitTexts, TypedYuanToFen) {
    const std::vector<std::pair<const char*, std::optional<const char*>>> cases = {
        {"12.5", "1250"}, {"12.50", "1250"}, {"12.34", "1234"}, {"0", "0"},   {"0.01", "1"},
        {"0.1", "10"},    {"100", "10000"},  {"1e2", "10000"},  {"-3.5", "-350"},
        {"99999999.99", "9999999999"}, {"12345678901234.56", "1234567890123456"},
        {"12.345", std::nullopt},      {"0.001", std::nullopt}, {"0.125", std::nullopt},
    };
    for (const auto& [yuan, fen] : cases) {
        SCOPED_TRACE(yuan);
        const auto amount = NSDecimalNumber::fromString(yuan);
        // The refused amounts must parse as well, so that their missing result comes from
        // fenFromYuan and not from reading the string.
        ASSERT_TRUE(amount);
        const auto got = MCOrderManager::fenFromYuan(*amount);
        if (fen) {
            ASSERT_TRUE(got);
            // Compared as text, so the result must also print as plain digits, without a fraction
            // or an exponent.
            EXPECT_EQ(got->stringValue(), *fen);
        } else {
            // The message is evaluated only when the check fails, that is when got holds a value,
            // so an empty result is not dereferenced.
            EXPECT_FALSE(got) << got->stringValue();
        }
    }
}

} // namespace
