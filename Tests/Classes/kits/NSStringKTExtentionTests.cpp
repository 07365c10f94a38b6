/*
 * Checks the text, JSON, URL query and combination helpers by calling each with literal input and
 * comparing the exact result, so nothing carries over from one test to the next. Validators are
 * tried with inputs just inside and just outside each rule. Converters are tried with empty,
 * missing or unusable input too, where the expected answer is an empty result rather than an
 * exception.
 */
#include "Classes/kits/KQDescartes.h"
#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/kits/NSError+KQExtension.h"
#include "Classes/kits/NSMutableString+KTExtention.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/NSURL+KTExtenstion.h"
#include "Platform/Foundation/Json.h"

#include <gtest/gtest.h>

TEST(NSStringKTExtention, Validators) {
    // Digits must come first, and a point may follow with at most two decimals. So "12." passes
    // while ".5" and "12.345" fail. Signs, blanks and full-width digits are refused.
    for (const char* yes : {"12", "12.", "12.3", "12.34", "0"}) EXPECT_TRUE(isNumber(yes)) << yes;
    for (const char* no : {"12.345", ".5", "-1", "+1", " 12", "12 ", "", "1.2.3", "１２"}) EXPECT_FALSE(isNumber(no)) << no;

    EXPECT_TRUE(isValidCode("123456"));
    for (const char* no : {"12345", "1234567", " 123456", "123456 ", "12345a", ""}) EXPECT_FALSE(isValidCode(no)) << no;
}

TEST(NSStringKTExtention, MobileNumbers) {
    const char* prefixes[] = {"134", "135", "136", "137", "138", "139", "147", "150", "151", "152", "157", "158",
                              "159", "178", "182", "183", "184", "187", "188", "130", "131", "132", "145", "155",
                              "156", "176", "185", "186", "133", "153", "177", "180", "181", "189"};
    // A three-digit prefix plus these eight digits makes the eleven characters a mobile number
    // needs.
    for (const char* p : prefixes) EXPECT_TRUE(isMobilePhoneNumber(std::string(p) + "12345678")) << p;
    // 170 is decided by its fourth digit: 1705 and 1709 pass, 1700 does not, which is why 170 is
    // absent from the prefix table.
    EXPECT_TRUE(isMobilePhoneNumber("17051234567"));
    EXPECT_TRUE(isMobilePhoneNumber("17091234567"));
    EXPECT_FALSE(isMobilePhoneNumber("17001234567"));
    EXPECT_FALSE(isMobilePhoneNumber("1381234567"));   // ten characters
    EXPECT_FALSE(isMobilePhoneNumber("15312345678 ")); // trailing blank
    EXPECT_FALSE(isMobilePhoneNumber("12012345678"));
    // The written classes "[0-2,7-9]" and friends would also take a comma.
    EXPECT_FALSE(isMobilePhoneNumber("15,12345678"));
    EXPECT_FALSE(isMobilePhoneNumber("18,12345678"));
    // The two literals join into eleven digits, so the length is right and only the prefix 154 can
    // cause the refusal.
    EXPECT_FALSE(isMobilePhoneNumber("154" "12345678"));
}

TEST(NSStringKTExtention, EmptyTextsAndEnvelope) {
    EXPECT_EQ(stringOrEmptyStr(std::nullopt), "");
    EXPECT_EQ(stringOrEmptyStr(std::string("a")), "a");
    // With a replacement given, an empty string is treated like a missing one.
    EXPECT_EQ(stringOrEmptyStr(std::string(""), "-"), "-");
    EXPECT_EQ(stringOrEmptyStr(std::nullopt, "-"), "-");
    EXPECT_EQ(stringOrEmptyStr(std::string("x"), "-"), "x");

    EXPECT_TRUE(isMCHttpSucces(std::string("00")));
    EXPECT_FALSE(isMCHttpSucces(std::string("0")));
    EXPECT_FALSE(isMCHttpSucces(std::optional<std::string>()));
    // The number 0 is not the text "00": success depends on the exact string.
    EXPECT_FALSE(isMCHttpSucces(Json(0)));
    EXPECT_TRUE(isMCHttpSucces(kt_returnCode(Json{{"returnCode", "00"}})));
    // The code keeps its JSON type, so a number stays a number. A container without the key gives
    // null.
    EXPECT_EQ(kt_returnCode(Json{{"returnCode", 111}}), 111);
    EXPECT_TRUE(kt_returnCode(Json::array()).is_null());
    EXPECT_TRUE(kt_returnCode(Json::object()).is_null());

    EXPECT_EQ(kq_codeStr(NSError("d", -1001, "")), "-1001");
    EXPECT_EQ(kq_codeStr(NSError("d", 4294967297L, "")), "1"); // 32-bit, as "%i" prints it
    EXPECT_EQ(kq_codeStr(std::shared_ptr<NSError>()), "");
}

