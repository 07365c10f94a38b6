// Returning coupons to a diner: the greedy split of an amount over the rules
// as a table, the lines as the screen lists them (validity from the device
// clock), the amount too small, and the send against the store simulator:
// what travels, the receipt, a failure kept for another try, and the way
// back to the entry screen by role.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/coupon/MCReturnSuccessCell.h"
#include "Classes/kits/MCDateUtil.h"
#include "Classes/returncoupon/MCReturnCouponCell.h"
#include "Platform/Foundation/NSDate.h"
#include "Tests/support/Require.h"
#include "Tests/Classes/returncoupon/ReturnCouponScreenFixture.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"

#include <regex>
#include <set>

namespace {

// 2026-12-14 15:30:00 in the store's time zone.
const NSDate kAfternoon = NSDate::dateWithTimeIntervalSince1970(1797233400.0);

std::shared_ptr<MCCouponRuleInfo> makeRule(const std::string& id, const std::string& amount,
                                           const std::string& content) {
    auto r = std::make_shared<MCCouponRuleInfo>();
    r->ruleId = id;
    r->amount = amount;
    r->couponContent = content;
    r->isDeleted = std::string("0");
    return r;
}

TEST(SendCouponSplit, LargestThresholdFirstWhateverTheStoredOrder) {
    using Rules = MCSendCouponVC::Rules;
    const Rules three = {makeRule("A", "100", "10"), makeRule("B", "200", "30"), makeRule("C", "50", "5")};
    const Rules reversed = {three[2], three[1], three[0]};
    const struct {
        const char* name;
        const char* amount;
        Rules rules;
        std::vector<std::string> lines; // "rule:threshold x count"
    } cases[] = {
        {"the example", "480", three, {"B:200x2", "C:50x1"}},
        {"stored in another order", "480", reversed, {"B:200x2", "C:50x1"}},
        {"exact thresholds", "350", three, {"B:200x1", "A:100x1", "C:50x1"}},
        {"below the smallest", "49", three, {}},
        {"zero", "0", three, {}},
        {"nothing typed", "", three, {}},
        {"leading zeros typed", "00480", three, {"B:200x2", "C:50x1"}},
        {"eight digits", "99999999", three, {"B:200x499999", "A:100x1", "C:50x1"}},
        {"eight digits, one yuan", "99999999", {makeRule("U", "1", "1")}, {"U:1x99999999"}},
        {"no rules", "480", {}, {}},
        // Equal as numbers, not as text: the rule stored first gives them.
        {"100 before 0100", "250", {makeRule("P", "100", "10"), makeRule("Q", "0100", "20")}, {"P:100x2"}},
        {"0100 before 100", "250", {makeRule("Q", "0100", "20"), makeRule("P", "100", "10")}, {"Q:0100x2"}},
        // Thresholds that earn nothing.
        {"threshold 0", "480", {makeRule("Z", "0", "1"), makeRule("C", "50", "5")}, {"C:50x9"}},
        {"threshold no number", "480", {makeRule("X", "1O0", "1"), makeRule("C", "50", "5")}, {"C:50x9"}},
        {"threshold missing", "480", {std::make_shared<MCCouponRuleInfo>(), makeRule("C", "50", "5")}, {"C:50x9"}},
        {"amount no number", "4a0", three, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& line : MCSendCouponVC::splitAmount(c.amount, c.rules))
            got.push_back(line.rule->ruleId.value_or("?") + ":" + line.threshold + "x" + std::to_string(line.count));
        EXPECT_EQ(got, c.lines) << c.name;
    }
}

TEST(SendCouponSplit, CountTitles) {
    const std::pair<const char*, const char*> cases[] = {
        {"1", "x1"}, {"99", "x99"}, {"100", "99+"}, {"150", "99+"}, {"99999999", "99+"}};
    for (const auto& [count, title] : cases) EXPECT_EQ(MCSendCouponVC::countTitle(count), title) << count;
}

class SendCouponTest : public ReturnCouponScreenTest {
protected:
    void SetUp() override {
        ReturnCouponScreenTest::SetUp();
        MCDateUtil::resetForTesting();
        NSDate::setNowForTesting(kAfternoon);
    }
    void TearDown() override {
        ReturnCouponScreenTest::TearDown();
        NSDate::clearNowForTesting();
    }
    // Opens the entry screen with these rules in force and types the amount.
    std::shared_ptr<MCSendCouponVC> returning(const std::string& amount, const Json& rules = Json()) {
        if (!rules.is_null())
            sim->overridePath(kActivityPath,
                              {{"json", {{"returnCode", "00"},
                                         {"data", {{"status", "1"}, {"deadlineDay", "15"}, {"rules", rules}}}}}});
        if (!openEntry(tabRootEntry)) return nullptr;
        return typeAmount(amount);
    }
    static std::shared_ptr<MCReturnCouponCell> row(MCSendCouponVC& vc, NSInteger i) {
        vc.tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<MCReturnCouponCell>(
            vc.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0)));
    }
    static Json rule(const char* id, const char* amount, const char* content) {
        return {{"id", id}, {"amount", amount}, {"couponContent", content}, {"isDeleted", "0"}};
    }
    // The lines of the last send as the simulator received them.
    static Json sentLines() {
        const auto sent = sim->requestsTo(kSendPath);
        if (sent.empty()) return Json();
        const Json params = Json::parse(sent.back()["params"].value("params", "null"));
        return params.is_object() && params.contains("data") ? params["data"] : Json();
    }
    bool tabRootEntry = false;
};

