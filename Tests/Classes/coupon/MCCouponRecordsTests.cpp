// The coupon records: the query answer and its coupons, the code tables, the
// verification records, the summary rows with their derived texts, the order
// coupon lines and the request records' forms and paging.

#include "Classes/coupon/CheckCouponParam.h"
#include "Classes/coupon/GetVertifyCouponRecordParam.h"
#include "Classes/coupon/MCAllCouponsFromQuery.h"
#include "Classes/coupon/MCOrderCouponItem.h"
#include "Classes/coupon/MCSendCouponRecordInfoSumaryDetail.h"
#include "Classes/coupon/MCVertifyCouponInfo.h"
#include "Classes/coupon/SendCouponParam.h"

#include <gtest/gtest.h>

namespace {

// Flattens a list to its end times in order, so one comparison checks content and length together.
// A missing list and an empty one both give an empty vector, while a coupon without an end time
// stays nullopt, distinct from an empty text.
std::vector<std::optional<std::string>> endTimes(const MCAllCouponsFromQuery::Coupons& list) {
    std::vector<std::optional<std::string>> out;
    if (list)
        for (const auto& c : *list) out.push_back(c->endTime);
    return out;
}

// ---- the query answer ------------------------------------------------------------

TEST(MCAllCouponsFromQuery, MapsListsRenamedKeysAndTheDesk) {
    // The input mixes good and bad shapes on purpose: numbers and texts for the same kind of
    // value, list entries that are no objects, an object where a list belongs, and sent counts
    // that disagree with the lists beside them.
    const Json data = Json::parse(R"({
        "deskResourceId": "R9", "deskNo": "A3", "deskType": "2",
        "couponInfo": [{"id": "C1", "couponsValue": "8801", "useStatus": "1", "count": 3, "isGray": "1"},
                       "not a coupon", null],
        "usableCoupons": [{"id": "U1"}, {"id": "U2"}],
        "unusableCoupons": {"id": "not a list"},
        "usableCount": 5, "unusableCount": "7", "usedCount": 1,
        "deskInfo": {"deskNo": "B2", "deskType": "1"},
        "unknownKey": "x"})");
    auto q = MCAllCouponsFromQuery::kt_instanceWithDictionary(data);
    EXPECT_EQ(q->deskResourceId, "R9");
    EXPECT_EQ(q->deskName, "A3");
    EXPECT_EQ(q->deskType, "2");
    ASSERT_TRUE(q->singleCoupons);
    ASSERT_EQ(q->singleCoupons->size(), 1u); // entries that are no objects are left out
    EXPECT_EQ((*q->singleCoupons)[0]->id, "C1");
    // Values are turned into the field's own type in both directions: the number 3 is read as the
    // text "3" here, and the text "1" as the number 1 for isGray below.
    EXPECT_EQ((*q->singleCoupons)[0]->count, "3");
    EXPECT_EQ((*q->singleCoupons)[0]->isGray, 1);
    ASSERT_TRUE(q->usableCoupons);
    EXPECT_EQ(q->usableCoupons->size(), 2u);
    // An object under a list's key gives no list at all, the same result as the usedCoupons key,
    // which this answer leaves out.
    EXPECT_FALSE(q->unusableCoupons);
    EXPECT_FALSE(q->usedCoupons);
    // The nested desk keeps its own values: "B2" here stands beside the "A3" read from the top
    // level, and neither overwrites the other.
    EXPECT_EQ(q->deskInfo.value("deskNo", ""), "B2");
    EXPECT_EQ(q->deskInfo.value("deskType", ""), "1");
    // As sent until the query sets them.
    EXPECT_EQ(q->usableCount, 5);
    EXPECT_EQ(q->unusableCount, 7);

