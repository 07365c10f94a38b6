// Today's summary for staff against the store simulator: the index with its
// figures and the order total, the five lists (titles, rows, the demo day,
// empty lists, failures), the verification row layout and the verification
// detail.

#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCSimpleTableViewHeaderFooterView.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KTSettingCell.h"
#include "Classes/kits/KTSettingLabelItem.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Classes/report/MCEmployeeReportIndexVC.h"
#include "Classes/report/MCTodayCouponSendCell.h"
#include "Classes/report/MCTodayOrderCell.h"
#include "Classes/report/MCTodayReturnCheckCell.h"
#include "Classes/report/MCTodayReturnSendCell.h"
#include "Classes/report/MCTodaySummaryCheckDetailVC.h"
#include "Classes/report/MCTodaySummaryCouponCheckVC.h"
#include "Classes/report/MCTodaySummaryCouponSendVC.h"
#include "Classes/report/MCTodaySummaryOrderVC.h"
#include "Classes/report/MCTodaySummaryReturnCheckVC.h"
#include "Classes/report/MCTodaySummaryReturnSendVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/report/ScreenWindowFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

namespace {

// Drives the staff summary screens in a test window: prepared replies go in through the simulator,
// and label texts, segues, header titles and rows are compared. The index asks for the day's sums
// and has five controls tagged 0 to 4, which open the lists; a list keeps its rows in dataSource
// and its header text in groupTitle. open() makes a screen from the storyboard, pushes it and
// waits for its first load, so an override has to be in place before it. A few tests need no
// screen and check the amount text, the cells' labels and the row layout directly.
constexpr const char* kSumPath = "/web/catering/getTodaySum.action";
constexpr const char* kDetailPath = "/web/catering/getTodaySummaryDetail.action";

// The five counts come in the order of the index controls' tags 0 to 4, which
// EachFigureOpensItsListByItsOwnCount relies on when it fills them from an array. A null fen
// leaves the amount's key out of the reply altogether.
Json summary(int returnSend, int returnVerify, int couponSend, int couponVerify, int orders, const Json& fen) {
    Json order = {{"orderCount", orders}};
    if (!fen.is_null()) order["totalExpanseByFen"] = fen;
    return {{"returnCode", "00"},
            {"returnCouponDetail", {{"sendNum", returnSend}, {"verifyNum", returnVerify}}},
            {"couponDetail", {{"sendNum", couponSend}, {"verifyNum", couponVerify}}},
            {"orderDetail", order}};
}

// Puts the rows under the key of one kind of list inside "data". The key has to fit the screen
// that is opened, since each list has its own.
Json detail(const char* key, const Json& list) { return {{"returnCode", "00"}, {"data", {{key, list}}}}; }

// Builds one verification record with defaults: a phone, a time and one coupon, but no desk
// number. Fields passed in replace whole top-level values, so a given couponDesc takes the place
// of the default array and is not added to it.
Json verification(const Json& fields) {
    Json r = {{"phone", "13900001111"}, {"useTime", "2016-05-12 12:30:45"}, {"couponCount", 1},
              {"phoneList", Json::array({"13900001111"})},
              {"couponDesc", Json::array({{{"title", "8.8折券"}, {"count", 1}, {"couponType", 2}}})}};
    // A plain {} arrives here as null and not as an object, and update() accepts objects only.
    // Such a call gets the defaults unchanged.
    if (fields.is_object()) r.update(fields);
    return r;
}

class TodaySummaryTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCAppDelegate::registerStoryboards();
        // The storyboard's request record and the HUD log are static and outlive a test, so they
        // are emptied before a test reads them. The storyboards stay registered after the reset,
        // as the resets in the middle of later tests show.
        UIStoryboard::resetForTesting();
        ProgressHud::resetLogForTesting();
        ASSERT_TRUE(signInOneStoreBoss());
    }
    // Time runs first, so that a transition or a refresh can get as far as sending its request;
    // draining the network first might find nothing to wait for. The last second lets whatever the
    // reply started come to its end.
    void settle() {
        testenv::advance(0.5);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1.0);
    }
    // The screen pushed on a navigation controller in a window, its loading done.
    template <class VC>
    std::shared_ptr<VC> open(const char* identifier = nullptr) {
        // Without an identifier this is the storyboard's initial screen, the index. The lists are
        // opened by identifier and can be cast to their common base, so one loop can handle all
        // five.
        auto sb = UIStoryboard::storyboardWithName("EmployeeReport");
        auto vc = std::dynamic_pointer_cast<VC>(identifier ? sb->instantiateViewControllerWithIdentifier(identifier)
                                                           : sb->instantiateInitialViewController());
        // ASSERT_TRUE cannot be used in a function that returns a value, hence the EXPECT and the
        // null return. Callers have to check the result.
        EXPECT_TRUE(vc);
        if (!vc) return nullptr;
        pushInNewWindow(vc);
        settle();
        return vc;
    }
    static std::string title(MCTodaySummaryListVC& vc) { return vc.groupTitle; }
    // Asks the screen itself for the cell, so the row need not be in sight. tableView is a weak
    // pointer that is dereferenced at once, so the screen must have loaded its view and still hold
    // it.
    static std::shared_ptr<UITableViewCell> cellAt(MCTodaySummaryListVC& vc, NSInteger row) {
        return vc.cellForRowAtIndexPath(*vc.tableView.lock(), NSIndexPath::indexPathForRow(row, 0));
    }
    static double headerHeight(MCTodaySummaryListVC& vc) {
        // -1 stands for "no height given", so that it cannot be taken for the 0 of an empty list.
        return vc.heightForHeaderInSection(*vc.tableView.lock(), 0).value_or(-1);
    }
};

