// The coupon query result screen against the store simulator (store E1001):
// a code's single coupon, a mobile number with only usable coupons (grouped
// rows without tabs) and one with used and unusable coupons (three tabs),
// confirming with and without desk distinction, and confirming with nothing
// chosen.

#include "Classes/core/MCAccount.h"
#include "Classes/coupon/MCCheckCouponDetailVC.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/coupon/MCUnusableCouponCell.h"
#include "Classes/coupon/MCUsableCouponCell.h"
#include "Classes/coupon/MCusedCouponCell.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/KQNavigationController.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/coupon/CouponScreenFixture.h"
#include "Tests/support/UITestDriver.h"

#include <algorithm>
#include <map>

namespace {

// Stands in for the verification screens: keeps what it was given.
class VerifyScreen : public MCBaseVC, public MCCouponVerifyInputReceiver {
public:
    explicit VerifyScreen(std::string name) : name(std::move(name)) {}
    void setCouponVerifyInput(const MCCouponVerifyInput& in) override { input = in; }
    // The identifier the screen was registered under. Both verification screens are replaced by
    // this one class, so the name is what tells a test which of the two was pushed.
    std::string name;
    // Filled by setCouponVerifyInput before the tests read it; a default value here would mean
    // that the screen was pushed without its input.
    MCCouponVerifyInput input;
};

// Joins the ids with single spaces in list order, such as "C104 C101 C103 C102", so comparing the
// result checks the order as well as the members. A coupon without an id shows as "?", and an
// empty list gives "".
std::string ids(const MCCouponChoice::Coupons& coupons) {
    std::string s;
    for (const auto& c : coupons) s += (s.empty() ? "" : " ") + c->id.value_or("?");
    return s;
}

// Drives one result screen per open(): the base fixture owns the screen and its window, and this
// class adds the query wait and the helpers that find the table and button in use. Tests that
// depend on desk distinction set it before open(), since signing in has already happened in SetUp.
class CheckCouponDetailTest : public CouponScreenTest<MCCheckCouponDetailVC> {
protected:
    // The base SetUp has to run first: it removes every storyboard registration, so anything
    // registered before it would be lost.
    void SetUp() override {
        CouponScreenTest::SetUp();
        MCCheckCouponDetailVC::registerStoryboard();
        auto sb = UIStoryboard::storyboardWithName("checkcoupon");
        // The factories run only when a screen is asked for, after this loop has ended, so each
        // one copies its pointer. The pointer itself stays valid because it refers to a string
        // literal.
        for (const char* id : {"MCTableCouponVC", "MCCheckCouponTableVC"})
            sb->registerViewController(id, [id] { return std::make_shared<VerifyScreen>(id); });
        ASSERT_TRUE(signInOneStoreBoss());
    }
    // Leaves the screen with its answer received and grouped. The param is set before the window
    // shows the screen, because the query is already under way once it appears. A failed ASSERT in
    // here returns from this helper only; the calling test carries on with the failure recorded.
    void open(const std::string& param) {
        instantiate("checkcoupon", "MCCheckCouponDetailVC");
        ASSERT_TRUE(vc);
        vc->param = param;
        showInNewWindow();
        ASSERT_TRUE(vc->singleView()->isHidden() && vc->viewpagerView()->isHidden() &&
                    vc->noCouponsView()->isHidden())
            << "nothing shows while the query runs";
        // A quiet network is not enough: the answer is still being sorted into rows after it
        // arrives, so the second wait is for the grouping. The extra second lets the busy HUD
        // leave before it is looked for.
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_TRUE(testenv::runUntil([&] { return !vc->isGrouping(); }));
        testenv::advance(1);
        EXPECT_FALSE(vc->hud() && vc->hud()->superview()) << "the busy HUD is gone";
    }
    // Index 0 is the single view; 1, 2 and 3 are the tabs, which share one table. The rows found
    // here therefore depend on the tab chosen last, and cells fetched before a tab change should
    // be fetched again.
    UITableView& table() { return vc->currIndex() == 0 ? *vc->singleTableView() : *vc->viewpagerTableView(); }
    UIButton& confirm() { return vc->currIndex() == 0 ? *vc->singleBtn() : *vc->viewpagerBtn(); }
    void tapRow(NSInteger section, NSInteger row) {
        auto cell = table().cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section));
        ASSERT_TRUE(cell);
        uitest::tap(*cell);
        testenv::advance(0.5);
    }
    // Null both when the row has no cell and when its cell is of another class. The arguments are
    // section first, the reverse of indexPathForRow.
    std::shared_ptr<MCUsableCouponCell> usableCell(NSInteger section, NSInteger row) {
        return std::dynamic_pointer_cast<MCUsableCouponCell>(
            table().cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section)));
    }
    // Gives the push a second to finish. The result is null while anything but a verification
    // screen is on top, which is how a confirm that led nowhere shows up.
    std::shared_ptr<VerifyScreen> pushed() {
        testenv::advance(1);
        return std::dynamic_pointer_cast<VerifyScreen>(nav->topViewController());
    }
    // Decides where confirming leads: off, to MCCheckCouponTableVC without a desk name; on, to
    // MCTableCouponVC with the desk's name and type.
    void setDeskDistinction(bool on) {
        auto account = MCAccount::currentAccount();
        account->isDistinguishTable = on;
        ASSERT_TRUE(account->save());
    }

};