TEST_F(SendCouponTest, TheLinesShowValueValidityPeriodAndCount) {
    signInAs(MCLoginTypeBoss, 0);
    auto send = returning("480", Json::array({rule("A", "100", "10"), rule("B", "200", "30"), rule("C", "50", "5")}));
    ASSERT_TRUE(send);
    EXPECT_EQ(send->title(), "返券");
    EXPECT_EQ(send->amountArray, (std::vector<std::string>{"200", "100", "50"}));
    EXPECT_EQ(send->couponCountArray, (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(send->sendAmountArray, (std::vector<std::string>{"200", "50"}));
    EXPECT_EQ(send->deadLineDay, "15");

    const double H = 667, K = H * 0.4 + 70, Y = H - K - 64;
    ASSERT_TRUE(send->keyBoard());
    EXPECT_EQ(send->keyBoard()->type(), "3");
    EXPECT_TRUE(sameFrame(send->keyBoard()->frame(), CGRectMake(0, Y, 375, K)));
    EXPECT_TRUE(sameFrame(send->tableView()->frame(), CGRectMake(0, 0, 375, Y - 0.5)));
    EXPECT_TRUE(sameFrame(send->bottomLine()->frame(), CGRectMake(0, Y - 0.5, 375, 0.5)));
    EXPECT_FALSE(send->tooLowLabel());
    ASSERT_EQ(send->tableView()->numberOfRowsInSection(0), 2);

    const struct {
        const char* content;
        const char* count;
    } rows[] = {{"30元", "x2"}, {"5元", "x1"}};
    for (NSInteger i = 0; i < 2; ++i) {
        auto cell = row(*send, i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->couponContent()->text(), rows[i].content);
        EXPECT_EQ(cell->deadlineDay()->text(), "15天内有效");
        EXPECT_EQ(cell->date()->text(), "2026.12.15至2026.12.29");
        EXPECT_EQ(cell->couponCount()->currentTitleText(), rows[i].count);
    }
}

TEST_F(SendCouponTest, ManyCouponsShow99PlusWhileTheReceiptCountsThem) {
    signInAs(MCLoginTypeBoss, 0);
    auto send = returning("15000", Json::array({rule("A", "100", "10")}));
    ASSERT_TRUE(send);
    auto cell = row(*send, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->couponCount()->currentTitleText(), "99+");

    typeOn(*send->keyBoard(), "13900001234");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    auto receipt = top<MCReturnCouponSuccessVC>();
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->totalLabel()->text(), "返券成功，共返150张优惠券");
    receipt->tableView()->layoutIfNeeded();
    auto line = std::dynamic_pointer_cast<MCReturnSuccessCell>(
        receipt->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->couponContent()->text(), "10元代金券");
    EXPECT_EQ(line->count()->text(), "x150");
}

TEST_F(SendCouponTest, WithoutAStoredActivityTheValidityIsZeroDays) {
    signInAs(MCLoginTypeBoss, 0);
    auto vc = openEntry();
    ASSERT_TRUE(vc);
    ASSERT_TRUE(MCDBManager::sharedInstance()->deleteALlActivity());
    auto send = typeAmount("480");
    ASSERT_TRUE(send);
    EXPECT_EQ(send->deadLineDay, "0");
    auto cell = row(*send, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->deadlineDay()->text(), "0天内有效");
    EXPECT_EQ(cell->date()->text(), "2026.12.15至2026.12.14") << "from tomorrow to today";
}

TEST_F(SendCouponTest, TooSmallAnAmountEarnsNothingAndOffersNoKeypad) {
    signInAs(MCLoginTypeBoss, 0);
    for (const char* amount : {"99", "0"}) {
        SCOPED_TRACE(amount);
        auto send = returning(amount);
        ASSERT_TRUE(send);
        EXPECT_TRUE(send->sendCouponArray.empty());
        EXPECT_FALSE(send->keyBoard());
        EXPECT_FALSE(send->tableView());
        ASSERT_TRUE(send->tooLowLabel() && send->tooLowImageView());
        EXPECT_EQ(send->tooLowLabel()->text(), "金额太少，没有可返券");
        EXPECT_TRUE(send->tooLowImageView()->image()) << "cost_too_low";
        EXPECT_EQ(send->tooLowImageView()->frame().size, CGSizeMake(91, 91));
        EXPECT_DOUBLE_EQ(send->tooLowImageView()->frame().origin.x, (375 - 91) / 2.0);
        if (window) window->setRootViewController(nullptr);
    }
}

TEST_F(SendCouponTest, TheSendCarriesOneIdTheNumberAndTheTimeOnA24HourClock) {
    signInAs(MCLoginTypeBoss, 0);
    auto send = returning("480", Json::array({rule("A", "100", "10"), rule("B", "200", "30"), rule("C", "50", "5")}));
    ASSERT_TRUE(send);

    // A number that is no mobile number sends nothing.
    for (const char* wrong : {"", "1390000123", "12345678901"}) {
        typeOn(*send->keyBoard(), wrong);
        EXPECT_EQ(uitest::lastHudText(), "请输入正确的手机号") << wrong;
        testenv::advance(2);
        EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), 0.75);
    }
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo(kSendPath).empty());

    typeOn(*send->keyBoard(), "13900001234");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    const auto sent = sim->requestsTo(kSendPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["consumeAmount"], "480");
    EXPECT_EQ(sent[0]["params"]["isReturnCouponActivity"], "1");
    const Json lines = sentLines();
    ASSERT_TRUE(lines.is_array());
    ASSERT_EQ(lines.size(), 2u);
    const std::set<std::string> keys = {"id",          "amount",      "count",       "coupon_content", "coupon_item_id",
                                        "linkman_name", "linkman_tel", "create_time", "showTitle"};
    const struct {
        const char* amount;
        const char* count;
        const char* content;
        const char* ruleId;
    } expected[] = {{"200", "2", "30", "B"}, {"50", "1", "5", "C"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const Json& line = lines[i];
        std::set<std::string> got;
        for (auto it = line.begin(); it != line.end(); ++it) got.insert(it.key());
        EXPECT_EQ(got, keys);
        EXPECT_TRUE(std::regex_match(line.value("id", ""), std::regex("[0-9A-F]{32}")));
        EXPECT_EQ(line["id"], lines[0]["id"]) << "one send id";
        EXPECT_EQ(line["amount"], expected[i].amount);
        EXPECT_EQ(line["count"], expected[i].count);
        EXPECT_EQ(line["coupon_content"], expected[i].content);
        EXPECT_EQ(line["coupon_item_id"], expected[i].ruleId);
        EXPECT_EQ(line["linkman_name"], "");
        EXPECT_EQ(line["linkman_tel"], "13900001234");
        const std::string created = line.value("create_time", "");
        EXPECT_TRUE(std::regex_match(created, std::regex("2026-12-14 15:30:[0-5][0-9]")))
            << created << ": afternoon on the 24-hour clock";
        EXPECT_EQ(line["showTitle"], false);
    }

    // The receipt, and the record download started again from its first page.
    auto receipt = top<MCReturnCouponSuccessVC>();
    ASSERT_TRUE(receipt);
    EXPECT_FALSE(send->isSending());
    EXPECT_TRUE(MCCouponManager::sharedInstance()->downloadCouponTimer());
    EXPECT_EQ(MCCouponManager::sharedInstance()->returnCouponRecordDownPageIndex(), 0);
    EXPECT_EQ(receipt->title(), "返券成功");
    EXPECT_TRUE(receipt->navigationItem()->hidesBackButton());
    EXPECT_TRUE(receipt->navigationItem()->leftBarButtonItems().empty());
    EXPECT_EQ(receipt->totalLabel()->text(), "返券成功，共返3张优惠券");
    EXPECT_EQ(receipt->phoneLabel()->text(), "13900001234");
    EXPECT_EQ(receipt->costLabel()->text(), "￥ 480");
    EXPECT_EQ(receipt->timeLabel()->text(), "2026-12-14 15:30");
    ASSERT_EQ(receipt->tableView()->numberOfRowsInSection(0), 2);
    receipt->tableView()->layoutIfNeeded();
    const std::pair<const char*, const char*> rows[] = {{"30元代金券", "x2"}, {"5元代金券", "x1"}};
    for (NSInteger i = 0; i < 2; ++i) {
        auto cell = std::dynamic_pointer_cast<MCReturnSuccessCell>(
            receipt->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->couponContent()->text(), rows[i].first);
        EXPECT_EQ(cell->count()->text(), rows[i].second);
    }
}