// ---- the index ---------------------------------------------------------------------------

TEST(TodaySummaryIndexAmount, BigYuanSmallFen) {
    struct Case {
        std::optional<NSDecimalNumber> fen;
        std::string whole, fraction;
    };
    // The decimal point belongs to the whole part: 1234 fen give "12." and "34". Fen below 10 are
    // padded, so 5 gives "0." and "05", and a missing amount reads as zero.
    const std::vector<Case> cases = {
        {NSDecimalNumber(1234), "12.", "34"},
        {std::nullopt, "0.", "00"},
        {NSDecimalNumber(5), "0.", "05"},
        {NSDecimalNumber(123456789012345), "1234567890123.", "45"},  // past a double's exact fen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.whole + c.fraction);
        auto text = MCEmployeeReportIndexVC::orderAmountText(c.fen);
        EXPECT_EQ(text->string(), c.whole + c.fraction);
        const auto big = text->attributesAtIndex(0);
        // Attributed strings are indexed in UTF-16 units, so the length of the whole part is the
        // index of the first fraction digit: 3 for "12.".
        const auto small = text->attributesAtIndex(utf16Length(c.whole));
        EXPECT_EQ(big.font->pointSize(), 25);
        EXPECT_EQ(small.font->pointSize(), 14);
        EXPECT_TRUE(big.font->isBold() && small.font->isBold());
        EXPECT_TRUE(big.foregroundColor->isEqual(*UIColor::whiteColor()));
        NSRange run{};
        // run receives the stretch over which the attributes of index 0 stay the same. Its length
        // must equal that of the whole part, so the font changes right after the point and not
        // before it.
        text->attributesAtIndex(0, &run);
        EXPECT_EQ(run.length, utf16Length(c.whole)) << "the point belongs to the big part";
    }
}

TEST_F(TodaySummaryTest, IndexShowsTheFiguresAndOpensOnlyListsWithSomething) {
    // Order count 0 goes with an amount of 1234 fen on purpose: the amount is shown as 12.34, yet
    // the order list must stay closed because only the count decides.
    sim->overridePath(kSumPath, {{"json", summary(3, 0, 5, 2, 0, 1234)}});
    auto vc = open<MCEmployeeReportIndexVC>();
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->title(), "今日汇总");
    EXPECT_EQ(MC_REQUIRE(uitest::firstHud())->text, "正在获取汇总数据，请稍候...");
    auto text = [](const std::weak_ptr<UILabel>& l) { return l.lock()->text().value_or(""); };
    EXPECT_EQ(text(vc->returnCoupouSendLabel), "3");
    EXPECT_EQ(text(vc->returnCouponCheckLabel), "0");
    EXPECT_EQ(text(vc->checkCouponSendLabel), "5");
    EXPECT_EQ(text(vc->checkCouponCheckLabel), "2");
    EXPECT_EQ(text(vc->orderCountLabel), "0");
    EXPECT_EQ(text(vc->orderAmountLabel), "12.34");

    struct Case {
        NSInteger tag;
        const char* segue;  // nullptr: nothing opens
        const char* list;
    };
    // With the counts 3, 0, 5, 2 and 0, tags 1 and 4 have nothing to show, so a tap there must ask
    // the storyboard for nothing.
    const std::vector<Case> cases = {
        {0, "toReturnSendList", "返券"}, {1, nullptr, nullptr}, {2, "toCouponSendList", "发券"},
        {3, "toCouponCheckList", "验券"}, {4, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Empties the record of requests in each round, so the checks below see what this one tap
        // asked for.
        UIStoryboard::resetForTesting();
        UIButton* control = vc->control(c.tag);
        ASSERT_TRUE(control);
        uitest::tap(*control);
        settle();
        // Holds whether or not a list opened. A control left disabled after a tap could not be
        // used again once the user comes back to the index.
        EXPECT_TRUE(control->isEnabled());
        if (!c.segue) {
            EXPECT_EQ(nav->topViewController(), vc);
            EXPECT_TRUE(UIStoryboard::requests().empty());
            continue;
        }
        ASSERT_EQ(UIStoryboard::requests().size(), 1u);
        EXPECT_EQ(UIStoryboard::requests()[0].segue, c.segue);
        auto list = std::dynamic_pointer_cast<MCTodaySummaryListVC>(nav->topViewController());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), c.list);
        // The index has to be on top again before the next round taps one of its controls.
        nav->popViewControllerAnimated(false);
        settle();
    }
}