TEST_F(CheckCouponDetailTest, CodeShowsItsCouponInTheSingleView) {
    setDeskDistinction(false);
    open("8801000101"); // a usable face voucher
    EXPECT_FALSE(vc->singleView()->isHidden());
    EXPECT_TRUE(vc->viewpagerView()->isHidden());
    EXPECT_EQ(vc->currIndex(), 0);
    EXPECT_EQ(vc->title(), "选择优惠券");
    ASSERT_EQ(table().numberOfRowsInSection(0), 1);
    EXPECT_EQ(vc->heightForRowAtIndexPath(table(), NSIndexPath::indexPathForRow(0, 0)), 134);
    EXPECT_EQ(vc->singleTableViewBottom(), 55);
    EXPECT_FALSE(vc->singleBtn()->isHidden());
    EXPECT_FALSE(usableCell(0, 0)->dataFrame()->isClick) << "a face coupon starts unchosen";

    // Confirming with no coupon chosen must only show a message. The clock then moves on two
    // seconds, well past the message's 0.75, so that it is gone before the row is tapped.
    uitest::tap(confirm());
    testenv::advance(0.1);
    EXPECT_EQ(uitest::lastHudText(), "您还没有选中任何优惠券");
    testenv::advance(2);
    EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), 0.75);
    EXPECT_EQ(nav->topViewController(), vc);

    // Each tap flips the choice: the first chooses, the second clears it and the count leaves the
    // button, the third chooses again. Ending on an odd number of taps is what lets the confirm
    // below go through.
    tapRow(0, 0);
    EXPECT_EQ(confirm().currentTitleText(), "确定(共1张)");
    tapRow(0, 0);
    EXPECT_EQ(confirm().currentTitleText(), "确定");
    tapRow(0, 0);
    uitest::tap(confirm());
    auto next = pushed();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->name, "MCCheckCouponTableVC");
    EXPECT_EQ(ids(next->input.verifyBeans), "C101");
    EXPECT_EQ(ids(next->input.backupInfoList), "C101");
    EXPECT_EQ(next->input.couponCount, 1);
    EXPECT_FALSE(next->input.deskName);
}

TEST_F(CheckCouponDetailTest, NetCodeStartsChosenAndAnExpiredCodeCannotBeChosen) {
    open("8801000103"); // a net discount coupon
    ASSERT_EQ(table().numberOfRowsInSection(0), 1);
    EXPECT_TRUE(usableCell(0, 0)->dataFrame()->isClick);
    EXPECT_EQ(vc->singleBtn()->currentTitleText(), "确定(共1张)");
    // The second code needs a fresh manager, window and sign-in, so the fixture is cycled by hand.
    // The calls stay balanced, as the framework's own TearDown at the end belongs to this second
    // SetUp.
    TearDown();
    SetUp();
    open("8801000107"); // expired
    ASSERT_EQ(table().numberOfRowsInSection(0), 1);
    auto cell = usableCell(0, 0);
    ASSERT_TRUE(cell);
    // An expired coupon is still listed, but there is nothing to confirm, so the button is hidden
    // and tapping the row changes neither the row nor the count.
    EXPECT_TRUE(vc->singleBtn()->isHidden());
    tapRow(0, 0);
    EXPECT_FALSE(usableCell(0, 0)->dataFrame()->isClick);
    EXPECT_EQ(vc->choice().selectCount(), 0);
}