// The store server pages the records of one download run; a send adds a
// record the finished run never held. Only a download started again from
// page 0 asks for it: one that went on counting pages (2, after the 20 + 20
// + 5 of E1001) would find nothing there.
TEST_F(SendCouponTest, ASendStartsTheRecordDownloadAgainFromItsFirstPage) {
    signInAs(MCLoginTypeBoss, 0);
    auto coupons = MCCouponManager::sharedInstance();
    coupons->startDownloadReturnCouponHistory();
    for (int page = 0; page < 3; ++page) {
        testenv::advance(MCCouponManager::kDownloadInterval);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    }
    ASSERT_FALSE(coupons->downloadCouponTimer()) << "the short third page ends the run";
    ASSERT_EQ(coupons->returnCouponRecordDownPageIndex(), 2);
    ASSERT_EQ(MCDBManager::sharedInstance()->getVersion(), "311");

    auto send = returning("480", Json::array({rule("A", "100", "10"), rule("B", "200", "30"), rule("C", "50", "5")}));
    ASSERT_TRUE(send);
    sim->clearRequests();
    typeOn(*send->keyBoard(), "13900001234");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_TRUE(top<MCReturnCouponSuccessVC>());
    testenv::advance(MCCouponManager::kDownloadInterval);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());

    const auto pages = sim->requestsTo("/web/catering/downloadCouponRuleRecord.action");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]["params"]["startIndex"], "0");
    EXPECT_EQ(pages[0]["params"]["version"], "311");
    // The record of the send (the next version) is in the local table.
    EXPECT_EQ(MCDBManager::sharedInstance()->getVersion(), "312");
    EXPECT_FALSE(coupons->downloadCouponTimer());
}