    // From here the sent counts give way to the list sizes: 5 becomes 2 for the two usable
    // entries, while 7 and 1 become 0 because those two lists are missing.
    q->applyEndTimeDefaultsAndCounts();
    EXPECT_EQ(q->usableCount, 2);
    EXPECT_EQ(q->unusableCount, 0);
    EXPECT_EQ(q->usedCount, 0);

    // Nothing at all: an empty record with zero counts.
    auto empty = MCAllCouponsFromQuery::kt_instanceWithDictionary(Json());
    // A null Json still has to yield a record, as the pointer is dereferenced without a check, and
    // the counting has to cope with all lists missing.
    empty->applyEndTimeDefaultsAndCounts();
    EXPECT_FALSE(empty->singleCoupons);
    EXPECT_EQ(empty->usableCount + empty->unusableCount + empty->usedCount, 0);
}

TEST(MCAllCouponsFromQuery, EndTimeDefaultGoesToEveryListEntryButOnlyTheFirstSingleCoupon) {
    // The usable list holds the three forms an end time can come in: no key, a real text and an
    // explicit null. The used list adds the empty text.
    const Json data = Json::parse(R"({
        "couponInfo": [{"id": "S1"}, {"id": "S2"}],
        "usableCoupons": [{"id": "U1"}, {"id": "U2", "endTime": "2026-12-31 23:59:59"}, {"id": "U3", "endTime": null}],
        "unusableCoupons": [{"id": "N1"}],
        "usedCoupons": [{"id": "D1", "endTime": ""}, {"id": "D2"}]})");
    auto q = MCAllCouponsFromQuery::kt_instanceWithDictionary(data);
    q->applyEndTimeDefaultsAndCounts();
    // Held as a std::string so that the comparison at the end of this test orders the texts by
    // their characters.
    const std::string d = kMCCouponDefaultEndTime;
    using V = std::vector<std::optional<std::string>>;
    // U1 has no end time and U3 a null one, and both get the default; U2 keeps the time it was
    // sent with.
    EXPECT_EQ(endTimes(q->usableCoupons), (V{d, "2026-12-31 23:59:59", d}));
    EXPECT_EQ(endTimes(q->unusableCoupons), (V{d}));
    EXPECT_EQ(endTimes(q->usedCoupons), (V{"", d})); // an empty text is a sent value
    // Two single coupons lack an end time, but only S1 is filled; S2 stays nullopt, so readers of
    // later entries must still handle a missing value.
    EXPECT_EQ(endTimes(q->singleCoupons), (V{d, std::nullopt}));
    EXPECT_EQ(q->usedCount, 2);
    // The default sorts after every real end.
    EXPECT_LT(std::string("2049-12-31 23:59:59"), d);
}

// ---- the code tables -------------------------------------------------------------

TEST(MCCouponQueryResultBean, PrizeNamesByLevel) {
    // The level is matched as a whole text, so "10" and " 1" find no name although each contains a
    // valid digit. Anything outside "0" to "9", a missing level included, gives an empty text and
    // not an error.
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {"0", "特等奖"}, {"1", "一等奖"}, {"2", "二等奖"}, {"3", "三等奖"}, {"4", "四等奖"},
        {"5", "五等奖"}, {"6", "六等奖"}, {"7", "七等奖"}, {"8", "八等奖"}, {"9", "九等奖"},
        {"10", ""},      {"", ""},       {"-1", ""},     {"a", ""},      {" 1", ""},      {std::nullopt, ""},
    };
    for (const auto& [level, name] : cases) EXPECT_EQ(MCCouponPrizeName(level), name) << level.value_or("<nil>");
}