TEST(NSStringKTExtention, HalfWidthLengthAndPinyin) {
    // Han characters take two columns and ASCII one: 2 + 2 + 1 + 1 = 6.
    EXPECT_EQ(kt_halfStringLength("宫保12"), 6u);
    EXPECT_EQ(kt_halfStringLength("a😀"), 5u); // two units of two columns each
    EXPECT_EQ(kt_halfStringLength(""), 0u);

    struct Case { const char* dish; const char* pinyin; const char* head; };
    const Case cases[] = {
        {"宫保鸡丁", "gong bao ji ding", "GBJD"},
        {"鱼香肉丝", "yu xiang rou si", "YXRS"},
        {"可乐 2 瓶", "ke le 2 ping", "KLP"},
        {"Ｈ套餐", "Ｈ tao can", "TC"}, // full-width Latin passes through and is no [A-Z]
        {"Coke 大杯", "Coke da bei", "CDB"},
        {"宫保Pizza", "gong bao Pizza", "GBP"}, // a Latin word right after Han characters
        {"绿茶330ml", "lu cha330ml", "LC"},      // digits never give initials
        {"重庆小面", "chong qing xiao mian", "CQXM"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pinYinStr(c.dish), c.pinyin) << c.dish;
        // Each syllable and each Latin word gives one capital: "gong bao Pizza" becomes GBP. In
        // "cha330ml" the letters after the digits start no new word, so only L and C remain.
        EXPECT_EQ(pinYinHeadStr(c.dish), c.head) << c.dish;
    }
}

TEST(NSStringKTExtention, JsonTexts) {
    // Keys come out sorted and without blanks, which is what lets the test compare whole strings.
    EXPECT_EQ(prettyPrintedJson(Json::parse(R"([{"dishId": "1", "count": 2, "price": 12.5}])")),
              R"([{"count":2,"dishId":"1","price":12.5}])");
    EXPECT_EQ(prettyPrintedJson(Json::object()), "{}");
    EXPECT_FALSE(prettyPrintedJson(Json("text")));
    EXPECT_FALSE(prettyPrintedJson(Json(5)));
    // Binary values, NaN and invalid UTF-8 have no JSON text, so one such element makes the whole
    // result empty.
    EXPECT_FALSE(prettyPrintedJson(Json::array({Json::binary({1, 2})})));
    EXPECT_FALSE(prettyPrintedJson(Json::array({std::nan("")})));
    EXPECT_FALSE(prettyPrintedJson(Json::array({std::string("\xff")})));
    EXPECT_EQ(prettyPrintedJson(Bytes{'a', 'b'}), "ab");
    EXPECT_FALSE(prettyPrintedJson(Bytes{0xff}));

    EXPECT_EQ(JSONValue(R"({"a":1})"), Json({{"a", 1}}));
    EXPECT_FALSE(JSONValue("{"));
    EXPECT_FALSE(JSONValue("12")); // only dictionaries and arrays
    EXPECT_FALSE(JSONValue(""));

    const std::string a = getUUID(), b = getUUID();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST(NSMutableStringKTExtention, BuildingTexts) {
    std::string s;
    appendSpaceIfHasLength(s);
    EXPECT_EQ(s, "");
    appendPrefixSpaceString(s, "a");
    appendPrefixSpaceString(s, "");
    appendPrefixSpaceString(s, "b");
    EXPECT_EQ(s, "a b");
    appendSpace(s, 3);
    // A negative count adds nothing, and the call without a count adds one blank: 3 + 0 + 1 = 4
    // after "a b".
    appendSpace(s, -2);
    appendSpace(s);
    EXPECT_EQ(s, "a b    ");
    std::string list;
    for (const char* part : {"x", "", "y", "z"}) appendString(list, part, "、");
    EXPECT_EQ(list, "x、y、z");
}

TEST(NSURLKTExtenstion, QueryParameters) {
    std::string error;
    // Pieces without exactly one '=' are dropped while the others are still read. The later entId
    // replaces the earlier one, and percent escapes stay encoded.
    auto p = urlQueryParamWithStr("entId=1&bad&deskNum=%E5%A4%A7&entId=2&a=b=c", &error);
    EXPECT_EQ(p, (KTQueryParams{{"entId", "2"}, {"deskNum", "%E5%A4%A7"}}));
    EXPECT_EQ(error, "kay-value parse error! it has no '=' char");
    EXPECT_NO_THROW(urlQueryParamWithStr("bad", nullptr));

    std::string none;
    EXPECT_TRUE(urlQueryParamWithErrorMsg("http://x.cn/desk", &none).empty());
    EXPECT_EQ(none, "");
    EXPECT_EQ(urlQueryParamWithErrorMsg("http://x.cn/d?entId=7&deskNum=3#top"),
              (KTQueryParams{{"entId", "7"}, {"deskNum", "3"}}));
}

TEST(KQDescartes, SkipsEmptyGroups) {
    std::vector<std::vector<int>> data{{1, 2}, {}, {3, 4, 5}};
    std::vector<std::vector<int>> result;
    KQDescartes::recursive(data, result, 0, {});
    // 2 x 3 = 6 combinations, the empty group being passed over. The last group varies fastest, so
    // index 3 is the first one that starts with 2.
    ASSERT_EQ(result.size(), 6u);
    EXPECT_EQ(result.front(), (std::vector<int>{1, 3}));
    EXPECT_EQ(result[3], (std::vector<int>{2, 3}));
    EXPECT_EQ(result.back(), (std::vector<int>{2, 5}));

    std::vector<std::vector<int>> onlyEmpty{{}, {}}, r2;
    KQDescartes::recursive(onlyEmpty, r2, 0, {});
    // Groups that are all empty still give one empty combination, whereas no groups at all give
    // none.
    EXPECT_EQ(r2, (std::vector<std::vector<int>>{{}}));
    std::vector<std::vector<int>> nothing, r3;
    KQDescartes::recursive(nothing, r3, 0, {});
    EXPECT_TRUE(r3.empty());
}