// An answer that names no coupon: a code the server does not know, a number
// without coupons.
TEST_F(CheckCouponDetailTest, AnAnswerWithoutCouponsShowsTheEmptyView) {
    for (const char* param : {"8801999999", "13900009999"}) {
        SCOPED_TRACE(param);
        open(param);
        EXPECT_FALSE(vc->noCouponsView()->isHidden());
        EXPECT_TRUE(uitest::findViewWithText(*window, "没有查询到优惠券"));
        EXPECT_TRUE(vc->singleView()->isHidden());
        EXPECT_TRUE(vc->viewpagerView()->isHidden());
        // The failure notice must be absent: an answer naming no coupons and a query that failed
        // are different outcomes with different views.
        EXPECT_FALSE(vc->loadFailedNotice());
    }
}

// A query without an answer about the coupons never says there are none: it
// says that it failed and asks again on 点我重试, by code and by number.
TEST_F(CheckCouponDetailTest, AFailedQuerySaysSoAndAsksAgainOnRetry) {
    constexpr const char* kQueryPath = "/web/catering/checkCoupons.action";
    struct Case {
        const char* what;
        Json answer; // null: no network
    };
    // Each override is limited to one use, so the first query gets the bad answer and the retry
    // gets the simulator's normal one. The null entry takes the network away instead.
    const std::vector<Case> cases = {
        {"a failure code", {{"returnCode", "01"}, {"times", 1}}},
        {"an error page", {{"status", 500}, {"body", "Internal Server Error"}, {"contentType", "text/plain"}, {"times", 1}}},
        {"a reply that cannot be read", {{"body", "<html>"}, {"contentType", "text/html"}, {"times", 1}}},
        {"no answer", {{"loseReply", "close"}, {"times", 1}}},
        {"no network", nullptr},
    };
    // Restores reachability on every way out, including an ASSERT that returns early; otherwise a
    // failure in the offline case would leave later tests without a network.
    struct Offline {
        ~Offline() { Reachability::setOverrideForTesting(std::nullopt); }
    } online;
    for (const Case& c : cases)
        for (const char* param : {"8801000101", "13900000003"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + param);
            sim->clearRequests();
            if (c.answer.is_null()) Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
            else sim->overridePath(kQueryPath, c.answer);
            open(param);
            EXPECT_FALSE(uitest::findViewWithText(*window, "没有查询到优惠券")) << "a failure shown as no coupons";
            EXPECT_TRUE(vc->singleView()->isHidden());
            EXPECT_TRUE(vc->viewpagerView()->isHidden());
            KQLoadingHud* notice = vc->loadFailedNotice();
            ASSERT_TRUE(notice);
            EXPECT_TRUE(uitest::isShown(*notice));
            EXPECT_EQ(notice->textLabel()->text(), "优惠券查询失败");
            UIButton* retry = notice->reloadBtn();
            ASSERT_TRUE(retry);
            EXPECT_TRUE(uitest::isShown(*retry));
            EXPECT_EQ(retry->currentTitleText(), "点我重试");

            // Needed by the offline case only, so that its retry can reach the simulator; in the
            // other cases no override is set.
            Reachability::setOverrideForTesting(std::nullopt);
            // Counted rather than assumed to be 1, because the offline case need not have sent a
            // request at all. The retry must then add exactly one.
            const std::size_t before = sim->requestsTo(kQueryPath).size();
            UIView* hit = uitest::tap(*retry);
            // The tap may land on a view inside the button, such as its label, so a descendant
            // counts as well. Anything else would mean that something covers the button.
            EXPECT_TRUE(hit == retry || (hit && hit->isDescendantOfView(retry)));
            EXPECT_EQ(uitest::lastHudText(), "正在查询优惠券，请稍候...");
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            ASSERT_TRUE(testenv::runUntil([&] { return !vc->isGrouping(); }));
            testenv::advance(1);
            EXPECT_EQ(sim->requestsTo(kQueryPath).size(), before + 1) << "asked again";
            EXPECT_FALSE(vc->loadFailedNotice());
            EXPECT_FALSE(vc->singleView()->isHidden()) << "the coupons";
            EXPECT_EQ(vc->currIndex(), 0);
            EXPECT_GE(table().numberOfRowsInSection(0), 1);
            EXPECT_FALSE(vc->hud() && vc->hud()->superview()) << "the busy HUD is gone";
        }
}