TEST(MCCouponQueryResultBean, KindTextsByCouponType) {
    struct Case {
        Json coupon;
        MCCouponTypeTexts texts;
    };
    // An empty couponType and a missing one differ: with the same detail "D" and title, the empty
    // one shows the title and the missing one shows the detail, as the unlisted type "7" does. For
    // type "4" the line break after the title stays even when the prize level has no name.
    const std::vector<Case> cases = {
        {{{"couponType", "1"}, {"couponDetail", "10"}, {"title", "T"}}, {"￥10元", "代金券"}},
        {{{"couponType", "2"}, {"couponDetail", "8.5"}, {"title", "T"}}, {"8.5折", "折扣券"}},
        {{{"couponType", "3"}, {"couponDetail", "可乐一瓶"}, {"title", "T"}}, {"可乐一瓶", "实物券"}},
        {{{"couponType", "4"}, {"prizeLevel", "1"}, {"title", "幸运抽奖"}}, {"幸运抽奖\n一等奖", "抽奖券"}},
        {{{"couponType", "4"}, {"prizeLevel", "10"}, {"title", "幸运抽奖"}}, {"幸运抽奖\n", "抽奖券"}},
        {{{"couponType", "4"}, {"title", "幸运抽奖"}}, {"幸运抽奖\n", "抽奖券"}},
        {{{"couponType", ""}, {"couponDetail", "D"}, {"title", "神秘优惠"}}, {"神秘优惠", "优惠券"}},
        {{{"couponDetail", "D"}, {"title", "神秘优惠"}}, {"D", "优惠券"}},
        {{{"couponType", "7"}, {"couponDetail", "D"}, {"title", "T"}}, {"D", "优惠券"}},
        {{{"couponType", 1}, {"couponDetail", 20}}, {"￥20元", "代金券"}}, // numbers read as their text
    };
    for (const auto& c : cases) {
        auto bean = MCCouponQueryResultBean::kt_instanceWithDictionary(c.coupon);
        const auto texts = MCCouponTypeAndContent(*bean);
        EXPECT_EQ(texts.value, c.texts.value) << c.coupon.dump();
        EXPECT_EQ(texts.kind, c.texts.kind) << c.coupon.dump();
    }
}

TEST(MCCouponQueryResultBean, CodesAreComparedAsTexts) {
    struct Case {
        const char* key;
        std::vector<std::pair<Json, bool>> values; // value (null: missing) and the answer
        // A pointer to the predicate under test, which lets one loop run them all. Each row
        // therefore has to pair its key with the predicate that reads it.
        bool (MCCouponQueryResultBean::*test)() const;
    };
    const std::vector<Case> cases = {
        {"useStatus", {{"1", true}, {"2", false}, {"3", false}, {"6", false}, {"01", false}, {nullptr, false}},
         &MCCouponQueryResultBean::isUsableNow},
        {"verifyType", {{"2", true}, {"1", false}, {"", false}, {nullptr, false}},
         &MCCouponQueryResultBean::isNetCoupon},
        {"useLimit", {{"0", true}, {"1", false}, {"", false}, {nullptr, false}},
         &MCCouponQueryResultBean::isCombinable},
        {"isMyOwn", {{"1", true}, {"0", false}, {nullptr, false}}, &MCCouponQueryResultBean::isMyOwnCoupon},
        {"actKeyType", {{"2", true}, {"1", false}, {nullptr, false}}, &MCCouponQueryResultBean::isAlikeByDetail},
        {"couponType", {{"4", true}, {"1", false}, {nullptr, false}}, &MCCouponQueryResultBean::isLottery},
    };
    for (const auto& c : cases) {
        for (const auto& [value, expected] : c.values) {
            Json coupon = Json::object();
            // A null in the table means the key is left out of the coupon, so these rows check a
            // missing code and not a JSON null.
            if (!value.is_null()) coupon[c.key] = value;
            auto bean = MCCouponQueryResultBean::kt_instanceWithDictionary(coupon);
            // The inner parentheses are required, because a call binds tighter than the member
            // pointer operator.
            EXPECT_EQ(((*bean).*c.test)(), expected) << c.key << " = " << value.dump();
        }
    }
    // A number sent for a code reads as its text.
    EXPECT_TRUE(MCCouponQueryResultBean::kt_instanceWithDictionary({{"useStatus", 1}})->isUsableNow());
}

