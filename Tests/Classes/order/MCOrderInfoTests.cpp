// The order record: mapping from a reply (sub-orders, dish lines, blocks,
// the "operator" key) and the derived texts and totals.

#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/Foundation/Json.h"

#include <gtest/gtest.h>

namespace {

// Builds order records, some mapped from JSON and some filled field by field, and checks the
// texts, totals and flags derived from them. Table-driven tests make a new order for each row, so
// nothing an order has already worked out can leak into the next row. Small helpers build dish
// lines, printed orders and blocks with only the fields a check needs. An unset optional and an
// empty text are separate inputs throughout, and one test compares the order's own total with the
// one MCOrderManager gets by grouping the same lines.
std::shared_ptr<MCOrderInfo> orderFrom(const Json& j) { return MCOrderInfo::kt_instanceWithDictionary(j); }

TEST(MCOrderInfoMapping, FillsNestedRecordsFromTheReply) {
    const Json reply = Json::parse(R"({
        "orderId": "201612140003", "orderNo": "20161214110003", "status": "05", "operator": "0",
        "summaryPriceByFen": 20200, "payAmount": "15000", "payPrice": 151.3, "mealNumber": "4",
        "isPay": true, "orderCategory": 0, "print": "1",
        "block": [{"blockName": "菜品", "blockCount": 3}],
        "dishList": [{"dishListId": "L1", "dishName": "沙茶面", "num": 2, "dishPriceByFen": 1800,
                      "attrCombo": "大份|微辣",
                      "subDishList": [{"dishName": "加卤蛋", "num": 1, "dishPriceByFen": 300}]}],
        "subOrderList": [{"orderId": "201612140003-1", "print": "0",
                          "dishList": [{"dishName": "五香卷", "num": 1, "dishPriceByFen": 2200}]}],
        "reduceDishList": [{"dishName": "土笋冻", "cancellNum": 1, "dishPriceByFen": 1500}],
        "privilege": [{"PrivilegeContent": "会员9折", "privilege": "member"}]
    })");
    auto o = orderFrom(reply);
    EXPECT_EQ(o->orderId, "201612140003");
    // "operator" is a reserved word in C++, so the member has a trailing underscore and the
    // mapping has to translate the key.
    EXPECT_EQ(o->operator_, "0");
    EXPECT_EQ(o->summaryPriceByFen->longLongValue(), 20200);
    EXPECT_EQ(o->payAmount->longLongValue(), 15000); // a number text fills a number
    // 151.3 has no finite binary form, so the decimal text is compared; stray digits picked up
    // through a double would show here.
    EXPECT_EQ(o->payPrice->stringValue(), "151.3");  // kept exact
    EXPECT_EQ(o->mealNumber, 4);
    EXPECT_TRUE(o->isPay);
    // ASSERT rather than EXPECT, because the lines below dereference the list and its first
    // element and must not run without them.
    ASSERT_TRUE(o->dishList && o->dishList->size() == 1);
    const auto& line = *o->dishList->front();
    EXPECT_EQ(line.currentNum, -1); // not in the reply: keeps its initial value
    ASSERT_EQ(line.subDishList->size(), 1u);
    EXPECT_EQ(line.subDishList->front()->dishName, "加卤蛋");
    // A sub-order is mapped as a full order record, so its own dishList has to be filled by the
    // same mapping one level down.
    ASSERT_EQ(o->subOrderList->size(), 1u);
    EXPECT_EQ(o->subOrderList->front()->dishList->front()->dishName, "五香卷");
    EXPECT_EQ(o->reduceDishList->front()->cancellNum, 1);
    EXPECT_EQ(o->block->front()->blockCount, 3u);
    EXPECT_EQ(o->privilege->front()->PrivilegeContent, "会员9折");
    EXPECT_FALSE(o->userPhone.has_value()); // missing stays nil, not ""
}

TEST(MCOrderInfoMapping, DetailReplyMapsWholeWithCouponLines) {
    const Json reply = Json::parse(R"({"returnCode": "00", "entName": "鹭禾小馆", "entAddress": "厦门市思明区鹭江道1号",
        "entPhone": "0592-5201314", "orderInfo": {"orderId": "9", "deskType": "5", "deskNo": "7"},
        "orderCoupon": [{"privilegeType": "1", "content": "满100减10元代金券", "num": 1},
                        {"privilegeType": "4", "content": "直接收款"}],
        "orderCouponItems": "not a list"})");
    auto r = MCGetOrderDetailResult::kt_instanceWithDictionary(reply);
    EXPECT_EQ(r->entName, "鹭禾小馆");
    ASSERT_TRUE(r->orderInfo);
    EXPECT_EQ(r->orderInfo->deskFormatStr(), "07");
    ASSERT_EQ(r->orderCoupon->size(), 2u);
    EXPECT_EQ(r->orderCoupon->at(0)->num, 1);
    // The second coupon has no "num" and reads 0, unlike a dish line's currentNum, which stays at
    // -1 when absent.
    EXPECT_EQ(r->orderCoupon->at(1)->num, 0);
    // A text where a list is expected leaves just this field unset; the rest of the reply still
    // maps.
    EXPECT_FALSE(r->orderCouponItems.has_value());
}