// Each figure opens its list by its own count: with only that count 0 its
// list stays closed, and with only that count above 0 its list alone opens.
TEST_F(TodaySummaryTest, EachFigureOpensItsListByItsOwnCount) {
    // Indexed by the control's tag, in the same order as the counts handed to summary().
    const char* segues[] = {"toReturnSendList", "toReturnCheckList", "toCouponSendList", "toCouponCheckList",
                            "toOrderList"};
    for (const bool onlyThisOne : {false, true}) {
        for (int tag = 0; tag < 5; ++tag) {
            SCOPED_TRACE(std::string(onlyThisOne ? "only this count above 0, tag " : "only this count 0, tag ") +
                         std::to_string(tag));
            int c[5];
            // Gives 4 where (i == tag) equals onlyThisOne, else 0. For tag 2 the first round has
            // 4, 4, 0, 4, 4 and the second 0, 0, 4, 0, 0. A control that looked at a neighbour's
            // count would fail in both rounds.
            for (int i = 0; i < 5; ++i) c[i] = (i == tag) == onlyThisOne ? 4 : 0;
            sim->overridePath(kSumPath, {{"json", summary(c[0], c[1], c[2], c[3], c[4], 100)}});
            auto vc = open<MCEmployeeReportIndexVC>();
            ASSERT_TRUE(vc);
            // Comes after open(), so that the record covers the tap and not the making of the
            // screen.
            UIStoryboard::resetForTesting();
            UIButton* control = vc->control(tag);
            ASSERT_TRUE(control);
            uitest::tap(*control);
            settle();
            EXPECT_TRUE(control->isEnabled());
            if (onlyThisOne) {
                ASSERT_EQ(UIStoryboard::requests().size(), 1u);
                EXPECT_EQ(UIStoryboard::requests()[0].segue, segues[tag]);
            } else {
                EXPECT_TRUE(UIStoryboard::requests().empty());
                EXPECT_EQ(nav->topViewController(), vc);
            }
            // Takes the finished screen out of the window before the next one is opened.
            window->setRootViewController(nullptr);
        }
    }
}

TEST_F(TodaySummaryTest, IndexFailureKeepsTheFiguresClosed) {
    // The sums never arrive, so the figures keep their starting "0" and the controls have no count
    // that would let them open a list.
    sim->overridePath(kSumPath, {{"returnCode", "01"}, {"returnMsg", "失败"}});
    auto vc = open<MCEmployeeReportIndexVC>();
    ASSERT_TRUE(vc);
    EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->text, "获取汇总数据失败！");
    EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->hideDelay, std::optional<double>(1.5));
    EXPECT_EQ(vc->orderCountLabel.lock()->text(), std::optional<std::string>("0"));
    // Each tap has to leave the index on top and its control enabled: a failed load closes the
    // lists but does not block the controls.
    for (NSInteger tag = 0; tag < 5; ++tag) {
        uitest::tap(*vc->control(tag));
        settle();
        EXPECT_EQ(nav->topViewController(), vc);
        EXPECT_TRUE(vc->control(tag)->isEnabled());
    }
}

// ---- the lists ----------------------------------------------------------------------------