TEST_F(SendCouponTest, AFailedSendSaysSoAndKeepsTheLinesForAnotherTry) {
    signInAs(MCLoginTypeBoss, 0);
    auto send = returning("480");
    ASSERT_TRUE(send);
    const auto lines = send->sendCouponArray;
    // A refusal says so; a gateway that gave up may have passed the send on,
    // so the records are asked first, and none came of it.
    const struct {
        Json failure;
        std::string text;
        double delay;
    } failures[] = {{{{"returnCode", "03"}, {"times", 1}}, "发送返券失败", 1.0},
                    {{{"status", 502}, {"body", "bad gateway"}, {"times", 1}},
                     MCChangeOutcome::kNotFound,
                     MCChangeOutcome::kMessageSeconds}};
    for (const auto& [failure, text, delay] : failures) {
        SCOPED_TRACE(failure.dump());
        sim->overridePath(kSendPath, failure);
        typeOn(*send->keyBoard(), "13900001234");
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.1);
        ASSERT_FALSE(ProgressHud::log().empty());
        const auto& hud = *ProgressHud::log().back();
        EXPECT_EQ(hud.texts.front(), "正在发送返券，请稍候...");
        EXPECT_EQ(hud.text, text);
        EXPECT_EQ(hud.mode, ProgressHudMode::Text);
        EXPECT_EQ(hud.hideDelay, std::optional<double>(delay));
        testenv::advance(delay + 1); // the message gone
        EXPECT_EQ(nav->topViewController(), send) << "the screen stays";
        EXPECT_EQ(send->sendCouponArray, lines);
        EXPECT_FALSE(send->isSending());
    }
    // The same lines go again, with the same send id, once the person chose
    // to: the send the gateway gave up on may still arrive.
    typeOn(*send->keyBoard(), "13900001234");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion));
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 2u) << "sent before the answer";
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_TRUE(top<MCReturnCouponSuccessVC>());
    const auto sent = sim->requestsTo(kSendPath);
    ASSERT_EQ(sent.size(), 3u);
    const auto sendIds = [](const Json& request) {
        const Json params = Json::parse(request["params"]["params"].get<std::string>(), nullptr, false);
        std::vector<std::string> ids;
        if (params.is_object() && params["data"].is_array())
            for (const auto& line : params["data"]) ids.push_back(line.value("id", ""));
        return ids;
    };
    const auto firstIds = sendIds(sent[0]);
    ASSERT_EQ(firstIds.size(), lines.size());
    EXPECT_EQ(firstIds, std::vector<std::string>(lines.size(), firstIds.front())) << "one send id";
    EXPECT_EQ(sendIds(sent[1]), firstIds);
    EXPECT_EQ(sendIds(sent[2]), firstIds) << "the same send id again";
}