// Plain pointers let a row tell a field that was never set (nullptr) from one set to "".
struct DeskCase {
    const char* type;
    const char* number;
    const char* expected;
};

TEST(MCOrderInfo, DeskFormatStr) {
    // Type "5" pads a number to two digits: "7" gives "07", text that is no number gives "00", and
    // "-3" already fills the width. Types "1" and "2" put the room or hall name in front, and the
    // " - " appears only when a desk number follows. In the rows with another type or none, the
    // number comes back as it is.
    const DeskCase cases[] = {
        {"5", "7", "07"},     {"5", "12", "12"},         {"5", "abc", "00"},  {"5", "", ""},
        {"5", "-3", "-3"},    {"1", "8", "包间 - 8"},     {"1", nullptr, "包间"}, {"2", "牡丹厅", "大厅 - 牡丹厅"},
        {"", "A01", "A01"},   {nullptr, nullptr, ""},    {"9", "12", "12"},   {"2", "", "大厅"},
    };
    for (const auto& c : cases) {
        MCOrderInfo o;
        // Assigning a null pointer to a string is undefined behaviour, so a null row entry skips
        // the assignment and the field stays unset.
        if (c.type) o.deskType = c.type;
        if (c.number) o.deskNo = c.number;
        EXPECT_EQ(o.deskFormatStr(), c.expected) << (c.type ? c.type : "nil") << " / " << (c.number ? c.number : "nil");
    }
}

TEST(MCOrderInfo, PhoneFormats) {
    // Only a phone of exactly 11 units is split 3-4-4; 10 and 12 stay whole. The last two rows fix
    // the unit: ten digits plus 一 are 11 units but 13 UTF-8 bytes, and ten digits plus the emoji
    // are 11 characters but 12 units.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"13912345678", "139-1234-5678"},
        {"1391234567", "1391234567"},
        {"139123456789", "139123456789"},
        {std::nullopt, ""},
        {"", ""},
        {"0592520131一", "059-2520-131一"}, // counted in UTF-16 units, cut between characters
        {"0592520131😀", "0592520131😀"},  // 12 units: unchanged
    };
    for (const auto& [phone, expected] : cases) {
        MCOrderInfo o;
        o.userPhone = phone;
        EXPECT_EQ(o.phoneNumberFormatStr(), expected);
        // With no phone the label still ends in its space: "顾客 ".
        EXPECT_EQ(o.orderUserNameFormat(), "顾客 " + expected);
    }
    MCOrderInfo o;
    o.orderNo = "20161214110003";
    EXPECT_EQ(o.orderIdFormat(), "订单号：20161214110003");
}

std::shared_ptr<MCOrderDetailDishList> countedLine(NSInteger num, std::optional<NSInteger> price) {
    auto l = std::make_shared<MCOrderDetailDishList>();
    l->num = num;
    // Without a price the field stays unset, which is a different input from a price of 0.
    if (price) l->dishPriceByFen = NSNumber(*price);
    return l;
}

TEST(MCOrderInfo, PriceAndCountCoverSubOrdersButNotReducedLines) {
    MCOrderInfo o;
    EXPECT_EQ(o.orderPriceAndCount(), (MCOrderPriceAndCount{0, 0}));
    // The line without a price adds its portion but no money: 2 + 1 + 3 portions here, and 3600 +
    // 0 + 600 fen.
    o.dishList = MCOrderDetailDishListArray{countedLine(2, 1800), countedLine(1, std::nullopt), countedLine(3, 200)};
    auto sub = std::make_shared<MCOrderInfo>();
    sub->dishList = MCOrderDetailDishListArray{countedLine(1, 2200)};
    // This sub-order has no dishList at all, so the sum has to skip an unset list instead of
    // reading it.
    auto emptySub = std::make_shared<MCOrderInfo>();
    o.subOrderList = std::vector<std::shared_ptr<MCOrderInfo>>{sub, emptySub};
    // If reduced lines were counted, the result would grow by 5 portions and 7500 fen.
    o.reduceDishList = MCOrderDetailDishListArray{countedLine(5, 1500)};
    EXPECT_EQ(o.orderPriceAndCount(), (MCOrderPriceAndCount{7, 3600 + 600 + 2200}));

    // A fractional price counts exactly; the total is cut to whole fen.
    MCOrderInfo f;
    auto l = countedLine(3, std::nullopt);
    l->dishPriceByFen = NSNumber(*NSDecimalNumber::fromString("99.9"));
    f.dishList = MCOrderDetailDishListArray{l};
    // 3 × 99.9 is 299.7, cut to 299. Cutting the price before multiplying would give 297.
    EXPECT_EQ(f.orderPriceAndCount(), (MCOrderPriceAndCount{3, 299}));

    // Absurd server counts saturate instead of overflowing.
    MCOrderInfo big;
    big.dishList = MCOrderDetailDishListArray{countedLine(INT64_MAX / 2, 1000)};
    EXPECT_EQ(big.orderPriceAndCount().price, INT64_MAX);
}

