/*
 * Checks the functions that build ticket text, from the command table and the GB18030 encoding up
 * to complete kitchen and bill sections. getAllPrintInfo collects the lines of an order for one
 * payment state, merges equal ones, links side lines to their main lines and sorts by kind.
 * getDishTicket and getMenuTicket then lay lines out for the kitchen, while getMenu and
 * getTicketMenu do so for the bill. The padding, wrapping, amount and cleaning helpers beneath
 * them are tested first, and the later expectations build on their widths. The tests make their
 * own orders or load JSON records, so they share no order data.
 */
#include "Platform/Foundation/BuildPaths.h"
#include "Classes/print/MCPrintUtil.h"

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/print/MCPrintCommand.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/UTF16.h"

#include <limits>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reads bytes separated by white space, so "1B 40" gives two bytes and an empty string gives none.
Bytes hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

// Code points from 0x10000 up need two UTF-16 units. For 0x20000 the offset is 0x10000: its upper
// bits give 0xD800 + 0x40 = 0xD840 and its lower ten bits give 0xDC00.
std::string utf8(char32_t cp) { return UTF16::fromUTF16(cp < 0x10000 ? std::u16string(1, static_cast<char16_t>(cp))
                                                                   : std::u16string{static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
                                                                                    static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))}); }

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::filesystem::path printUtilTicketsDir() {
    return std::filesystem::path(buildpaths::sourceDir()) / "Tests/Classes/print/tickets";
}

// A parse error is recorded as a failure and the record is then made from an empty object, because
// an ASSERT cannot return from a function with a result.
std::shared_ptr<MCGetOrderDetailResult> printUtilFixture(const std::string& name) {
    std::ifstream in(printUtilTicketsDir() / name, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto parsed = parseJson(buffer.str());
    EXPECT_TRUE(parsed.ok()) << name << ": " << parsed.error;
    return MCGetOrderDetailResult::kt_instanceWithDictionary(parsed.value.value_or(Json::object()));
}

// Prices are in fen, so 2200 prints as 22.00. The result has no ids, side dishes or set meal
// members: it is a plain line, which may merge with an equal one. Kind 0 sorts before kinds 1 and
// 2.
std::shared_ptr<MCOrderDetailDishList> dish(const std::string& name, NSInteger num, long long priceFen,
                                            NSInteger groupType = 0) {
    auto d = std::make_shared<MCOrderDetailDishList>();
    d->dishName = name;
    d->num = num;
    d->dishPriceByFen = NSNumber(priceFen);
    d->groupType = groupType;
    return d;
}

// "name x num" of each line, for comparing collected lists.
std::vector<std::string> namesAndCounts(const MCOrderDetailDishListArray& lines) {
    // Uses the name as printed, with its attributes, so lines that differ only in attributes stay
    // distinguishable in the expected lists.
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l->formatDishNameWithAttrComboForPrint() + "x" + std::to_string(l->num));
    return out;
}

} // namespace

// The position in the table is the command's identity: other tests expect positions such as 0 and
// 4, so inserting a row would shift their meaning.
TEST(PrintCommands, EveryEntryIsItsThreeBytesAndNothingOutsideTheTable) {
    const std::vector<std::string> table = {"1B 40 00", "1B 4D 00", "1B 4D 01", "1D 21 00", "1D 21 01",
                                            "1B 45 00", "1B 45 01", "1B 7B 00", "1B 7B 01", "1D 42 00",
                                            "1D 42 01", "1B 56 00", "1B 56 01", "1B 64 01"};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(MCPrintUtil::printCommand(i), hex(table[i])) << "index " << i;
        EXPECT_EQ(MCPrintCommand::indexOf(hex(table[i])), i);
    }
    // The valid range is 0 to 13, and outside it the result is empty instead of a neighbouring
    // entry. The reverse search needs all three bytes, so the two-byte start of entry 0 is not
    // found.
    EXPECT_TRUE(MCPrintUtil::printCommand(-1).empty());
    EXPECT_TRUE(MCPrintUtil::printCommand(14).empty());
    EXPECT_EQ(MCPrintCommand::indexOf(hex("1B 40")), -1);
}