TEST_F(TodaySummaryTest, ListsOfTheDemoDayAddUpToTheIndex) {
    // No override is set here. The index and the lists both get the simulator's own day, so a
    // list's total must equal the figure the index shows for it.
    auto index = open<MCEmployeeReportIndexVC>();
    ASSERT_TRUE(index && index->returnCoupon && index->couponDetail && index->orderDetail);
    const auto ret = index->returnCoupon;
    const auto cou = index->couponDetail;
    const auto orders = index->orderDetail;

    struct Case {
        const char* identifier;
        const char* screenTitle;
        // The lists add up differently: the sent ones sum couponCount, the verified ones sum the
        // coupons of each row, and for orders the number of rows is the figure.
        std::function<NSInteger(MCTodaySummaryListVC&)> total;
        NSInteger expected;
        std::string titleStart;
    };
    // dataSource holds std::any, and any_cast throws when the stored type differs. The two lists
    // of sent coupons store the records themselves, as shared pointers.
    auto sendTotal = [](MCTodaySummaryListVC& vc) {
        NSInteger n = 0;
        for (const auto& row : vc.dataSource)
            n += std::any_cast<std::shared_ptr<MCSendCouponRecordInfoSumaryDetail>>(row)->couponCount;
        return n;
    };
    // The verification lists store cell frames instead of records, and the count comes from the
    // frame. value() throws if a frame has no count, so a row past what the figure holds would
    // stop this test.
    auto verifyTotal = [](MCTodaySummaryListVC& vc) {
        NSInteger n = 0;
        for (const auto& row : vc.dataSource)
            n += std::any_cast<std::shared_ptr<MCTodayReturnCheckCellFrame>>(row)->fVerifyCouponCount().value();
        return n;
    };
    auto rows = [](MCTodaySummaryListVC& vc) { return static_cast<NSInteger>(vc.dataSource.size()); };
    // The list of returned coupons has no "今天 " in front of its title. Its empty titleStart
    // matches everything, so only the other four titles are checked for the prefix.
    const std::vector<Case> cases = {
        {"MCTodaySummaryReturnSendVC", "返券", sendTotal, ret->sendNum, ""},
        {"MCTodaySummaryReturnCheckVC", "验券", verifyTotal, ret->verifyNum, "今天 "},
        {"MCTodaySummaryCouponSendVC", "发券", sendTotal, cou->sendNum, "今天 "},
        {"MCTodaySummaryCouponCheckVC", "验券", verifyTotal, cou->verifyNum, "今天 "},
        {"MCTodaySummaryOrderVC", "订单", rows, orders->orderCount, "今天 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        window->setRootViewController(nullptr);
        sim->clearRequests();
        auto vc = open<MCTodaySummaryListVC>(c.identifier);
        ASSERT_TRUE(vc);
        EXPECT_EQ(vc->title(), c.screenTitle);
        ASSERT_EQ(sim->requestsTo(kDetailPath).size(), 1u) << "the header's start loads once";
        EXPECT_EQ(c.total(*vc), c.expected);
        EXPECT_EQ(vc->groupTitle.rfind(c.titleStart, 0), 0u) << vc->groupTitle;
        // The header takes up 30 points only when there are rows; an empty list gives it height 0.
        EXPECT_EQ(headerHeight(*vc), vc->dataSource.empty() ? 0 : 30);
        EXPECT_EQ(vc->tableView.lock()->numberOfRowsInSection(0), static_cast<NSInteger>(vc->dataSource.size()));
        EXPECT_NE(kt_refreshHeader(*vc->tableView.lock())->state(), KTRefreshStateLoading);
    }
}

TEST_F(TodaySummaryTest, TitlesKeepTheirColonsAndSums) {
    // Expected in the title: 2 + 3 = 5 coupons and consumption 188, so the fraction of 128.9 + 60
    // is dropped and not rounded up to 189. The rows lie on different days and the title takes the
    // date of the first, 05-12.
    const Json send = Json::array(
        {{{"phone", "13900000001"}, {"sendTime", "2016-05-12 12:30:45"}, {"couponCount", 2}, {"consumeAmount", 128.9},
          {"title", "开业满减券"}, {"couponDesc", Json::array({{{"title", "5元代金券"}, {"count", 2}}})}},
         {{"phone", "13900000002"}, {"sendTime", "2016-05-13 08:00:00"}, {"couponCount", 3}, {"consumeAmount", 60},
          {"title", "8.8折券"}}});
    // The title counts the coupons in couponDesc: 1 from the default record and 2 + 1 from the
    // second make 4. Both records have couponCount 1, so a sum over that field would give 2.
    const Json verified = Json::array(
        {verification({}),
         verification({{"couponDesc", Json::array({{{"title", "A"}, {"count", 2}}, {{"title", "B"}, {"count", 1}}})}})});
    // 1000 + 250 + 5 = 1255 fen, shown as 12.55. The date and weekday in the title come from the
    // order time.
    const Json orders = Json::array({{{"orderTime", "2016-05-12 12:30:45"}, {"consumeAmountByFen", 1000}},
                                     {{"orderTime", "2016-05-12 13:00:00"}, {"consumeAmountByFen", 250}},
                                     {{"orderTime", "2016-05-12 14:00:00"}, {"consumeAmountByFen", 5}}});
    struct Case {
        const char* identifier;
        Json reply;
        std::string title;
    };
    // The texts are compared exactly, and their punctuation differs from list to list: the two
    // lists of sent coupons put a plain ":" after the coupon word, the others a full-width "：",
    // and the two yuan signs are different characters as well. In the last case the time cannot be
    // read, so date and weekday drop out while the spaces around them stay, and the missing amount
    // counts as 0.00.
    const std::vector<Case> cases = {
        {"MCTodaySummaryReturnSendVC", detail("returnCouponData", send), "05-12 返券:5    消费：￥188"},
        {"MCTodaySummaryReturnCheckVC", detail("verifyReturnCouponData", verified), "今天 05-12   验券：4"},
        {"MCTodaySummaryCouponSendVC", detail("couponData", send), "今天 05-12   发券:5"},
        {"MCTodaySummaryCouponCheckVC", detail("verifyCouponData", verified), "今天 05-12   验券：4"},
        {"MCTodaySummaryOrderVC", detail("orderData", orders), "今天 2016-05-12 周四   订单：3   餐费：¥12.55"},
        {"MCTodaySummaryOrderVC", detail("orderData", Json::array({{{"orderTime", "不是时间"}}})),
         "今天    订单：1   餐费：¥0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        sim->overridePath(kDetailPath, {{"json", c.reply}});
        auto vc = open<MCTodaySummaryListVC>(c.identifier);
        ASSERT_TRUE(vc);
        EXPECT_EQ(vc->groupTitle, c.title);
        auto header = std::dynamic_pointer_cast<MCSimpleTableViewHeaderFooterView>(
            vc->viewForHeaderInSection(*vc->tableView.lock(), 0));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->titleLabel()->text(), std::optional<std::string>(c.title));
        EXPECT_EQ(header->titleLabelPadding(), 10);
        // A title too wide for the header may shrink to half its size before it is cut off.
        EXPECT_EQ(header->titleLabel()->minimumScaleFactor(), 0.5);
        window->setRootViewController(nullptr);
    }
}

// Sums and counts past what a 64-bit figure holds show "--", never a wrapped
// or clamped number; each row's consumption stays as the server sent it.
TEST_F(TodaySummaryTest, FiguresPastWhatTheyHoldShowDashesNotWrappedNumbers) {
    // One below the largest value, so the number itself still fits and adding 2 goes over by
    // exactly one.
    const NSInteger nearlyLargest = std::numeric_limits<NSInteger>::max() - 1;
    // Only the coupon count overflows. The consumption 74 + 4294967296 = 4294967370 is past 32
    // bits but must still be shown in full, so each figure of the title is judged for itself.
    const Json send = Json::array(
        {{{"phone", "13900000001"}, {"sendTime", "2016-05-12 12:30:45"}, {"couponCount", nearlyLargest},
          {"consumeAmount", 74}, {"title", "A"}},
         {{"phone", "13900000002"}, {"sendTime", "2016-05-12 13:00:00"}, {"couponCount", 2},
          {"consumeAmount", 4294967296LL}, {"title", "B"}}});
    // The opposite case: 1e30 is too large for the consumption sum, while the count 1 + 1 = 2
    // stays readable.
    const Json bigAmounts = Json::array(
        {{{"phone", "13900000001"}, {"sendTime", "2016-05-12 12:30:45"}, {"couponCount", 1}, {"consumeAmount", 1e30}},
         {{"phone", "13900000002"}, {"sendTime", "2016-05-12 13:00:00"}, {"couponCount", 1}, {"consumeAmount", 5}}});
    // Here a single coupon count is already too large, before anything is added. The normal second
    // record must not turn the total back into a number.
    const Json verified = Json::array(
        {verification({{"couponDesc", Json::array({{{"title", "满50返5"}, {"count", 1e30}}})}}), verification({})});
    // Both counts fit on their own; only their sum within the one record overflows.
    const Json verifiedSum = Json::array(
        {verification({{"couponDesc", Json::array({{{"title", "A"}, {"count", nearlyLargest}}, {{"title", "B"}, {"count", 2}}})}})});
    struct Case {
        const char* identifier;
        Json reply;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"MCTodaySummaryReturnSendVC", detail("returnCouponData", send), "05-12 返券:--    消费：￥4294967370"},
        {"MCTodaySummaryReturnSendVC", detail("returnCouponData", bigAmounts), "05-12 返券:2    消费：￥--"},
        {"MCTodaySummaryCouponSendVC", detail("couponData", send), "今天 05-12   发券:--"},
        {"MCTodaySummaryReturnCheckVC", detail("verifyReturnCouponData", verified), "今天 05-12   验券：--"},
        {"MCTodaySummaryCouponCheckVC", detail("verifyCouponData", verifiedSum), "今天 05-12   验券：--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        sim->overridePath(kDetailPath, {{"json", c.reply}});
        auto vc = open<MCTodaySummaryListVC>(c.identifier);
        ASSERT_TRUE(vc);
        EXPECT_EQ(vc->groupTitle, c.title);
        window->setRootViewController(nullptr);
    }

    sim->overridePath(kDetailPath, {{"json", detail("returnCouponData", send)}});
    auto returned = open<MCTodaySummaryListVC>("MCTodaySummaryReturnSendVC");
    ASSERT_TRUE(returned);
    // The rows keep their own amounts, and the second one is past 32 bits.
    for (const auto& [row, amount] : std::vector<std::pair<NSInteger, std::string>>{{0, "消费：￥74"}, {1, "消费：￥4294967296"}}) {
        auto cell = std::dynamic_pointer_cast<MCTodayReturnSendCell>(cellAt(*returned, row));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->amountLabel.lock()->text(), std::optional<std::string>(amount));
    }
    window->setRootViewController(nullptr);

    sim->overridePath(kDetailPath, {{"json", detail("verifyReturnCouponData", verified)}});
    auto checked = open<MCTodaySummaryListVC>("MCTodaySummaryReturnCheckVC");
    ASSERT_TRUE(checked);
    auto cell = std::dynamic_pointer_cast<MCTodayReturnCheckCell>(cellAt(*checked, 0));
    ASSERT_TRUE(cell);
    // The row marks the unreadable count in the same way as the title and still names the coupon.
    EXPECT_EQ(cell->couponLabel.lock()->text(), std::optional<std::string>("满50返5x--"));
    window->setRootViewController(nullptr);
}