// A line with side dishes costs its count times the dish with its side
// dishes; a side dish added in a sub-order is a line of its own and counts
// once. The count is the lines' portions, side dishes in a line not counted.
TEST(MCOrderInfo, PriceCountsSideDishesOnceAndAgreesWithTheGroupedTotal) {
    // `portion` is the price of one portion with its side dishes and is not worked out here, so
    // each row must keep it consistent: 1800 plus two sides at 300 is 2400. `sideNums` are counts
    // per portion, not for the whole line.
    auto withSides = [](NSInteger num, NSInteger dish, NSInteger portion, std::vector<NSInteger> sideNums) {
        auto l = countedLine(num, dish);
        l->mainAndCurrentSubPrice = NSNumber(portion);
        l->dishListId = "M1";
        l->subDishList = MCOrderDetailDishListArray{};
        for (NSInteger n : sideNums) l->subDishList->push_back(countedLine(n, 300));
        return l;
    };
    auto sideLine = [](NSInteger num, NSInteger price) {
        auto l = countedLine(num, price);
        // For an added side dish this field holds the price of the whole line, not of one portion.
        // Multiplying it by the count again would turn 2 × 800 = 1600 into 3200.
        l->mainAndCurrentSubPrice = NSNumber(price * num);
        // Matches the dishListId that withSides sets, tying the added side dish to its main dish.
        l->orderDishListId = "M1";
        return l;
    };
    struct Case {
        const char* what;
        MCOrderDetailDishListArray first, added;
        MCOrderPriceAndCount expected;
    };
    const std::vector<Case> cases = {
        {"one portion with a side dish", {withSides(1, 1800, 2100, {1}), countedLine(1, 2800)}, {},
         {2, 2100 + 2800}},
        {"two portions, two eggs each", {withSides(2, 1800, 2400, {2})}, {}, {2, 4800}},
        {"a side dish added later", {withSides(1, 1800, 2100, {1}), countedLine(1, 2800)}, {sideLine(1, 800)},
         {3, 2100 + 2800 + 800}},
        {"two added side dishes", {withSides(2, 1800, 2100, {1})}, {sideLine(2, 800)}, {4, 4200 + 1600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MCOrderInfo o;
        o.dishList = c.first;
        auto sub = std::make_shared<MCOrderInfo>();
        sub->dishList = c.added;
        o.subOrderList = std::vector<std::shared_ptr<MCOrderInfo>>{sub};
        EXPECT_EQ(o.orderPriceAndCount(), c.expected);
        // Grouping takes one flat list, so the sub-order's lines are appended to the order's own.
        // The copy shares the line objects with the order, so both totals are worked out from the
        // same data.
        MCOrderDetailDishListArray all = c.first;
        all.insert(all.end(), c.added.begin(), c.added.end());
        const auto grouped = MCOrderManager::sharedInstance()->formatedDishGroup(MCDishItemsFromLines(all), false);
        EXPECT_EQ(grouped->totalPrice, NSDecimalNumber(c.expected.price));
    }
}

std::shared_ptr<MCOrderInfo> printed(std::optional<std::string> print) {
    auto o = std::make_shared<MCOrderInfo>();
    o->print = print;
    return o;
}

TEST(MCOrderInfo, IsAllPrintd) {
    struct Case {
        std::optional<std::string> own;
        std::vector<std::optional<std::string>> subs;
        bool hasSubList;
        bool expected;
    };
    // An empty list of sub-orders does not hold back a printed order, but one sub-order with "0"
    // or no value does. A printed sub-order cannot make up for the order's own "0".
    const Case cases[] = {
        {"1", {}, false, true},        {"1", {}, true, true},           {"1", {"1", "1"}, true, true},
        {"1", {"1", "0"}, true, false}, {"1", {std::nullopt}, true, false}, {"0", {"1"}, true, false},
        {std::nullopt, {}, false, false},
    };
    for (const auto& c : cases) {
        auto o = printed(c.own);
        if (c.hasSubList) {
            // Creates a list that is present but empty, which the second row needs to differ from
            // no list.
            o->subOrderList.emplace();
            for (const auto& s : c.subs) o->subOrderList->push_back(printed(s));
        }
        EXPECT_EQ(o->isAllPrintd(), c.expected);
    }
}

TEST(MCOrderInfo, FormatedPayStatus) {
    struct Case {
        std::optional<std::string> payFlag, op;
        NSInteger expected;
    };
    // "01" counts as paid even with operator "0", and "03" as unpaid even with operator "1". With
    // "02" or no flag the operator decides: "1" gives 1, while "0", "2" or none gives 0.
    const Case cases[] = {
        {"01", "0", 1}, {"03", "1", 0}, {"02", "1", 1}, {"02", "0", 0},
        {std::nullopt, "1", 1}, {std::nullopt, std::nullopt, 0}, {"02", "2", 0},
    };
    for (const auto& c : cases) {
        MCOrderInfo o;
        o.payFlag = c.payFlag;
        o.operator_ = c.op;
        EXPECT_EQ(o.formatedPayStatus(), c.expected) << c.payFlag.value_or("nil") << "/" << c.op.value_or("nil");
    }
}

std::shared_ptr<MCOrderBlock> blockOf(const char* name, NSUInteger count) {
    auto b = std::make_shared<MCOrderBlock>();
    b->blockName = name;
    b->blockCount = count;
    return b;
}

TEST(MCOrderInfo, FormatedBlockStr) {
    MCOrderInfo o;
    o.dishList = MCOrderDetailDishListArray{countedLine(2, 100), countedLine(1, 100)};
    EXPECT_EQ(o.formatedBlockStr(), "3道菜"); // no blocks: the portions of the lines

    o.block = std::vector<std::shared_ptr<MCOrderBlock>>{blockOf("菜品", 3), blockOf("餐位", 4)};
    EXPECT_EQ(o.formatedBlockStr(), "3道菜  4份餐位");

    // A repeated name takes the later count, so 主食 shows 1, not 2 or the sum 3. 饮料 adds nothing,
    // and the trailing space is part of the text.
    o.block = std::vector<std::shared_ptr<MCOrderBlock>>{blockOf("主食", 2), blockOf("饮料", 9), blockOf("主食", 1)};
    EXPECT_EQ(o.formatedBlockStr(), "1份主食 ");

    // The fallback to dish lines depends on there being no blocks, not on an empty result: the
    // lines still hold 3 portions, yet the text is "".
    o.block = std::vector<std::shared_ptr<MCOrderBlock>>{blockOf("饮料", 9)};
    EXPECT_EQ(o.formatedBlockStr(), "");
}

TEST(MCOrderInfo, RemarkFormatStrIsMadeOnceAndKept) {
    struct Case {
        std::optional<std::string> remark, serving, note;
        std::string expected;
    };
    // The serving text follows the remark after "\r\n", and the note follows after a space, even
    // when it stands alone, hence " 自带酒水". Empty texts count as missing, and 无 appears only when
    // all three are.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "自带酒水", " 自带酒水"},
        {"少放辣", "不要香菜", std::nullopt, "少放辣\r\n不要香菜"},
        {"少放辣", "不要香菜", "自带酒水", "少放辣\r\n不要香菜 自带酒水"},
        {"少放辣", "", "", "少放辣"},
        {std::nullopt, std::nullopt, std::nullopt, "无"},
        {"", "", "", "无"},
    };
    for (const auto& c : cases) {
        MCOrderInfo o;
        o.remark = c.remark;
        o.servingInfo = c.serving;
        o.note = c.note;
        EXPECT_EQ(o.remarkFormatStr(), c.expected);
        // Changing the fields after the first call has no effect on the text, so code that fills
        // an order must do so before anything asks for it.
        o.remark = "后来改了";
        o.note = "也改了";
        EXPECT_EQ(o.remarkFormatStr(), c.expected);
    }
}

TEST(MCOrderInfo, IsHistory) {
    // Only "06" and "10" count as history here; it is not a threshold, since "11" is false, as is
    // a missing status.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"00", false}, {"01", false}, {"05", false}, {"06", true}, {"10", true}, {"11", false}, {std::nullopt, false},
    };
    for (const auto& [status, expected] : cases) {
        MCOrderInfo o;
        o.status = status;
        EXPECT_EQ(o.isHistory(), expected);
    }
}

} // namespace