TEST(TicketEncoding, TextBecomesGB18030OfThe2000Edition) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    // From the 2005 edition on, A8 BC belongs to U+1E3F and 81 35 F4 37 to U+E7C7. If those two
    // rows come out swapped, a newer conversion table is in use.
    std::vector<Case> cases = {
        {"点菜单", "B5 E3 B2 CB B5 A5"},
        {"￥", "A3 A4"},
        {utf8(0x3000), "A1 A1"},
        {utf8(0x20000), "95 32 82 36"},
        {"A1 \r\n", "41 31 20 0D 0A"},
        {"", ""},
        // The characters where the 2000 edition differs from later tables.
        {utf8(0x1E3F), "81 35 F4 37"},
        {utf8(0xE7C7), "A8 BC"},
        {utf8(0x9FB4), "82 35 90 37"},
        {utf8(0x9FBB), "82 35 91 34"},
        {utf8(0xE78D), "A6 D9"},
        {utf8(0xE796), "A6 F3"},
        {utf8(0xE81E), "FE 59"},
        {utf8(0xE864), "FE A0"},
        // Pinned characters in the middle of ordinary text.
        {"a" + utf8(0x1E3F) + "点" + utf8(0xFE19) + "b", "61 81 35 F4 37 B5 E3 84 31 83 35 62"},
    };
    const char* fe10[] = {"84 31 82 36", "84 31 82 37", "84 31 82 38", "84 31 82 39", "84 31 83 30",
                          "84 31 83 31", "84 31 83 32", "84 31 83 33", "84 31 83 34", "84 31 83 35"};
    // The last byte runs from 30 to 39 and then carries into the third, so the fifth entry goes
    // from 82 39 to 83 30.
    for (int i = 0; i < 10; ++i) cases.push_back({utf8(0xFE10 + i), fe10[i]});

    for (const auto& c : cases) {
        // Encoding is checked against fixed bytes and then decoded again, since a round trip alone
        // would also pass with a wrong table used in both directions.
        const auto bytes = MCPrintUtil::dataFromString(c.text);
        ASSERT_TRUE(bytes) << c.text;
        EXPECT_EQ(*bytes, hex(c.bytes)) << "text " << c.text;
        EXPECT_EQ(MCPrintEncoding::textFromGB18030(*bytes), c.text) << "back from " << c.bytes;
    }
    // Absent text gives no data at all, unlike empty text, which the loop above requires to give
    // data of length zero.
    EXPECT_FALSE(MCPrintUtil::dataFromString(std::nullopt));
    // Bytes that are no UTF-8 print as U+FFFD instead of losing the text.
    EXPECT_EQ(MCPrintUtil::dataFromString(std::string("x\xFFy")), hex("78 84 31 A4 37 79"));
    // 81 is the first byte of a longer character. Cut off there, it makes the whole decoding fail
    // instead of giving partial text.
    EXPECT_FALSE(MCPrintEncoding::textFromGB18030(hex("81")));
}

TEST(TicketLayout, FillsPadWithinTheirRangesOnly) {
    struct Case {
        std::string what;
        std::string fill;
        std::size_t spaces;
    };
    // Three widths are at work. getFill pads amounts to 8 columns, so "12.50" gets 3 spaces.
    // fillBlank gives 29 minus its argument, for arguments from 1 to 28. getTableFill gives 16
    // minus the UTF-16 length, so a character made of two units leaves 14. Text that reaches or
    // exceeds the width gets no padding, never a negative amount.
    const std::vector<Case> cases = {
        {"getFill 12.50", MCPrintUtil::getFill("12.50"), 3},
        {"getFill 1", MCPrintUtil::getFill("1"), 7},
        {"getFill 7 characters", MCPrintUtil::getFill("1234.00"), 1},
        {"getFill 8 characters", MCPrintUtil::getFill("12345.00"), 0},
        {"getFill empty", MCPrintUtil::getFill(""), 0},
        {"fillBlank 1", MCPrintUtil::fillBlank(1), 28},
        {"fillBlank 28", MCPrintUtil::fillBlank(28), 1},
        {"fillBlank 0", MCPrintUtil::fillBlank(0), 0},
        {"fillBlank 29", MCPrintUtil::fillBlank(29), 0},
        {"fillBlank -3", MCPrintUtil::fillBlank(-3), 0},
        {"getTableFill 消费单", MCPrintUtil::getTableFill("消费单"), 13},
        {"getTableFill empty", MCPrintUtil::getTableFill(""), 16},
        {"getTableFill 15 units", MCPrintUtil::getTableFill(repeat("菜", 15)), 1},
        {"getTableFill 16 units", MCPrintUtil::getTableFill(repeat("菜", 16)), 0},
        {"getTableFill counts units", MCPrintUtil::getTableFill(utf8(0x20000)), 14},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fill, std::string(c.spaces, ' ')) << c.what;
}