TEST_F(TodaySummaryTest, EmptyDayShowsNoRowsAndNoHeader) {
    const std::vector<std::pair<const char*, const char*>> kinds = {
        {"MCTodaySummaryReturnSendVC", "returnCouponData"}, {"MCTodaySummaryReturnCheckVC", "verifyReturnCouponData"},
        {"MCTodaySummaryCouponSendVC", "couponData"},       {"MCTodaySummaryCouponCheckVC", "verifyCouponData"},
        {"MCTodaySummaryOrderVC", "orderData"},
    };
    for (const auto& [identifier, key] : kinds) {
        SCOPED_TRACE(identifier);
        // The list is present but empty under the key this screen reads, which differs from a
        // failed request: the screen simply has nothing to show.
        sim->overridePath(kDetailPath, {{"json", detail(key, Json::array())}});
        auto vc = open<MCTodaySummaryListVC>(identifier);
        ASSERT_TRUE(vc);
        EXPECT_TRUE(vc->dataSource.empty());
        EXPECT_EQ(headerHeight(*vc), 0);
        EXPECT_EQ(vc->tableView.lock()->numberOfRowsInSection(0), 0);
        window->setRootViewController(nullptr);
    }
}

TEST_F(TodaySummaryTest, FailedReloadKeepsTheRows) {
    auto vc = open<MCTodaySummaryListVC>("MCTodaySummaryOrderVC");
    ASSERT_TRUE(vc);
    // open() has already loaded the simulator's day. This override and the reload replace it with
    // one known row, so the later checks can tell kept rows from newly loaded ones.
    sim->overridePath(kDetailPath,
                      {{"json", detail("orderData", Json::array({{{"orderTime", "2016-05-12 12:30:45"},
                                                                  {"deskNo", "B2"}, {"consumeAmountByFen", 1234}}}))}});
    // Putting the refresh header into its loading state starts a reload, with no drag to act out.
    kt_refreshHeader(*vc->tableView.lock())->setState(KTRefreshStateLoading);
    settle();
    ASSERT_EQ(vc->dataSource.size(), 1u);
    // Copied as text, because groupTitle itself is what a failed reload might change.
    const std::string title = vc->groupTitle;

    sim->overridePath(kDetailPath, {{"returnCode", "01"}});
    kt_refreshHeader(*vc->tableView.lock())->setState(KTRefreshStateLoading);
    settle();
    EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->text, "获取今日汇总详细数据失败...");
    EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->hideDelay, std::optional<double>(MCTodaySummaryListVC::kFailureMessageTime));
    // After the failure the old row and title must still be there, and the header must have left
    // its loading state, or the list would go on showing a refresh that has ended.
    EXPECT_EQ(vc->dataSource.size(), 1u);
    EXPECT_EQ(vc->groupTitle, title);
    EXPECT_NE(kt_refreshHeader(*vc->tableView.lock())->state(), KTRefreshStateLoading);
    auto cell = std::dynamic_pointer_cast<MCTodayOrderCell>(cellAt(*vc, 0));
    ASSERT_TRUE(cell);
    // The cell is asked for again after the failure, so the kept row can still be drawn: 1234 fen
    // appear as "+12.34".
    EXPECT_EQ(cell->amountLabel.lock()->text(), std::optional<std::string>("+12.34"));
    EXPECT_EQ(cell->deskNoLabel.lock()->text(), std::optional<std::string>("B2"));
    EXPECT_EQ(cell->timeLabel.lock()->text(), std::optional<std::string>("2016-05-12 12:30:45"));
}