// ---- verification records -------------------------------------------------------------

TEST(MCVertifyCouponInfo, MapsCouponLinesAndPhones) {
    const Json data = Json::parse(R"([
        {"phone": "13900000100", "useTime": "2026-12-14 19:00:00", "deskNo": "A1", "couponCount": 3,
         "sameDaycouponCount": "9",
         "couponDesc": [{"title": "10元代金券", "count": "2", "couponType": "1"}, {"title": "折扣", "count": 1}],
         "phoneList": ["13900000100", 13911110000, {"x": 1}]},
        {"phone": "13900000101", "couponDesc": "none", "phoneList": "none"},
        7])");
    auto records = MCVertifyCouponInfo::kt_instanceArrayWithArray(data);
    ASSERT_TRUE(records);
    // The bare 7 at the end of the array is no object and is dropped, so three entries give two
    // records.
    ASSERT_EQ(records->size(), 2u);
    const auto& a = *(*records)[0];
    EXPECT_EQ(a.useTime, "2026-12-14 19:00:00");
    EXPECT_EQ(a.deskNo, "A1");
    EXPECT_EQ(a.couponCount, "3");
    EXPECT_EQ(a.sameDaycouponCount, "9");
    ASSERT_TRUE(a.couponDesc);
    ASSERT_EQ(a.couponDesc->size(), 2u);
    EXPECT_EQ((*a.couponDesc)[0]->title, "10元代金券");
    EXPECT_EQ((*a.couponDesc)[0]->couponType, "1");
    EXPECT_EQ((*a.couponDesc)[1]->count, "1");
    EXPECT_FALSE((*a.couponDesc)[1]->couponType);
    // The number 13911110000 comes out as text with all its digits, though it is too large for 32
    // bits, and the object entry is skipped without losing the rest of the list.
    EXPECT_EQ(a.phoneList, (std::vector<std::string>{"13900000100", "13911110000"}));
    const auto& b = *(*records)[1];
    EXPECT_FALSE(b.deskNo);
    // A text in place of a list leaves the field unset, for the coupon lines as for the phones,
    // while the record itself is kept.
    EXPECT_FALSE(b.couponDesc);
    EXPECT_FALSE(b.phoneList);
    // An object instead of an array yields no result at all, which callers can tell from an empty
    // array of records.
    EXPECT_FALSE(MCVertifyCouponInfo::kt_instanceArrayWithArray(Json::object()));
}

// ---- summary rows --------------------------------------------------------------------

TEST(MCSendCouponRecordInfoSumaryDetail, CouponLineText) {
    // Each line becomes title, "x" and count, joined by commas without a blank. A missing title
    // leaves its place empty and a missing count reads as 0, hence "x1,Bx0".
    const std::vector<std::pair<Json, std::optional<std::string>>> cases = {
        {Json::parse(R"([{"title": "A", "count": 2}, {"title": "B", "count": 1}])"), "Ax2,Bx1"},
        {Json::parse(R"([{"title": "满100减10", "count": "3"}])"), "满100减10x3"},
        {Json::parse(R"([{"count": 1}, {"title": "B"}])"), "x1,Bx0"},
        {Json::array(), ""},
        {Json("no list"), ""},
    };
    for (const auto& [lines, text] : cases) {
        // The key is present in every row, so even a value that is no list has to derive an empty
        // text and not leave the text unset.
        auto row = MCSendCouponRecordInfoSumaryDetail::kt_instanceWithDictionary({{"couponDesc", lines}});
        EXPECT_EQ(row->fCouponDesc(), text) << lines.dump();
    }
    // Without the key nothing is derived; a direct set derives.
    auto row = MCSendCouponRecordInfoSumaryDetail::kt_instanceWithDictionary({{"phone", "1"}});
    EXPECT_FALSE(row->fCouponDesc());
    // Setting no list still counts as a set: the text goes from unset to empty.
    row->setCouponDesc(std::nullopt);
    EXPECT_EQ(row->fCouponDesc(), "");
    auto line = std::make_shared<MCSummaryDetailCouponDesc>();
    line->title = "C";
    line->count = 4;
    // The line is filled before it is handed over, since the set is what derives the text.
    row->setCouponDesc(std::vector{line});
    EXPECT_EQ(row->fCouponDesc(), "Cx4");
}