// Each role in a fresh sign-in: a session left from another run (its record
// download still ticking) must not sign the next one out halfway.
class ContinuingTest : public SendCouponTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ContinuingTest, LeadsBackToTheEntryScreenByRole) {
    const bool employee = GetParam();
    signInAs(employee ? MCLoginTypeEmployee : MCLoginTypeBoss, MCAccountRightReturnCoupon);
    tabRootEntry = employee;
    auto send = returning("480");
    ASSERT_TRUE(send);
    typeOn(*send->keyBoard(), "13900001234");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    auto receipt = top<MCReturnCouponSuccessVC>();
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->continueBtn()->currentTitleText(), "继续返券");
    uitest::tap(*receipt->continueBtn());
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), entry);
    EXPECT_EQ(nav->viewControllers().size(), employee ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Roles, ContinuingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Employee" : "Boss");
                         });

// 返券 on a slow network: the send is held for 3 s. The send key pressed
// again a second later and the back arrow meanwhile do nothing (the busy HUD
// covers the whole window), so the coupons go once and the receipt shows on
// the screen that sent them.
TEST_F(SendCouponTest, ASlowSendCannotBeLeftOrRepeatedAndItsReceiptShows) {
    signInAs(MCLoginTypeBoss, 0);
    auto send = returning("480", Json::array({rule("A", "100", "10"), rule("B", "200", "30"), rule("C", "50", "5")}));
    ASSERT_TRUE(send);
    sim->overridePath(kSendPath, {{"delayMs", 3000}, {"times", 1}});
    typeOn(*send->keyBoard(), "13900001234"); // a second passes
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kSendPath).empty(); }));
    EXPECT_TRUE(send->isSending());
    typeOn(*send->keyBoard(), "13900001234");
    UIButton* back = uitest::barButton(*nav, true);
    ASSERT_TRUE(back);
    EXPECT_NE(uitest::tap(*back), back) << "the HUD takes the tap";
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), send) << "the screen stays while the send runs";

    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 1u);
    auto receipt = top<MCReturnCouponSuccessVC>();
    ASSERT_TRUE(receipt) << "the outcome shows";
    EXPECT_EQ(receipt->totalLabel()->text(), "返券成功，共返3张优惠券");
    EXPECT_FALSE(send->isSending());
}