TEST_F(TodaySummaryTest, SentCouponRowsNameTheirUsersAndConsumption) {
    const Json sent = Json::array({{{"phone", "13900000001"}, {"sendTime", "2016-05-12 12:30:45"}, {"count", 1},
                                    {"title", "开业满减券"}, {"consumeAmount", 128},
                                    {"couponDesc", Json::array({{{"title", "5元代金券"}, {"count", 2}}})}},
                                   {{"phone", "13900000002"}, {"sendTime", "2016-05-12 13:05:00"}, {"count", 5},
                                    {"title", "8.8折券"}, {"consumeAmount", 60.5}},
                                   {{"phone", "13900000003"}, {"sendTime", "2016-05-12 14:10:00"}, {"count", 2},
                                    {"title", "满50返5"}, {"consumeAmount", 50}}});
    sim->overridePath(kDetailPath, {{"json", detail("couponData", sent)}});
    auto coupons = open<MCTodaySummaryListVC>("MCTodaySummaryCouponSendVC");
    ASSERT_TRUE(coupons);
    struct Case {
        NSInteger row;
        std::string coupon, phone, time;
    };
    // In these rows "count" is used twice: 5 gives "x5" after the coupon's title and "等5个用户" after
    // the phone. With count 1 the phone stands alone. The time is cut to hours and minutes.
    for (const Case& c : std::vector<Case>{{0, "开业满减券x1", "13900000001", "12:30"},
                                           {1, "8.8折券x5", "13900000002等5个用户", "13:05"},
                                           {2, "满50返5x2", "13900000003等2个用户", "14:10"}}) {
        auto cell = std::dynamic_pointer_cast<MCTodayCouponSendCell>(cellAt(*coupons, c.row));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->couponLabel.lock()->text(), std::optional<std::string>(c.coupon));
        EXPECT_EQ(cell->phoneLabel.lock()->text(), std::optional<std::string>(c.phone));
        EXPECT_EQ(cell->timeLabel.lock()->text(), std::optional<std::string>(c.time));
    }
    window->setRootViewController(nullptr);

    // The same records go out under the key of the returned coupons, so the checks below show how
    // the two kinds of row read one record.
    sim->overridePath(kDetailPath, {{"json", detail("returnCouponData", sent)}});
    auto returned = open<MCTodaySummaryListVC>("MCTodaySummaryReturnSendVC");
    ASSERT_TRUE(returned);
    auto cell = std::dynamic_pointer_cast<MCTodayReturnSendCell>(cellAt(*returned, 0));
    ASSERT_TRUE(cell);
    // This row names the coupons from couponDesc, "5元代金券" twice, and not the record's own title
    // "开业满减券" as the row above does.
    EXPECT_EQ(cell->couponLabel.lock()->text(), std::optional<std::string>("5元代金券x2"));
    EXPECT_EQ(cell->amountLabel.lock()->text(), std::optional<std::string>("消费：￥128"));
    cell = std::dynamic_pointer_cast<MCTodayReturnSendCell>(cellAt(*returned, 1));
    // A row keeps the fraction of its amount, whereas the title over the list drops it from the
    // sum.
    EXPECT_EQ(cell->amountLabel.lock()->text(), std::optional<std::string>("消费：￥60.5"));
    EXPECT_EQ(returned->tableView.lock()->rowHeight(), MCTodayReturnSendCell::kRowHeight);
}

TEST(TodaySummaryRows, LabelsKeepTheirSizeColourAndSide) {
    // Colours are compared by their ARGB value, because the ones made here are different objects
    // from those of the labels.
    const auto dark = UIColor::colorWithWhite(0, 0.8)->argb(), dim = UIColor::colorWithWhite(0, 0.56)->argb();
    const auto green = UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 108 / 255.0, 1)->argb();
    struct Label {
        const char* name;
        // Held weakly, as the cells do; the three cells below must stay alive until the loop has
        // looked at their labels.
        std::weak_ptr<UILabel> label;
        double size;
        std::uint32_t argb;
        NSTextAlignment alignment;
    };
    auto coupon = std::make_shared<MCTodayCouponSendCell>(UITableViewCellStyle::Default, "c");
    auto order = std::make_shared<MCTodayOrderCell>(UITableViewCellStyle::Default, "o");
    auto returned = std::make_shared<MCTodayReturnSendCell>(UITableViewCellStyle::Default, "r");
    const std::vector<Label> labels = {
        {"coupon", coupon->couponLabel, 15, dark, NSTextAlignment::Left},
        {"coupon time", coupon->timeLabel, 13, dim, NSTextAlignment::Right},
        {"coupon phone", coupon->phoneLabel, 13, dim, NSTextAlignment::Left},
        {"desk", order->deskNoLabel, 15, dark, NSTextAlignment::Left},
        {"order time", order->timeLabel, 13, dim, NSTextAlignment::Right},
        {"order phone", order->phoneLabel, 13, dim, NSTextAlignment::Left},
        {"fee", order->amountLabel, 15, green, NSTextAlignment::Right},
        {"returned phone", returned->phoneLabel, 15, dark, NSTextAlignment::Left},
        {"returned time", returned->timeLabel, 13, dim, NSTextAlignment::Right},
        {"returned coupons", returned->couponLabel, 13, dim, NSTextAlignment::Left},
        {"consumption", returned->amountLabel, 13, dim, NSTextAlignment::Right},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.name);
        auto label = l.label.lock();
        ASSERT_TRUE(label);
        EXPECT_DOUBLE_EQ(label->font()->pointSize(), l.size);
        EXPECT_EQ(label->textColor()->argb(), l.argb);
        EXPECT_EQ(label->textAlignment(), l.alignment);
    }
    for (const auto& cell : std::vector<std::shared_ptr<UITableViewCell>>{coupon, order, returned})
        EXPECT_EQ(cell->selectionStyle(), UITableViewCellSelectionStyle::None) << cell->className();
}