TEST_F(CheckCouponDetailTest, PhoneWithOnlyUsableCouponsShowsGroupedRowsWithoutTabs) {
    open("13900000003"); // a coupon without kind and a lottery coupon, both combinable
    EXPECT_FALSE(vc->singleView()->isHidden());
    EXPECT_TRUE(vc->viewpagerView()->isHidden());
    EXPECT_EQ(vc->currIndex(), 0);
    ASSERT_EQ(table().numberOfSections(), 1);
    ASSERT_EQ(table().numberOfRowsInSection(0), 2);
    auto header = vc->viewForHeaderInSection(table(), 0);
    ASSERT_TRUE(header);
    EXPECT_TRUE(uitest::findViewWithText(*header, "以下优惠可同时使用", false));
    // For a number the button shows the count even at zero, whereas for a code with nothing chosen
    // it reads just "确定".
    EXPECT_EQ(vc->singleBtn()->currentTitleText(), "确定(共0张)");
    tapRow(0, 1);
    tapRow(0, 0);
    EXPECT_EQ(vc->singleBtn()->currentTitleText(), "确定(共2张)");
}

// Every ticket of a number, on each tab, shows its value, kind, number and
// validity whole inside the ticket (the lottery coupon's title and prize on
// two lines, a not-started coupon's two dates), and each badge carries the
// words of its state.
TEST_F(CheckCouponDetailTest, TicketsShowTheirWholeTextsAndTheWordsOfTheirBadges) {
    open("13900000001");
    // Both rectangles must be in the same coordinates: label.frame() is relative to the label's
    // superview, so the ticket has to be given in that space too.
    auto expectWhole = [](const UILabel& label, const CGRect& ticket) {
        SCOPED_TRACE(label.textValue());
        EXPECT_EQ(uitest::textCutIn(label), "");
        EXPECT_TRUE(CGRectContainsRect(ticket, label.frame())) << "inside the ticket";
    };
    // A hidden words label counts as no words, so a coupon without a badge compares equal to ""
    // whatever text the label still holds.
    auto badgeWords = [](const MCCouponCornerView& badge) {
        return uitest::isShown(*badge.wordsLabel()) ? badge.wordsLabel()->textValue() : std::string();
    };

    // Usable: the net coupons (C103, the lottery C104) carry "网络券", the
    // face coupons none.
    const std::map<std::string, std::string> netWords = {{"C103", "网络券"}, {"C104", "网络券"}};
    int lottery = 0;
    for (NSInteger section = 0; section < table().numberOfSections(); ++section)
        for (NSInteger row = 0; row < table().numberOfRowsInSection(section); ++row) {
            auto cell = usableCell(section, row);
            ASSERT_TRUE(cell);
            const auto& c = *cell->dataFrame()->info();
            SCOPED_TRACE(c.id.value_or("?"));
            const CGRect ticket = cell->bg()->frame();
            for (UILabel* label : {cell->content(), cell->type(), cell->count()}) expectWhole(*label, ticket);
            const auto words = netWords.find(c.id.value_or(""));
            EXPECT_EQ(badgeWords(*cell->verifyType()), words == netWords.end() ? "" : words->second);
            EXPECT_EQ(uitest::textCutIn(*cell->verifyType()->wordsLabel()), "");
            if (c.couponType == "4") {
                ++lottery;
                EXPECT_EQ(cell->content()->textValue(), "幸运抽奖\n一等奖");
                EXPECT_LE(CGRectGetMaxX(cell->content()->frame()), cell->line()->frame().origin.x)
                    << "left of the dashed line";
            }
        }
    // Proves that the lottery checks inside the loop ran, and for one coupon only; without it they
    // could be skipped unnoticed.
    EXPECT_EQ(lottery, 1);

    uitest::tap(*vc->usedBtn());
    auto used = std::dynamic_pointer_cast<MCusedCouponCell>(table().cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(used);
    // The ticket is rebuilt from the label, which starts 10 inside its left edge: a label at x 20
    // gives a ticket from 10 to 290. Its top 10 and height 93 add up to the row height of 103.
    const CGRect usedTicket = CGRectMake(used->content()->frame().origin.x - 10, 10, 280, 93);
    for (UILabel* label : {used->content(), used->content_type(), used->content_count()})
        expectWhole(*label, usedTicket);
    EXPECT_EQ(badgeWords(*used->corner()), "已使用");
    EXPECT_EQ(used->content_type()->text(), "代金券");
    EXPECT_DOUBLE_EQ(used->content()->font()->pointSize(), 24) << "a value of two characters";

    uitest::tap(*vc->unusableBtn());
    struct Unusable {
        std::string number, validity, words, value, kind;
    };
    const std::vector<Unusable> expected = {
        {"No.8801000107", "有效期至2026-11-30 23:59:59", "已过期", "￥5元", "代金券"},
        {"No.8801000108", "2027-01-01 00:00:00 至2050-12-12 00:00:00", "未开始", "9折", "折扣券"},
    };
    ASSERT_EQ(table().numberOfRowsInSection(0), 2);
    for (NSInteger row = 0; row < 2; ++row) {
        auto cell = std::dynamic_pointer_cast<MCUnusableCouponCell>(table().cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        // Looked up by number, so the test does not depend on the order of the two rows.
        const auto it = std::find_if(expected.begin(), expected.end(), [&](const Unusable& u) {
            return cell->coupon_count()->text() == u.number;
        });
        ASSERT_NE(it, expected.end()) << cell->coupon_count()->textValue();
        SCOPED_TRACE(it->number);
        EXPECT_EQ(cell->deadLine()->text(), it->validity);
        EXPECT_EQ(cell->amount()->text(), it->value);
        EXPECT_EQ(cell->coupon_type()->text(), it->kind);
        const CGRect ticket = CGRectMake(cell->amount()->frame().origin.x - 10, 10, 280, 93);
        for (UILabel* label : {cell->amount(), cell->coupon_type(), cell->coupon_count(), cell->deadLine()})
            expectWhole(*label, ticket);
        EXPECT_GE(cell->deadLine()->frame().origin.y, CGRectGetMaxY(cell->coupon_count()->frame()))
            << "below the number";
        EXPECT_EQ(badgeWords(*cell->verify_type()), it->words);
    }
}

TEST_F(CheckCouponDetailTest, PhoneWithUsedCouponsShowsTabsAndKeepsTheChoiceAcrossThem) {
    setDeskDistinction(true);
    open("13900000001");
    EXPECT_FALSE(vc->viewpagerView()->isHidden());
    EXPECT_TRUE(vc->singleView()->isHidden());
    EXPECT_EQ(vc->currIndex(), 1);
    // The tabs count coupons, not rows: the five usable ones fill four rows, since C101 and C102
    // share one.
    EXPECT_EQ(vc->usableBtn()->currentTitleText(), "可用 (5)");
    EXPECT_EQ(vc->usedBtn()->currentTitleText(), "已用 (1)");
    EXPECT_EQ(vc->unusableBtn()->currentTitleText(), "不可用 (2)");
    EXPECT_EQ(vc->tableViewBottom(), 55);
    EXPECT_FALSE(vc->viewpagerBtn()->isHidden());

    // C101 and C102 merge into one combinable row of 2, the net lottery C104
    // is a combinable row chosen in advance, the desk-mate's C105 a third
    // combinable row, the net C103 the one-of row chosen in advance.
    ASSERT_EQ(table().numberOfSections(), 2);
    ASSERT_EQ(table().numberOfRowsInSection(0), 3);
    ASSERT_EQ(table().numberOfRowsInSection(1), 1);
    EXPECT_EQ(vc->choice().selectCount(), 2);
    EXPECT_EQ(vc->viewpagerBtn()->currentTitleText(), "确定(共2张)");
    const auto& share = vc->choice().shareInfos();
    // Position in shareInfos is also the row number in section 0, so the index found here is used
    // for tapping. Reaching 3 means that C101 is missing, which the next check catches.
    NSInteger face = 0;
    while (face < 3 && share[static_cast<std::size_t>(face)]->info()->id != "C101") ++face;
    ASSERT_LT(face, 3);
    EXPECT_EQ(share[static_cast<std::size_t>(face)]->info()->count, "2");
    // Choosing a merged row takes all its coupons: the 2 chosen in advance plus this row's 2 make
    // 4.
    tapRow(0, face);
    EXPECT_EQ(vc->viewpagerBtn()->currentTitleText(), "确定(共4张)");
    EXPECT_EQ(vc->heightForRowAtIndexPath(table(), NSIndexPath::indexPathForRow(face, 0)), 134);

    // The stepper of the chosen row of 2.
    auto stepped = usableCell(0, face);
    ASSERT_TRUE(stepped);
    ASSERT_FALSE(stepped->reduceAndPlus()->isHidden());
    // The row's number stays between 1 and its count of 2. The total goes 4 to 3, stays at 3 on
    // the second minus, returns to 4 on the first plus and stays there on the second.
    uitest::tap(*stepped->reduceButton());
    EXPECT_EQ(vc->viewpagerBtn()->currentTitleText(), "确定(共3张)");
    uitest::tap(*stepped->reduceButton()); // stops at 1
    EXPECT_EQ(vc->viewpagerBtn()->currentTitleText(), "确定(共3张)");
    uitest::tap(*stepped->plusButton());
    uitest::tap(*stepped->plusButton()); // stops at the row's count
    EXPECT_EQ(vc->viewpagerBtn()->currentTitleText(), "确定(共4张)");

    uitest::tap(*vc->usedBtn());
    EXPECT_EQ(vc->currIndex(), 2);
    EXPECT_TRUE(vc->viewpagerBtn()->isHidden());
    // With the button hidden the table reaches the bottom; the 55 is kept free only while the
    // button shows.
    EXPECT_EQ(vc->tableViewBottom(), 0);
    ASSERT_EQ(table().numberOfRowsInSection(0), 1);
    auto used = std::dynamic_pointer_cast<MCusedCouponCell>(table().cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(used);
    EXPECT_EQ(used->content()->text(), "￥20元");
    EXPECT_EQ(used->content_count()->text(), "No.8801000106");
    EXPECT_EQ(vc->heightForRowAtIndexPath(table(), {0, 0}), 103);
    tapRow(0, 0); // does nothing on this tab
    EXPECT_EQ(vc->choice().selectCount(), 4);

    uitest::tap(*vc->unusableBtn());
    ASSERT_EQ(table().numberOfRowsInSection(0), 2);
    auto unusable = std::dynamic_pointer_cast<MCUnusableCouponCell>(table().cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(unusable);
    EXPECT_EQ(unusable->verify_type()->image()->name(), "no_start_corner");

    uitest::tap(*vc->usableBtn());
    EXPECT_FALSE(vc->viewpagerBtn()->isHidden());
    EXPECT_EQ(vc->tableViewBottom(), 55);
    EXPECT_EQ(vc->viewpagerBtn()->currentTitleText(), "确定(共4张)");
    EXPECT_TRUE(usableCell(0, face)->dataFrame()->isClick);

    uitest::tap(confirm());
    auto next = pushed();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->name, "MCTableCouponVC");
    EXPECT_EQ(next->input.deskName, "A3");
    EXPECT_EQ(next->input.deskType, "2");
    // Four coupons are chosen but only three rows are shown, because C101 and C102 count as one
    // row. The backup list has five entries, as many as the usable tab counts, so it is not
    // limited to the chosen ones.
    EXPECT_EQ(next->input.couponCount, 4);
    EXPECT_EQ(next->input.verifyBeans.size(), 4u);
    EXPECT_EQ(next->input.showBeans.size(), 3u);
    EXPECT_EQ(ids(next->input.verifyBeans), "C104 C101 C103 C102");
    EXPECT_EQ(next->input.backupInfoList.size(), 5u);
}

} // namespace