TEST(TicketLayout, WrappingCutsAtTheHalfWidthLimitByWholeCharacters) {
    const std::string cn13 = repeat("鱼", 13);
    const std::string astral = utf8(0x20000);
    struct Case {
        std::string what;
        std::optional<std::string> text;
        std::size_t max;
        std::vector<std::string> pieces;
    };
    // The limit is twice max in half-width columns, and a piece ends once it reaches or passes it.
    // With max 14, "a" and 14 wide characters take 29 columns: the last one starts before column
    // 28 and is kept whole, so a piece can be one column too wide. Absent and empty text still
    // give one empty piece, and text that fits exactly gives no empty piece after it.
    const std::vector<Case> cases = {
        {"20 Chinese at 14", repeat("鸡", 20), 14, {repeat("鸡", 14), repeat("鸡", 6)}},
        {"30 letters at 14", repeat("a", 30), 14, {repeat("a", 28), "aa"}},
        {"exactly the width", repeat("鸡", 14), 14, {repeat("鸡", 14)}},
        {"13 Chinese, two letters, more", cn13 + "ab" + "丁丁", 14, {cn13 + "ab", "丁丁"}},
        {"a wide character straddles", "a" + repeat("鸡", 14) + "丁", 14, {"a" + repeat("鸡", 14), "丁"}},
        {"the straddling character is the last", "a" + repeat("鸡", 14), 14, {"a" + repeat("鸡", 14)}},
        {"a pair of UTF-16 units is never split", cn13 + "a" + astral + "b", 14, {cn13 + "a" + astral, "b"}},
        {"absent", std::nullopt, 14, {""}},
        {"empty", "", 14, {""}},
        {"set meal width", repeat("鸡", 14), 13, {repeat("鸡", 13), "鸡"}},
        {"a zero width still ends", "ab", 0, {"a", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MCPrintUtil::clipsDishNameForCookingTick(c.text, c.max), c.pieces) << c.what;

    // Continuation lines start with the prefix and are measured with it.
    const std::string indent = repeat(utf8(0x3000), 5);
    // With a limit of 30 columns, the text up to 番茄 takes 29 and 酱 makes it 31, so the cut falls
    // after 酱. The next piece starts with the indent, which uses 10 of its 30 columns.
    const std::string sides = repeat(utf8(0x3000), 2) + "配菜：芝士片2份 生菜 番茄酱3份 黑胡椒酱";
    EXPECT_EQ(MCPrintUtil::clipsDishNameForCookingTick(sides, 15, indent, 0),
              (std::vector<std::string>{repeat(utf8(0x3000), 2) + "配菜：芝士片2份 生菜 番茄酱", indent + "3份 黑胡椒酱"}));
    // The indent is 5 characters wide, so continuation lines hold 15 - 5 = 10 of the text: 15 + 10
    // + 10 + 5 = 40.
    EXPECT_EQ(MCPrintUtil::clipsDishNameForCookingTick(repeat("鸡", 40), 15, indent, 3),
              (std::vector<std::string>{repeat("鸡", 15), indent + repeat("鸡", 10), indent + repeat("鸡", 10),
                                        indent + repeat("鸡", 5)}));
    // A prefix as wide as the line cannot keep the wrapping from ending.
    const auto wide = MCPrintUtil::clipsDishNameForCookingTick(repeat("鸡", 3), 1, std::string("前缀"), 0);
    // The prefix alone exceeds the limit, yet a piece still takes one character, so the text is
    // used up after three pieces.
    EXPECT_EQ(wide, (std::vector<std::string>{"鸡", "前缀鸡", "前缀鸡"}));
}

TEST(TicketLayout, LinesAndTheCountColumn) {
    EXPECT_EQ(MCPrintUtil::lineString(repeat("鸡", 20), 14), repeat("鸡", 14) + "\r\n" + repeat("鸡", 6) + "\r\n");
    // Absent text gives nothing here, although the wrapping function underneath returns one empty
    // piece for it.
    EXPECT_EQ(MCPrintUtil::lineString(std::nullopt, 14), "");
    // A negative width acts like zero, with one character on a line.
    EXPECT_EQ(MCPrintUtil::lineString(std::string("ab"), -2), "a\r\nb\r\n");

    // The count is right-aligned to end in column 29, and a minus sign takes a column like a
    // digit: 28 + 1, 27 + 2 and 27 + 2 below.
    EXPECT_EQ(MCPrintUtil::cookingDishNumStrWithBlankPadding(3), std::string(28, ' ') + "3\r\n");
    EXPECT_EQ(MCPrintUtil::cookingDishNumStrWithBlankPadding(12), std::string(27, ' ') + "12\r\n");
    EXPECT_EQ(MCPrintUtil::cookingDishNumStrWithBlankPadding(-1), std::string(27, ' ') + "-1\r\n");
    // Counts past 32 bits are printed whole, not cut to an int.
    EXPECT_EQ(MCPrintUtil::cookingDishNumStrWithBlankPadding(5000000000), std::string(19, ' ') + "5000000000\r\n");
}

TEST(TicketLayout, DeskTextPadsOneDigitNumbersOnly) {
    struct Case {
        std::optional<std::string> type, number;
        std::string text;
    };
    // Types 1 and 2 put a room name before the number, type 5 prints the number alone, and the
    // unknown, empty and missing types print nothing. A single digit gets a leading zero, even
    // "0", while "001" and "A3" stay as they are. The last row shows that cleaning comes before
    // padding: without the 1B one digit is left, and it becomes 07.
    const std::vector<Case> cases = {
        {"2", "7", "大厅 - 07"},   {"1", "12", "包间 - 12"}, {"5", "3", "03"},
        {"2", "08", "大厅 - 08"},  {"5", "001", "001"},     {"5", "0", "00"},
        {"1", "A3", "包间 - A3"},  {"2", "", "大厅 - "},     {"", "3", ""},
        {std::nullopt, "3", ""},   {"9", "3", ""},          {"5", std::nullopt, ""},
        {"2", "\x1B" "7", "大厅 - 07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MCPrintUtil::orderDesk(c.type, c.number), c.text)
            << c.type.value_or("nil") << " / " << c.number.value_or("nil");
}

TEST(TicketAmounts, FenPrintAsYuanWithTwoDecimalsLikeTheDecimalFormatter) {
    struct Case {
        std::optional<NSNumber> fen;
        std::string yuan;
    };
    // Halves of a fen round to the even neighbour: 188.5 goes down to 1.88, 187.5 goes up to 1.88
    // and 12.5 goes down to 0.12. Large amounts get no thousands separator, and a missing amount
    // prints as 0.00.
    const std::vector<Case> cases = {
        {NSNumber(1880), "18.80"},  {NSNumber(5), "0.05"},        {NSNumber(0), "0.00"},
        {NSNumber(-300), "-3.00"},  {NSNumber(123456789012), "1234567890.12"},
        {NSNumber(*NSDecimalNumber::fromString("188.5")), "1.88"},
        {NSNumber(*NSDecimalNumber::fromString("187.5")), "1.88"},
        {NSNumber(12.5), "0.12"},   {std::nullopt, "0.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MCPrintUtil::yuanText(c.fen), c.yuan);
        if (c.fen) {   // the same text as the app's decimal formatter in the device's locale
            EXPECT_EQ(MCPrintUtil::yuanText(c.fen),
                      kq_toDecimalString(NSNumber(kq_decimalNumberByMultiplyingByPowerOf10(*c.fen, -2))));
        }
    }
}

TEST(TicketText, ControlCharactersAreRemovedFieldByField) {
    // Line ends and tabs are removed as well, because a field must not break the layout of its
    // line. Only the control byte itself goes; the "@" and "!" after one are ordinary text and
    // stay.
    EXPECT_EQ(MCPrintUtil::printableText(std::string("宫保\x1B@鸡\x1D!\x01丁\x7F\r\n\t")), "宫保@鸡!丁");
    EXPECT_EQ(MCPrintUtil::printableText(std::optional<std::string>()), "");

    auto line = dish("宫保\x1B" "E鸡丁", 1, 2800);
    // The "|" between attributes prints as a space, while the line feed before it disappears
    // without leaving one.
    line->attrCombo = std::string("微辣\x0A|大份");
    auto side = dish("加\x1D" "B蛋", 1, 100);
    line->subDishList = MCOrderDetailDishListArray{side};
    const std::string kitchen = MCPrintUtil::getDishTicket(*line);
    EXPECT_NE(kitchen.find("宫保E鸡丁（微辣 大份）"), std::string::npos) << kitchen;
    EXPECT_NE(kitchen.find("  加B蛋"), std::string::npos) << kitchen;
    const std::string bill = MCPrintUtil::getMenu(*line);
    EXPECT_NE(bill.find("宫保E鸡丁（微辣 大份）\r\n"), std::string::npos) << bill;
    for (const std::string& text : {kitchen, bill}) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // char may be signed, so without the cast the bytes of Chinese text could be negative
            // and fail the comparison with 0x20.
            const auto b = static_cast<unsigned char>(text[i]);
            // At the last character text[i + 1] reads the terminating NUL, which std::string
            // permits, so a CR at the very end counts as an error and not as a line end.
            const bool lineEnd = (b == '\r' && text[i + 1] == '\n') || (b == '\n' && i > 0 && text[i - 1] == '\r');
            EXPECT_TRUE(lineEnd || (b >= 0x20 && b != 0x7F)) << "byte " << int(b) << " at " << i;
        }
    }
}

TEST(TicketLines, PartsAreChosenByTypePaymentAndPrintMarks) {
    // Main order paid and not printed; sub-order 1 paid and printed, 2 unpaid
    // and not printed, 3 unpaid and printed.
    struct Case {
        // The mark "0" means not yet printed and "1" printed. It decides what "add" selects and
        // has no influence on "all".
        std::string mainPrint, type;
        bool isPay;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"0", "all", true, {"水煮鱼x1", "可乐x2", "米饭x2", "餐位费x2"}},
        {"0", "all", false, {"凉拌黄瓜x1", "啤酒x3", "米饭x1"}},
        // "add": a paid part goes by the main order's mark, whatever its own.
        {"0", "add", true, {"水煮鱼x1", "可乐x2", "米饭x2", "餐位费x2"}},
        {"1", "add", true, {}},
        {"1", "all", true, {"水煮鱼x1", "可乐x2", "米饭x2", "餐位费x2"}},
        // Unpaid parts each by their own mark.
        {"0", "add", false, {"凉拌黄瓜x1", "米饭x1"}},
        {"1", "add", false, {"凉拌黄瓜x1", "米饭x1"}},
    };
    for (const auto& c : cases) {
        // Loaded again for each case because the next line changes the order.
        auto order = printUtilFixture("paid-sub-orders.json")->orderInfo;
        order->print = c.mainPrint;
        EXPECT_EQ(namesAndCounts(MCPrintUtil::getAllPrintInfo(order, c.type, c.isPay)), c.lines)
            << "main print " << c.mainPrint << ", " << c.type << ", paid " << c.isPay;
    }
    // A missing order gives an empty list, so callers need no check of their own.
    EXPECT_TRUE(MCPrintUtil::getAllPrintInfo(nullptr, "all", true).empty());
}

TEST(TicketLines, OnlyPlainLinesOfEqualPriceAndKindMerge) {
    auto order = printUtilFixture("merged-lines.json")->orderInfo;
    const auto lines = MCPrintUtil::getAllPrintInfo(order, "all", false);
    EXPECT_EQ(namesAndCounts(lines), (std::vector<std::string>{"宫保鸡丁x3", "鱼香茄子x1", "冻柠茶（少冰 少糖）x3",
                                                               "宫保鸡丁x1", "鱼香茄子x1", "冻柠茶（去冰）x1"}));
    // The line with side dishes keeps them, and the records are left as they were.
    ASSERT_TRUE(lines[4]->subDishList);
    // The copy with a side dish comes out as a separate line, so its side dish is not lost in a
    // plain line of the same name.
    EXPECT_EQ(lines[4]->subDishList->size(), 1u);
    // Merging counts up copies: the first record still says 1 although its printed line says 3.
    // Printing again therefore starts from the same numbers.
    EXPECT_EQ((*order->dishList)[0]->num, 1);

    // A side line never merges, nor does a set meal with members; kinds stay apart.
    auto o = std::make_shared<MCOrderInfo>();
    // With this flag an order belongs to the unpaid part, which the calls with isPay false
    // collect.
    o->payFlag = "03";
    auto sideA = dish("加蛋", 1, 100);
    // Having the id of a main line is what makes this a side line. The two are equal in name,
    // price and id and must still print separately.
    sideA->orderDishListId = "X";
    auto sideB = dish("加蛋", 1, 100);
    sideB->orderDishListId = "X";
    auto meal1 = dish("套餐", 1, 5000);
    meal1->dishType = 1;
    meal1->setMealDishList = MCOrderDetailDishListArray{dish("汉堡", 1, 0)};
    auto meal2 = dish("套餐", 1, 5000);
    meal2->dishType = 1;
    meal2->setMealDishList = MCOrderDetailDishListArray{dish("鸡块", 1, 0)};
    // The rice lines of kind 1 merge to 1 + 2 = 3. The rice of kind 0 has the same name and price
    // but stays alone, and it comes first because kind 0 sorts first.
    o->dishList = MCOrderDetailDishListArray{dish("米饭", 1, 200, 1), dish("米饭", 1, 200, 0), sideA, sideB, meal1,
                                             meal2, dish("米饭", 2, 200, 1)};
    EXPECT_EQ(namesAndCounts(MCPrintUtil::getAllPrintInfo(o, "all", false)),
              (std::vector<std::string>{"米饭x1", "加蛋x1", "加蛋x1", "套餐x1", "套餐x1", "米饭x3"}));
}

// Merged counts past what a count holds print as "--" on the kitchen ticket
// and the bill (count and line total), never as a wrapped or clamped count.
TEST(TicketLines, MergedCountsPastWhatACountHoldsPrintDashes) {
    auto o = std::make_shared<MCOrderInfo>();
    o->payFlag = "03";
    // The sum is 4 above the largest NSInteger, so a plain addition would overflow.
    o->dishList = MCOrderDetailDishListArray{dish("米饭", std::numeric_limits<NSInteger>::max() - 1, 200, 1),
                                             dish("米饭", 5, 200, 1)};
    const auto lines = MCPrintUtil::getAllPrintInfo(o, "all", false);
    ASSERT_EQ(lines.size(), 1u);
    const std::string kitchen = MCPrintUtil::getMenuTicket(lines, false);
    EXPECT_NE(kitchen.find("--"), std::string::npos) << kitchen;
    // 922337 are the leading digits of the 64-bit limit, so finding them would reveal a clamped
    // count or a wrapped one. On the bill "-9" catches a wrapped negative number too.
    EXPECT_EQ(kitchen.find("922337"), std::string::npos) << kitchen;
    const std::string bill = MCPrintUtil::getTicketMenu(o, true);
    EXPECT_EQ(bill.find("922337"), std::string::npos) << bill;
    EXPECT_EQ(bill.find("-9"), std::string::npos) << bill;
}

TEST(TicketLines, SortingByKindKeepsTheCollectedOrderWithinAKind) {
    auto o = std::make_shared<MCOrderInfo>();
    o->payFlag = "03";
    // Kinds 0, 1 and 2 are mixed on purpose. 甲, 乙 and 丙 are apart in the input but must keep their
    // order at the front, so the sort has to be stable.
    o->dishList = MCOrderDetailDishListArray{dish("餐位费", 2, 300, 2), dish("馒头", 1, 100, 1), dish("甲", 1, 1),
                                             dish("面条", 1, 100, 1), dish("乙", 1, 1), dish("丙", 1, 1)};
    EXPECT_EQ(namesAndCounts(MCPrintUtil::getAllPrintInfo(o, "all", false)),
              (std::vector<std::string>{"甲x1", "乙x1", "丙x1", "馒头x1", "面条x1", "餐位费x2"}));
}

TEST(TicketLines, ASideLineFindsItsMainLineInTheOrderFirstThenInTheSubOrders) {
    auto order = std::make_shared<MCOrderInfo>();
    order->payFlag = "03";
    auto mainLine = dish("牛肉面", 1, 2200);
    mainLine->dishListId = "M1";
    order->dishList = MCOrderDetailDishListArray{mainLine};
    auto sub = std::make_shared<MCOrderInfo>();
    sub->payFlag = "03";
    auto twin = dish("牛肉面（二）", 1, 2200);
    twin->dishListId = "M1";
    auto laterMain = dish("炒饭", 1, 1800);
    laterMain->dishListId = "M2";
    auto side1 = dish("加面", 1, 500);
    side1->orderDishListId = "M1";
    auto side2 = dish("加蛋", 1, 200);
    side2->orderDishListId = "M2";
    auto orphan = dish("加肉", 1, 800);
    orphan->orderDishListId = "M9";
    // twin repeats the id M1 to show which record wins, M2 exists only in this sub-order, and M9
    // belongs to no line at all.
    sub->dishList = MCOrderDetailDishListArray{twin, laterMain, side1, side2, orphan};
    order->subOrderList = std::vector<std::shared_ptr<MCOrderInfo>>{sub};

    const auto lines = MCPrintUtil::getAllPrintInfo(order, "all", false);
    // The main line comes first and the five lines of the sub-order follow, so the side lines are
    // at 3, 4 and 5.
    ASSERT_EQ(lines.size(), 6u);
    // The link points to the record itself and not to a copy. It is weak, so the order must stay
    // alive while the lines are being laid out.
    EXPECT_EQ(lines[3]->parentDishList.lock(), mainLine);
    EXPECT_EQ(lines[4]->parentDishList.lock(), laterMain);
    // A side line without a main line keeps an empty link and is still in the list to be printed.
    EXPECT_EQ(lines[5]->parentDishList.lock(), nullptr);
    // The name of the main line comes on a second line, because the side line may print far from
    // it. The padding is 29 - 2 × 5 = 19 and 29 - 2 × 3 = 23 spaces.
    EXPECT_EQ(MCPrintUtil::getDishTicket(*lines[3]),
              "配菜:加面" + std::string(19, ' ') + "\r\n牛肉面" + std::string(23, ' ') + "\r\n" +
                  MCPrintUtil::cookingDishNumStrWithBlankPadding(1));
    EXPECT_EQ(MCPrintUtil::getMenu(*lines[3]), "配菜:加面\r\n牛肉面\r\n               1    5.00    5.00\r\n");
    // Side lines never get a record's parent link set.
    EXPECT_EQ(side1->parentDishList.lock(), nullptr);
}

TEST(TicketText, KitchenLinesWithSideDishesAndSetMeals) {
    auto noodles = dish("牛肉拉面", 2, 2200);
    noodles->subDishList = MCOrderDetailDishListArray{dish("卤蛋", 3, 300), dish("牛肉", 1, 800)};
    const std::string count2 = MCPrintUtil::cookingDishNumStrWithBlankPadding(2);
    // Each side dish: the main line's portions times its own count.
    EXPECT_EQ(MCPrintUtil::getDishTicket(*noodles),
              "牛肉拉面" + std::string(21, ' ') + "\r\n" + count2 + "配菜:\r\n  卤蛋" + std::string(21, ' ') +
                  "\r\n" + MCPrintUtil::cookingDishNumStrWithBlankPadding(6) + "  牛肉" + std::string(21, ' ') +
                  "\r\n" + count2 + kMCPrintThinRule + "\r\n");
    // Without side dishes: no rule after the line.
    EXPECT_EQ(MCPrintUtil::getDishTicket(*dish("锅包肉", 1, 0)),
              "锅包肉" + std::string(23, ' ') + "\r\n" + MCPrintUtil::cookingDishNumStrWithBlankPadding(1));

    const auto meal = printUtilFixture("set-meal.json")->orderInfo;
    const std::string text = MCPrintUtil::getDishTicket(*(*meal->dishList)[0]);
    EXPECT_EQ(text.rfind("包含菜品：\r\n　香辣鸡腿堡（微辣 去冰）\r\n", 0), std::string::npos);   // not at the start
    EXPECT_NE(text.find("包含菜品：\r\n　香辣鸡腿堡（微辣 去冰）\r\n"), std::string::npos);
    EXPECT_NE(text.find("　配菜:\r\n　　芝士片（双层）\r\n" + count2), std::string::npos);
    // Set meal members wrap at 13 characters. The indent and the first 12 characters of the name
    // fill that width, and 版 goes to the next line without an indent.
    EXPECT_NE(text.find("　冰柠檬红茶饮品大杯装特别\r\n版\r\n" + count2), std::string::npos);
    EXPECT_TRUE(text.ends_with(kMCPrintThinRule + "\r\n"));

    // No lines means no heading either, so a ticket does not announce an empty paid or unpaid
    // part.
    EXPECT_EQ(MCPrintUtil::getMenuTicket({}, true), "");
    EXPECT_EQ(MCPrintUtil::getMenuTicket({dish("汤", 1, 0)}, true).rfind("以下菜品已支付\r\n" + kMCPrintThinRule + "\r\n汤", 0), 0u);
}

TEST(TicketText, BillLinesShowTheirOwnNumberRows) {
    auto noodles = dish("牛肉拉面", 2, 2200);
    noodles->subDishList = MCOrderDetailDishListArray{dish("卤蛋", 3, 300)};
    // Three eggs to each of two bowls: six served and charged.
    EXPECT_EQ(MCPrintUtil::getMenu(*noodles), "牛肉拉面\r\n               2   22.00   44.00\r\n配菜:\r\n  卤蛋\r\n"
                                              "               6    3.00   18.00\r\n");
    // An amount of eight characters or more gets no fill.
    EXPECT_EQ(MCPrintUtil::getMenu(*dish("整只烤全羊", 1, 1288800)),
              "整只烤全羊\r\n               112888.0012888.00\r\n");
}

// A side dish's count is per portion of its main line: the kitchen makes, and
// the bill charges, the main line's count times the side dish's.
TEST(TicketText, SideDishCountsArePerPortionOfTheMainLine) {
    struct Case {
        NSInteger main, side, made;
        std::string billRow;
    };
    // The rows 1 × 2 and 2 × 1 must give the same count, and 2 × 2 = 4 tells a product from a sum
    // only together with 1 × 1 = 1.
    const std::vector<Case> cases = {
        {1, 2, 2, "               2    3.00    6.00\r\n"},
        {2, 1, 2, "               2    3.00    6.00\r\n"},
        {2, 2, 4, "               4    3.00   12.00\r\n"},
        {1, 1, 1, "               1    3.00    3.00\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.main) + " x " + std::to_string(c.side));
        auto noodles = dish("沙茶面", c.main, 1800);
        noodles->subDishList = MCOrderDetailDishListArray{dish("加卤蛋", c.side, 300)};
        const std::string kitchen = MCPrintUtil::getDishTicket(*noodles);
        // Name and count are searched for as one string, so the count must be on the line straight
        // after its side dish.
        EXPECT_NE(kitchen.find("  加卤蛋" + std::string(19, ' ') + "\r\n" +
                               MCPrintUtil::cookingDishNumStrWithBlankPadding(c.made)),
                  std::string::npos)
            << kitchen;
        const std::string bill = MCPrintUtil::getMenu(*noodles);
        // The bill ends with the number row of the side dish. Unlike the kitchen ticket, it has no
        // rule after the group.
        EXPECT_TRUE(bill.ends_with("配菜:\r\n  加卤蛋\r\n" + c.billRow)) << bill;
    }
}

TEST(TicketText, BillTotalsFollowThePayFunction) {
    auto order = std::make_shared<MCOrderInfo>();
    order->summaryPriceByFen = NSNumber(1880);
    const std::string head = "项目        数量    单价    总价\r\n" + kMCPrintThinRule;
    // The order has no dishes, so nothing but the table head and the totals remains. Without the
    // pay function the online payment line is left out.
    EXPECT_EQ(MCPrintUtil::getTicketMenu(order, false), head + "合计金额：￥18.80\r\n" + kMCPrintThinRule);
    // With the pay function the payment line is printed even when the order has no pay amount, as
    // 0.00.
    EXPECT_EQ(MCPrintUtil::getTicketMenu(order, true),
              head + "合计金额：￥18.80\r\n在线支付：￥0.00\r\n" + kMCPrintThinRule);
    order->payDiscount = NSNumber(1);
    order->payAmount = NSNumber(1879);
    order->refundAmount = NSNumber(0);
    // The sequence is total, discount, online payment, refund. The refund of 0 gives no line, and
    // the discount of one fen shows as a negative amount.
    EXPECT_EQ(MCPrintUtil::getTicketMenu(order, true),
              head + "合计金额：￥18.80\r\n优惠金额：￥-0.01\r\n在线支付：￥18.79\r\n" + kMCPrintThinRule);
    // Half a fen is below the limit of one, so the discount line disappears again while the refund
    // now prints.
    order->payDiscount = NSNumber(*NSDecimalNumber::fromString("0.5"));
    order->refundAmount = NSNumber(500);
    EXPECT_EQ(MCPrintUtil::getTicketMenu(order, true),
              head + "合计金额：￥18.80\r\n在线支付：￥18.79\r\n退款金额：￥-5.00\r\n" + kMCPrintThinRule);
}

// A discount or a refund is on the bill from one fen up; less is no line.
TEST(TicketText, ADiscountOrARefundOfOneFenIsOnTheBill) {
    struct Case {
        const char* fen;     // the amount, in fen
        std::string shown;   // its line's amount, "" for no line
    };
    // The limit applies to the exact amount and not to the rounded one: 0.99 would round to 0.01
    // but gives no line. 1.5 is over the limit and rounds to the even 0.02.
    const Case cases[] = {{"0", ""}, {"0.99", ""}, {"1", "0.01"}, {"1.5", "0.02"}, {"500", "5.00"}};
    const std::string head = "项目        数量    单价    总价\r\n" + kMCPrintThinRule + "合计金额：￥18.80\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const NSNumber amount(*NSDecimalNumber::fromString(c.fen));
        auto order = std::make_shared<MCOrderInfo>();
        order->summaryPriceByFen = NSNumber(1880);
        order->payAmount = NSNumber(1000);
        order->payDiscount = amount;
        const std::string discount = c.shown.empty() ? "" : "优惠金额：￥-" + c.shown + "\r\n";
        EXPECT_EQ(MCPrintUtil::getTicketMenu(order, true), head + discount + "在线支付：￥10.00\r\n" + kMCPrintThinRule);
        // Cleared so that the second ticket shows the refund alone, in its own place after the
        // online payment instead of before it.
        order->payDiscount.reset();
        order->refundAmount = amount;
        const std::string refund = c.shown.empty() ? "" : "退款金额：￥-" + c.shown + "\r\n";
        EXPECT_EQ(MCPrintUtil::getTicketMenu(order, true), head + "在线支付：￥10.00\r\n" + refund + kMCPrintThinRule);
    }
}