TEST(MCSendCouponRecordInfoSumaryDetail, SendDateAndTimeComeFromADateAndATime) {
    struct Case {
        std::string sendTime;
        std::optional<std::string> date, time; // nullopt: kept as it was
    };
    // The text must split at a single blank into two parts. The date loses what precedes its first
    // "-", and the time loses its last ":" part: "2016-05-03" gives "05-03" and "12:34:56" gives
    // "12:34". The same cuts turn "05-03 12:34" into "03" and "12".
    const std::vector<Case> cases = {
        {"2016-05-03 12:34:56", "05-03", "12:34"},
        {"2016-05-03T12:34:56", std::nullopt, std::nullopt}, // no blank
        {"2016-05-03 12:34:56 x", std::nullopt, std::nullopt}, // two blanks
        {"", std::nullopt, std::nullopt},
        {"20160503 1234", "20160503", "1234"}, // no "-", no ":": the parts whole
        {"05-03 12:34", "03", "12"},
    };
    for (const auto& c : cases) {
        auto row = std::make_shared<MCSendCouponRecordInfoSumaryDetail>();
        // A valid time goes in first, so the row already holds "01-02" and "03:04". A later text
        // that cannot be split then shows that the old parts survive.
        row->setSendTime("2000-01-02 03:04:05");
        row->setSendTime(c.sendTime);
        // The raw text is replaced even when no parts can be taken from it, so it can disagree
        // with the derived date and time.
        EXPECT_EQ(row->sendTime(), c.sendTime);
        EXPECT_EQ(row->fSendDate(), c.date.value_or("01-02")) << c.sendTime;
        EXPECT_EQ(row->fSendTime(), c.time.value_or("03:04")) << c.sendTime;

        // A freshly mapped row has no earlier parts to keep, so here a text that cannot be split
        // leaves both unset.
        auto mapped = MCSendCouponRecordInfoSumaryDetail::kt_instanceWithDictionary({{"sendTime", c.sendTime}});
        EXPECT_EQ(mapped->fSendDate(), c.date) << c.sendTime;
        EXPECT_EQ(mapped->fSendTime(), c.time) << c.sendTime;
    }
}

TEST(MCSendCouponRecordInfoSumaryDetail, CountAndCouponCountAreOneValue) {
    const std::vector<std::pair<Json, NSInteger>> cases = {
        {{{"count", 5}}, 5},
        {{{"couponCount", 4}}, 4},
        {{{"count", 5}, {"couponCount", 4}}, 4}, // "couponCount" is set last
        {Json::object(), 0},
    };
    for (const auto& [reply, value] : cases) {
        auto row = MCSendCouponRecordInfoSumaryDetail::kt_instanceWithDictionary(reply);
        EXPECT_EQ(row->couponCount, value) << reply.dump();
        // Both names are read after each mapping, so a second copy of the value that fell out of
        // step would show.
        EXPECT_EQ(row->count(), value) << reply.dump();
    }
    auto row = MCSendCouponRecordInfoSumaryDetail::kt_instanceWithDictionary(
        Json::parse(R"({"phone": "139", "consumeAmount": 88.5, "title": "返券", "sendTime": "2026-12-14 09:30:00"})"));
    EXPECT_EQ(row->phone, "139");
    EXPECT_EQ(row->title, "返券");
    ASSERT_TRUE(row->consumeAmount);
    // The amount keeps its JSON form: 88.5 comes back as a number, not as a text.
    EXPECT_EQ(row->consumeAmount->toJson(), Json(88.5));
    // Written through one name and read through both, which shows they share one value outside the
    // mapping too.
    row->setCount(7);
    EXPECT_EQ(row->couponCount, 7);
    EXPECT_EQ(row->count(), 7);
}