// 返券 when the server's answer does not come. The returned-coupon records
// newer than those stored when the send went out are asked for: a record of
// this diner, amount and lines means the coupons were returned (the receipt,
// once, nothing sent again); none means 未查到, the lines stay, and the next
// send asks first, so a send the server carried out late is not made twice.
struct LostSendCase {
    const char* name;
    Json override;
    enum Wait { Answer, TimeOut, WayOut } wait;
    bool serverActs;     // the send is on the server in the end
    bool foundAtOnce;    // ... already when the answer is lost
};

class LostSendBase : public SendCouponTest {
protected:
    static constexpr const char* kRecordPath = "/web/catering/downloadCouponRuleRecord.action";
    static std::size_t sendsMade() {
        const auto sent = sim->requestsTo(kSendPath);
        return static_cast<std::size_t>(
            std::count_if(sent.begin(), sent.end(), [](const Json& r) { return r.value("returnCode", "") == "00"; }));
    }
    std::size_t receipts() const {
        const auto screens = nav->viewControllers();
        return static_cast<std::size_t>(std::count_if(screens.begin(), screens.end(), [](const auto& vc) {
            return dynamic_cast<MCReturnCouponSuccessVC*>(vc.get()) != nullptr;
        }));
    }
    static bool shown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

class LostSendTest : public LostSendBase, public ::testing::WithParamInterface<LostSendCase> {};

TEST_P(LostSendTest, FindsTheSendOnTheServerBeforeSendingAgain) {
    const LostSendCase& c = GetParam();
    signInAs(MCLoginTypeBoss, 0);
    auto send = returning("480", Json::array({rule("A", "100", "10"), rule("B", "200", "30"), rule("C", "50", "5")}));
    ASSERT_TRUE(send);
    const auto lines = send->sendCouponArray;
    sim->clearRequests();
    sim->overridePath(kSendPath, c.override);
    typeOn(*send->keyBoard(), "13900001234");
    if (c.wait != LostSendCase::Answer) {
        ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kSendPath).empty(); }));
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        EXPECT_EQ(uitest::lastHudText(), MCChangeOutcome::kSlow);
        UIButton* stop = uitest::findButtonWithTitle(*window, MCChangeOutcome::kStop);
        ASSERT_TRUE(stop) << "不再等待 on the HUD";
        if (c.wait == LostSendCase::WayOut) {
            uitest::tap(*stop);
            testenv::advance(0.5);
            EXPECT_FALSE(send->isSending()) << "the window is free";
        } else {
            testenv::advance(kMCHttpDefaultTimeout - MCChangeOutcome::kWayOutSeconds);
        }
    }
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_FALSE(shown("发送返券失败"));
    const std::size_t pagesAsked = sim->requestsTo(kRecordPath).size();
    EXPECT_GT(pagesAsked, 0u) << "the records were asked for";
    if (c.foundAtOnce) {
        EXPECT_EQ(receipts(), 1u);
        EXPECT_EQ(sim->requestsTo(kSendPath).size(), 1u) << "nothing sent again";
        EXPECT_EQ(sendsMade(), 1u);
        return;
    }
    // However the wait ended, the lost send may still arrive.
    EXPECT_TRUE(shown(MCChangeOutcome::kNotFound)) << uitest::lastHudText();
    testenv::advance(3);
    EXPECT_EQ(nav->topViewController(), send) << "the screen stays";
    EXPECT_EQ(send->sendCouponArray, lines);
    EXPECT_FALSE(send->isSending());
    EXPECT_EQ(receipts(), 0u);

    sim->release(); // a held send is carried out (or refused) now
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(sendsMade(), c.serverActs ? 1u : 0u);
    typeOn(*send->keyBoard(), "13900001234");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    // Still not found: the person decides, knowing it may arrive.
    EXPECT_EQ(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion) != nullptr, !c.serverActs);
    if (!c.serverActs) {
        EXPECT_EQ(sim->requestsTo(kSendPath).size(), 1u) << "sent before the answer";
        uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
    }
    EXPECT_GT(sim->requestsTo(kRecordPath).size(), pagesAsked) << "asked first";
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), c.serverActs ? 1u : 2u);
    EXPECT_EQ(sendsMade(), 1u) << "the coupons are returned once";
    EXPECT_EQ(receipts(), 1u);
    auto receipt = std::dynamic_pointer_cast<MCReturnCouponSuccessVC>(nav->topViewController());
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->totalLabel()->text(), "返券成功，共返3张优惠券");
}