// ---- verification rows and detail -----------------------------------------------------------

TEST(TodayReturnCheckCellFrame, LayoutByDeskPhonesAndCoupons) {
    const double W = 375;
    const auto font = UIFont::systemFontOfSize(15);
    struct Case {
        const char* name;
        Json record;
        std::string phone, coupons;
        NSInteger count;
        bool desk;
    };
    // From two entries in phoneList on, the number of diners follows the phone: three entries give
    // "等3位顾客". It is the size of the list that counts, not its contents. The coupons are joined by
    // a comma without a space, and their counts are summed: 2 + 1 + 3 = 6 in the last case.
    const std::vector<Case> cases = {
        {"desk, one phone", verification({{"deskNo", "A3"}}), "13900001111", "8.8折券x1", 1, true},
        {"no desk", verification({}), "13900001111", "8.8折券x1", 1, false},
        {"two diners", verification({{"deskNo", "B12"}, {"phoneList", {"1", "2"}}}), "13900001111等2位顾客",
         "8.8折券x1", 1, true},
        {"three diners", verification({{"deskNo", "B12"}, {"phoneList", {"1", "2", "3"}}}), "13900001111等3位顾客",
         "8.8折券x1", 1, true},
        {"no coupons, no phone", verification({{"couponDesc", Json::array()}, {"phone", nullptr}}), "", "", 0, false},
        {"wrapping coupons",
         verification({{"couponDesc", Json::array({{{"title", "满一百元减二十元的代金券"}, {"count", 2}},
                                                   {{"title", "招牌沙茶面免费兑换券"}, {"count", 1}},
                                                   {{"title", "节日八八折券"}, {"count", 3}}})}}),
         "13900001111", "满一百元减二十元的代金券x2,招牌沙茶面免费兑换券x1,节日八八折券x3", 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = MCVerifyCouponRecordInfoSummaryDetail::kt_instanceWithDictionary(c.record);
        // The frame is given the content width before its data, because the position of the time
        // and the wrapping of the coupons depend on it. The texts and rectangles are read only
        // after setData.
        auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCTodayReturnCheckCellFrame>(W);
        f->setData(record);
        EXPECT_EQ(f->fPhoneLabelText(), c.phone);
        EXPECT_EQ(f->fCouponLabelText(), c.coupons);
        EXPECT_EQ(f->fVerifyCouponCount(), c.count);
        EXPECT_EQ(f->fTimeLabelText(), "12:30");
        const CGSize time = kt_sizeWithFont("12:30", font);
        // The time sits 10 points from the right edge, so its x depends on the width of its own
        // text: 375 - width - 10.
        EXPECT_EQ(f->fTimeLabelFrame(), CGRectMake(W - time.width - 10, 10, time.width, time.height));
        // With a desk number the phone moves down to 10 points below the desk label. Without one
        // the desk's rectangle is zero and the phone takes its place at y = 10, leaving no gap.
        if (c.desk) {
            EXPECT_EQ(f->fDeskLabelFrame().origin, CGPointMake(10, 10));
            EXPECT_GT(f->fDeskLabelFrame().size.height, 0);
            EXPECT_EQ(f->fPhoneLabelFrame().origin.y, CGRectGetMaxY(f->fDeskLabelFrame()) + 10);
        } else {
            EXPECT_EQ(f->fDeskLabelFrame(), CGRectZero);
            EXPECT_EQ(f->fPhoneLabelFrame().origin.y, 10);
        }
        EXPECT_EQ(f->fPhoneLabelFrame().size.width, W - 20);
        EXPECT_EQ(f->fCouponLabelFrame().origin.y, CGRectGetMaxY(f->fPhoneLabelFrame()) + 10);
        // The line starts at 10 and runs to the right edge, 365 wide for a content width of 375.
        // Its lower end is also the row's height, so anything added to the layout has to move the
        // line down with it.
        EXPECT_EQ(f->fUnderLineFrame(), CGRectMake(10, CGRectGetMaxY(f->fCouponLabelFrame()) + 10, W - 10, 0.5));
        EXPECT_EQ(f->height(), CGRectGetMaxY(f->fUnderLineFrame()));
        if (std::string(c.name) == "wrapping coupons") {
            // Measured against the height of the one-line time label: more than one and a half
            // times that height can only come from a second line.
            EXPECT_GT(f->fCouponLabelFrame().size.height, 1.5 * time.height) << "wrapped onto more lines";
        }
    }
}

TEST_F(TodaySummaryTest, VerificationRowOpensItsDetail) {
    // The coupon counts 2 + 1 + 1 + 1 + 4 add up to the 9 of couponCount. The phone list has an
    // empty entry in the middle, and the coupon types run from 1 to 4 with 9 as one the screen
    // does not know.
    const Json verified = Json::array(
        {verification({{"deskNo", "A3"}, {"couponCount", 9},
                       {"phoneList", {"13900001111", "", "13900002222"}},
                       {"couponDesc", Json::array({{{"title", "返券"}, {"count", 2}, {"couponType", 1}},
                                                   {{"title", "折扣券"}, {"count", 1}, {"couponType", 2}},
                                                   {{"title", "实物券"}, {"count", 1}, {"couponType", 3}},
                                                   {{"title", "奖品券"}, {"count", 1}, {"couponType", 4}},
                                                   {{"title", "其他"}, {"count", 4}, {"couponType", 9}}})}})});
    sim->overridePath(kDetailPath, {{"json", detail("verifyCouponData", verified)}});
    auto list = open<MCTodaySummaryListVC>("MCTodaySummaryCouponCheckVC");
    ASSERT_TRUE(list);
    auto table = list->tableView.lock();
    auto frame = std::any_cast<std::shared_ptr<MCTodayReturnCheckCellFrame>>(list->dataSource.at(0));
    // The table takes the row's height from the frame, so labels placed by the same frame fit into
    // their row.
    EXPECT_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, frame->height());
    auto row = std::dynamic_pointer_cast<MCTodayReturnCheckCell>(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->deskLabel.lock()->text(), std::optional<std::string>("A3"));
    EXPECT_EQ(row->phoneLabel.lock()->frame(), frame->fPhoneLabelFrame());
    // The empty phone still counts here: three entries give three diners, although the detail
    // screen will list only two numbers.
    EXPECT_EQ(row->phoneLabel.lock()->text(), std::optional<std::string>("13900001111等3位顾客"));

    UIStoryboard::resetForTesting();
    uitest::tap(*row);
    settle();
    ASSERT_EQ(UIStoryboard::requests().size(), 1u);
    EXPECT_EQ(UIStoryboard::requests()[0].segue, "toCheckDetail");
    auto detailVC = std::dynamic_pointer_cast<MCTodaySummaryCheckDetailVC>(nav->topViewController());
    ASSERT_TRUE(detailVC);
    // Compares pointers: the detail screen gets the very record the row was made from.
    EXPECT_EQ(detailVC->data, frame->data());
    EXPECT_EQ(detailVC->title(), "验券详情");
    EXPECT_EQ(detailVC->headerLabel()->attributedText()->string(), "A3  共使用9张券");
    EXPECT_EQ(detailVC->headerLabel()->attributedText()->attributesAtIndex(0).font->pointSize(), 25);
    // "A3" takes up indexes 0 and 1 and the two spaces 2 and 3, so index 4 is the first character
    // of the smaller text. A longer desk number would shift this index.
    EXPECT_EQ(detailVC->headerLabel()->attributedText()->attributesAtIndex(4).font->pointSize(), 15);

    const auto& groups = detailVC->settingGroups();
    ASSERT_EQ(groups.size(), 2u);
    // One icon for each couponType in the order 1, 2, 3, 4, with no_type_marker for the unknown 9.
    // The names have to match as they are spelt, "entity_maker" included.
    const std::vector<std::pair<std::string, std::string>> coupons = {
        {"return_right_marker", "x2"}, {"discount_marker", "x1"}, {"entity_maker", "x1"},
        {"prize_marker", "x1"},        {"no_type_marker", "x4"}};
    ASSERT_EQ(groups[0]->settingItems.size(), coupons.size());
    for (std::size_t i = 0; i < coupons.size(); ++i) {
        auto item = std::dynamic_pointer_cast<KTSettingLabelItem>(groups[0]->settingItems[i]);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->icon, std::optional<std::string>(coupons[i].first));
        EXPECT_EQ(item->labelText, std::optional<std::string>(coupons[i].second));
    }
    auto phones = std::dynamic_pointer_cast<KTSettingLabelItem>(groups[1]->settingItems.at(0));
    auto time = std::dynamic_pointer_cast<KTSettingLabelItem>(groups[1]->settingItems.at(1));
    EXPECT_EQ(phones->title, "顾客手机号码");
    // The empty phone is left out. The text starts with a space and a line break, each number is
    // indented by two spaces and ends its line, and a last space follows, so the numbers have room
    // above and below.
    EXPECT_EQ(phones->labelText, std::optional<std::string>(" \r\n  13900001111\r\n  13900002222\r\n "));
    EXPECT_EQ(time->title, "验券时间");
    EXPECT_EQ(time->labelText, std::optional<std::string>("2016-05-12 12:30"));
    // The row for the phones grows with the number of lines but never gets lower than the 44
    // points of a normal row.
    EXPECT_GE(detailVC->phoneLabelHeight, 44);
    EXPECT_EQ(phones->labelFrame, CGRectMake(0, 0, 150, detailVC->phoneLabelHeight));
    auto detailTable = detailVC->tableView();
    // indexPathForRow takes the row first and then the section, so this is the phone row of the
    // second group; the time row below it keeps 44.
    EXPECT_EQ(detailVC->heightForRowAtIndexPath(*detailTable, NSIndexPath::indexPathForRow(0, 1)),
              std::optional<double>(detailVC->phoneLabelHeight));
    EXPECT_EQ(detailVC->heightForRowAtIndexPath(*detailTable, NSIndexPath::indexPathForRow(1, 1)),
              std::optional<double>(44));
    auto cell = std::dynamic_pointer_cast<KTSettingCell>(
        detailVC->cellForRowAtIndexPath(*detailTable, NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->separatorLineType, 0);
}

} // namespace