// ---- order coupon lines ---------------------------------------------------------------

TEST(MCOrderCouponItem, MapsTheLineWithNoCountAsZero) {
    auto lines = MCOrderCouponItem::kt_instanceArrayWithArray(Json::parse(
        R"([{"content": "10元代金券", "num": 2, "privilegeType": "1"}, {"content": "会员价", "privilegeType": 3}])"));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0]->num, 2);
    // The second line was sent without "num"; it reads as 0 and the line stays in the list.
    EXPECT_EQ((*lines)[1]->num, 0);
    EXPECT_EQ((*lines)[1]->privilegeType, "3");
}

// ---- request records ------------------------------------------------------------------

TEST(CouponRequestRecords, FormsLeaveUnsetFieldsOut) {
    CheckCouponParam noDesk;
    noDesk.data = R"({"actkeys":[]})";
    EXPECT_EQ(kt_dictionary(noDesk), (Json{{"data", R"({"actkeys":[]})"}}));
    // Copied from the first record, so the data text carries over and only the desk fields differ.
    CheckCouponParam desk = noDesk;
    desk.deskType = "2";
    // An empty desk number is a set value and is sent as such; only a field never set is left out
    // of the form.
    desk.deskNo = "";
    EXPECT_EQ(kt_dictionary(desk), (Json{{"data", R"({"actkeys":[]})"}, {"deskType", "2"}, {"deskNo", ""}}));

    // The defaults alone make a complete first page request, and both numbers travel as texts.
    EXPECT_EQ(kt_dictionary(GetVertifyCouponRecordParam{}), (Json{{"startIndex", "0"}, {"pageSize", "20"}}));
    SendCouponParam send;
    send.params = "{\"data\":[]}";
    // The JSON inside params is passed on as one text and is not unpacked into the form.
    EXPECT_EQ(kt_dictionary(send), (Json{{"params", "{\"data\":[]}"}}));
}

TEST(GetVertifyCouponRecordParam, PagesByTwentyNeverBelowZero) {
    struct Case {
        std::optional<std::string> start;
        void (GetVertifyCouponRecordParam::*step)();
        std::string expected;
    };
    // A start that is missing or no number counts as 0, so the next page is "20". Going back from
    // "10" would give -10 and stops at "0", while a start already at "-20" is expected back
    // unchanged.
    const std::vector<Case> cases = {
        {"0", &GetVertifyCouponRecordParam::nextPage, "20"},
        {"40", &GetVertifyCouponRecordParam::nextPage, "60"},
        {"abc", &GetVertifyCouponRecordParam::nextPage, "20"},
        {std::nullopt, &GetVertifyCouponRecordParam::nextPage, "20"},
        {"0", &GetVertifyCouponRecordParam::previousPage, "0"},
        {"20", &GetVertifyCouponRecordParam::previousPage, "0"},
        {"60", &GetVertifyCouponRecordParam::previousPage, "40"},
        {"10", &GetVertifyCouponRecordParam::previousPage, "0"},
        {"-20", &GetVertifyCouponRecordParam::previousPage, "-20"},
        {"60", &GetVertifyCouponRecordParam::resetPageIndex, "0"},
    };
    for (const auto& c : cases) {
        GetVertifyCouponRecordParam p;
        // Replaces the default start, also with nullopt, so the missing start is really tested.
        p.startIndex = c.start;
        (p.*c.step)();
        EXPECT_EQ(p.startIndex, c.expected) << c.start.value_or("<nil>");
        // Paging moves only the start; the page size has to stay as it was after every step.
        EXPECT_EQ(p.pageSize, "20");
    }
}

} // namespace