// After 未查到 the number sent is back in the entry line. When the send is
// then found made late while another number was typed, the screen names the
// number the coupons went to, sends nothing, and keeps the screen; a further
// tap is a new send, the staff's own choice.
TEST_F(LostSendBase, ASendMadeLateIsNamedAndAnotherNumberIsNotTakenForIt) {
    signInAs(MCLoginTypeBoss, 0);
    auto send = returning("480", Json::array({rule("A", "100", "10"), rule("B", "200", "30"), rule("C", "50", "5")}));
    ASSERT_TRUE(send);
    sim->clearRequests();
    sim->overridePath(kSendPath, {{"delayMs", 600000}, {"times", 1}});
    typeOn(*send->keyBoard(), "13900005555");
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kSendPath).empty(); }));
    testenv::advance(kMCHttpDefaultTimeout);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(3);
    ASSERT_TRUE(shown(MCChangeOutcome::kNotFound));
    EXPECT_EQ(send->keyBoard()->input()->text(), "13900005555") << "the number sent is kept for the retry";

    sim->release(); // the server returns the coupons to 5555 now
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(sendsMade(), 1u);
    uitest::tap(*send->keyBoard()->deleteBtn());
    typeOn(*send->keyBoard(), "13900008888");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_TRUE(shown(MCChangeOutcome::landedText("13900005555")));
    EXPECT_EQ(receipts(), 0u) << "no receipt for 5555 over 8888's send";
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 1u) << "nothing more sent";
    EXPECT_EQ(nav->topViewController(), send);
    EXPECT_EQ(send->keyBoard()->input()->text(), "13900008888");
    testenv::advance(3);

    typeOn(*send->keyBoard(), ""); // the staff send to 8888 after all
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kSendPath).size(), 2u);
    EXPECT_EQ(sendsMade(), 2u);
    auto receipt = std::dynamic_pointer_cast<MCReturnCouponSuccessVC>(nav->topViewController());
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->phone, "13900008888");
}

INSTANTIATE_TEST_SUITE_P(
    Waits, LostSendTest,
    ::testing::Values(
        LostSendCase{"LostAfterTheSend", {{"loseReply", "close"}, {"times", 1}}, LostSendCase::Answer, true, true},
        LostSendCase{"RefusedAnswerLost", {{"returnCode", "03"}, {"loseReply", "close"}, {"times", 1}},
                     LostSendCase::Answer, false, false},
        LostSendCase{"TimedOutThenCarriedOut", {{"delayMs", 600000}, {"times", 1}}, LostSendCase::TimeOut, true,
                     false},
        LostSendCase{"StoppedWaitingThenCarriedOut", {{"delayMs", 600000}, {"times", 1}}, LostSendCase::WayOut,
                     true, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
