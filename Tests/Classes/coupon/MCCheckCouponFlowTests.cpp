// Checking coupons end to end against the store simulator (store E1001), as
// the boss does it from the home screen: the entry keypad, the query result,
// the verification without a desk (a coupon code) and with one (a diner's
// mobile number), the receipt and its way back, and the verification found
// in the records and their detail.

#include "Classes/core/MCAccount.h"
#include "Tests/support/SendPermitForTesting.h"
#include "Classes/coupon/CheckCouponParam.h"
#include "Classes/coupon/MCCheckCouponDetailVC.h"
#include "Classes/coupon/MCCheckCouponSuccessVC.h"
#include "Classes/coupon/MCCheckCouponTableVC.h"
#include "Classes/coupon/MCCheckCouponVC.h"
#include "Classes/coupon/MCCheckRecordVC.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/coupon/MCReturnSuccessCell.h"
#include "Classes/coupon/MCTableCouponVC.h"
#include "Classes/coupon/MCVerifyCouponDetailVC.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCDateUtil.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/Classes/coupon/CheckCouponFlowFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

namespace {

using namespace checkcouponflow;

// The lottery coupon carries no detail: its line on the verification screen
// and on the receipt names its kind, beside the prize marker and "x1".
TEST_F(CheckCouponFlowTest, ALotteryCouponsLineNamesItsKind) {
    setDeskDistinction(false);
    typeOnKeypad("8801000104");
    auto codeResult = result();
    ASSERT_TRUE(codeResult);
    EXPECT_EQ(codeResult->singleBtn()->currentTitleText(), "确定(共1张)") << "a net coupon starts chosen";
    uitest::tap(*codeResult->singleBtn());
    auto plain = top<MCCheckCouponTableVC>();
    ASSERT_TRUE(plain);
    uitest::tap(*plain->titleText());
    auto line = std::dynamic_pointer_cast<MCCheckCouponTableCell>(
        plain->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(line);
    line->layoutIfNeeded();
    EXPECT_EQ(line->type()->image()->name(), "prize_marker");
    EXPECT_EQ(line->content()->text(), "抽奖券");
    EXPECT_EQ(uitest::textCutIn(*line->content()), "");
    EXPECT_EQ(line->count()->text(), "x1");

    uitest::tap(*plain->confirmBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(sim->requestsTo(kVerifyPath).size(), 1u);
    auto receipt = top<MCCheckCouponSuccessVC>();
    ASSERT_TRUE(receipt);
    auto row = std::dynamic_pointer_cast<MCReturnSuccessCell>(
        receipt->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(row);
    row->layoutIfNeeded();
    EXPECT_EQ(row->type()->image()->name(), "prize_marker");
    EXPECT_EQ(row->couponContent()->text(), "抽奖券");
    EXPECT_EQ(uitest::textCutIn(*row->couponContent()), "");
    EXPECT_EQ(row->count()->text(), "x1");
}

TEST_F(CheckCouponFlowTest, BossChecksACodeAndAPhoneThenFindsThemInTheRecords) {
    EXPECT_EQ(entry->title(), "验券");
    ASSERT_TRUE(entry->navigationItem()->rightBarButtonItem());

    // Nothing typed: a notice, and the screen stays.
    typeOnKeypad("");
    EXPECT_EQ(uitest::lastHudText(), "请输入券码或手机号");
    EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), 0.75);
    EXPECT_EQ(nav->topViewController(), entry);

    // ---- a coupon code, verified without a desk ----
    setDeskDistinction(false);
    typeOnKeypad("8801000201");
    auto codeResult = result();
    ASSERT_TRUE(codeResult);
    EXPECT_EQ(codeResult->param, "8801000201");
    EXPECT_EQ(entry->keyBoard()->input()->text(), "") << "the keypad handed the text over";
    uitest::tap(uitest::present(codeResult->singleTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)),
                                "the first coupon row"));
    uitest::tap(*codeResult->singleBtn());
    auto plain = top<MCCheckCouponTableVC>();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->className(), "MCCheckCouponTableVC");
    EXPECT_EQ(plain->titleText()->currentTitleText(), "共1张优惠券");
    EXPECT_EQ(plain->tableView()->numberOfRowsInSection(0), 0) << "the chosen rows start folded";
    uitest::tap(*plain->titleText());
    EXPECT_DOUBLE_EQ(plain->tableViewHeight(), 44);
    auto row = std::dynamic_pointer_cast<MCCheckCouponTableCell>(
        plain->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->count()->text(), "x1");

    NSDate::setNowForTesting(kNow); // the clock at the tap
    uitest::tap(*plain->confirmBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    const auto sent = sim->requestsTo(kVerifyPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"],
              Json({{"data", "{\"actkeys\":[{\"actkeyId\":\"C201\",\"verifyType\":\"1\",\"couponsType\":\"2\","
                             "\"rockoverTime\":\"2026-12-14 12:00:00\"}]}"}}))
        << "only the text, without a desk";
    auto receipt = top<MCCheckCouponSuccessVC>();
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->title(), "验券凭证");
    EXPECT_TRUE(receipt->navigationItem()->hidesBackButton());
    EXPECT_EQ(receipt->deskLabel()->text(), "共使用1张券");
    EXPECT_EQ(receipt->ownPhone(), "13900000003");
    EXPECT_EQ(receipt->phoneLabel()->text(), "13900000003");
    EXPECT_EQ(receipt->timeLabel()->text(), "2026-12-14 12:00");
    uitest::tap(*receipt->continueBtn());
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), entry) << "back to the entry above the boss home";
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    // ---- a diner's mobile number, verified at a desk ----
    setDeskDistinction(true);
    typeOnKeypad("13900000001");
    auto phoneResult = result();
    ASSERT_TRUE(phoneResult);
    const auto& share = phoneResult->choice().shareInfos();
    ASSERT_GE(share.size(), 3u);
    NSInteger face = 0;
    while (face < 3 && share[static_cast<std::size_t>(face)]->info()->id != "C101") ++face;
    ASSERT_LT(face, 3);
    uitest::tap(uitest::present(
        phoneResult->viewpagerTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(face, 0)), "the row of C101"));
    testenv::advance(0.5);
    uitest::tap(*phoneResult->viewpagerBtn());
    auto desk = top<MCTableCouponVC>();
    ASSERT_TRUE(desk);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(desk->titleText()->currentTitleText(), "共4张优惠券");
    EXPECT_TRUE(desk->hallChooseBtn()->isSelected()) << "the diner's desk A3 is a hall desk";
    EXPECT_EQ(desk->hallNameTextField()->text(), "A3");

    // A hall choice with an empty hall field is refused, whatever the room says.
    desk->hallNameTextField()->setText("");
    desk->roomNameTextField()->setText("包间1");
    sim->clearRequests();
    uitest::tap(*desk->confirmBtn());
    testenv::advance(0.1);
    EXPECT_EQ(uitest::lastHudText(), "请填写桌位号");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo(kVerifyPath).empty());

    testenv::advance(2); // the message covers the screen until it hides
    uitest::tap(*desk->roomChooseBtn());
    EXPECT_TRUE(desk->roomChooseBtn()->isSelected());
    EXPECT_FALSE(desk->hallChooseBtn()->isSelected());
    uitest::tap(*desk->confirmBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(sim->requestsTo(kVerifyPath).size(), 1u);
    const Json params = sim->requestsTo(kVerifyPath)[0]["params"];
    EXPECT_EQ(params.value("deskType", ""), "1");
    EXPECT_EQ(params.value("deskNo", ""), "包间1");
    const Json text = lastVerification();
    EXPECT_EQ(ids(text, "2"), (std::vector<std::string>{"C104", "C101", "C103", "C102"}));
    EXPECT_TRUE(ids(text, "4").empty()) << "every offered net coupon is used now";
    auto deskReceipt = top<MCCheckCouponSuccessVC>();
    ASSERT_TRUE(deskReceipt);
    ASSERT_TRUE(deskReceipt->deskLabel()->attributedText());
    EXPECT_EQ(deskReceipt->deskLabel()->attributedText()->string(), "包间1  共使用4张券");
    EXPECT_DOUBLE_EQ(MC_REQUIRE(deskReceipt->deskLabel()->attributedText()->attributesAtIndex(0).font)->pointSize(), 16);
    EXPECT_DOUBLE_EQ(MC_REQUIRE(deskReceipt->deskLabel()->attributedText()->attributesAtIndex(6).font)->pointSize(), 14);
    EXPECT_EQ(deskReceipt->ownPhone(), "13900000001");
    EXPECT_EQ(deskReceipt->tableView()->numberOfRowsInSection(0), 3);
    uitest::tap(*deskReceipt->continueBtn());
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), entry);

    // ---- the records ----
    entry->toRecord();
    auto records = top<MCCheckRecordVC>();
    ASSERT_TRUE(records);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    UITableView& table = *records->tableView();
    std::optional<NSIndexPath> found;
    for (NSInteger s = 0; s < table.numberOfSections() && !found; ++s)
        for (NSInteger r = 0; r < table.numberOfRowsInSection(s) && !found; ++r) {
            auto cell = std::dynamic_pointer_cast<MCCheckRecordCell>(
                table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(r, s)));
            if (cell && cell->desk()->text() == "包间1") found = NSIndexPath::indexPathForRow(r, s);
        }
    ASSERT_TRUE(found) << "the desk verification is among the records";
    auto cell = std::dynamic_pointer_cast<MCCheckRecordCell>(table.cellForRowAtIndexPath(*found));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->phone()->text(), "13900000001");
    records->didSelectRowAtIndexPath(table, *found);
    auto detail = top<MCVerifyCouponDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "验券详情");
    ASSERT_TRUE(detail->desk()->attributedText());
    EXPECT_EQ(detail->desk()->attributedText()->string(), "包间1  共使用4张券");
    EXPECT_EQ(detail->phone()->text(), "13900000001");
    ASSERT_EQ(detail->tableview()->numberOfRowsInSection(0), 3);
    EXPECT_DOUBLE_EQ(detail->tableViewHeight(), 132);
}

// 验券 on a slow network: the desk screen's confirm is held for 3 s. A second
// confirm a second later and the back arrow meanwhile do nothing (the busy
// HUD covers the whole window, navigation bar included), so the receipt comes
// on the screen that sent it; and the coupon list, shown again, asks anew and
// shows the coupons just used under "已用".
TEST_F(CheckCouponFlowTest, ASlowVerificationCannotBeLeftAndTheListShowsItOnReturn) {
    setDeskDistinction(true);
    typeOnKeypad("13900000001");
    auto list = result();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->usedBtn()->currentTitleText(), "已用 (1)");
    uitest::tap(*list->viewpagerBtn());
    auto desk = top<MCTableCouponVC>();
    ASSERT_TRUE(desk);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    const std::string header = desk->titleText()->currentTitleText(); // "共N张优惠券"
    const int chosen = std::stoi(header.substr(std::string("共").size()));
    ASSERT_GT(chosen, 0);

    sim->clearRequests();
    sim->overridePath(kVerifyPath, {{"delayMs", 3000}, {"times", 1}});
    uitest::tap(*desk->confirmBtn());
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kVerifyPath).empty(); }));
    EXPECT_EQ(uitest::lastHudText(), "正在验券，请稍候...");
    testenv::advance(1);
    uitest::tap(*desk->confirmBtn());
    UIButton* back = uitest::barButton(*nav, true);
    ASSERT_TRUE(back);
    EXPECT_NE(uitest::tap(*back), back) << "the HUD takes the tap";
    desk->confirmCheck(); // a key or a direct call sends nothing either
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), desk) << "the screen stays while the verification runs";
    EXPECT_TRUE(desk->isVerifying());

    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo(kVerifyPath).size(), 1u);
    auto receipt = top<MCCheckCouponSuccessVC>();
    ASSERT_TRUE(receipt) << "the receipt shows";
    EXPECT_FALSE(desk->isVerifying());
    EXPECT_TRUE(list->needsReload());

    // Back on the list: a new query, and the coupons used now count as used.
    nav->popToViewController(list, false);
    auto shown = result();
    ASSERT_EQ(shown, list);
    EXPECT_EQ(sim->requestsTo("/web/catering/checkCoupons.action").size(), 1u);
    EXPECT_FALSE(list->needsReload());
    EXPECT_EQ(list->usedBtn()->currentTitleText(), "已用 (" + std::to_string(1 + chosen) + ")");
    EXPECT_EQ(list->currIndex(), 1) << "back on the usable tab";
}

// A verification refused because the coupon changed state meanwhile (used at
// another till): "验券失败", and the staff are back on the coupon list, asked
// anew, which shows the coupon as it is now (no longer to be confirmed).
TEST_F(CheckCouponFlowTest, ARefusedVerificationGoesBackToTheListAskedAnew) {
    setDeskDistinction(false);
    typeOnKeypad("8801000104");
    auto list = result();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->singleBtn()->currentTitleText(), "确定(共1张)");
    uitest::tap(*list->singleBtn());
    auto plain = top<MCCheckCouponTableVC>();
    ASSERT_TRUE(plain);

    // Another till uses the coupon first.
    CheckCouponParam elsewhere;
    elsewhere.data = std::string(R"({"actkeys":[{"actkeyId":"C104","verifyType":"2","couponsType":"2",)"
                                 R"("rockoverTime":"2026-12-14 11:59:00"}]})");
    std::optional<std::string> firstCode;
    MCCouponManager::sharedInstance()->checkCoupon(MCSendPermitForTesting::permit(), elsewhere, [&](const std::string& code) { firstCode = code; });
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(firstCode, std::optional<std::string>("00"));

    sim->clearRequests();
    uitest::tap(*plain->confirmBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(sim->requestsTo(kVerifyPath).size(), 1u);
    testenv::advance(0.1);
    const auto texts = uitest::hudTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "验券失败"), texts.end());
    testenv::advance(1); // the slide back
    auto shown = result();
    ASSERT_EQ(shown, list) << "back on the coupon list, not " << nav->topViewController()->className();
    EXPECT_EQ(sim->requestsTo("/web/catering/checkCoupons.action").size(), 1u) << "asked anew";
    shown->singleTableView()->layoutIfNeeded();
    auto row = shown->singleTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(row);
    EXPECT_EQ(shown->choice().couponInfoList().front()->useStatus, std::optional<std::string>("2"));
    EXPECT_TRUE(shown->singleBtn()->isHidden()) << "a used coupon is not offered again";
}

// Back on the coupon list after a verification (refused by the server, or
// failed without an answer and left by the back arrow): the list asks anew
// and its choice starts afresh, and so does its button, which does what it
// says: nothing chosen, it says so; a coupon chosen again, it verifies it.
TEST_F(CheckCouponFlowTest, TheListAskedAnewAfterAVerificationShowsItsNewChoiceOnItsButton) {
    struct Case {
        const char* way;
        Json answer;
        bool leaveByBack;
        const char* code; // a face voucher: it starts unchosen
    };
    const std::vector<Case> cases = {
        {"refused", {{"returnCode", "03"}, {"times", 1}}, false, "8801000101"},
        {"failed without an answer, then back", {{"status", 500}, {"times", 1}}, true, "8801000201"},
    };
    setDeskDistinction(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        typeOnKeypad(c.code);
        auto list = result();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->singleBtn()->currentTitleText(), "确定");
        uitest::tap(*MC_REQUIRE(list->singleTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0))));
        EXPECT_EQ(list->singleBtn()->currentTitleText(), "确定(共1张)");
        uitest::tap(*list->singleBtn());
        auto plain = top<MCCheckCouponTableVC>();
        ASSERT_TRUE(plain);

        sim->clearRequests();
        sim->overridePath(kVerifyPath, c.answer);
        uitest::tap(*plain->confirmBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        if (c.leaveByBack) {
            ASSERT_EQ(nav->topViewController(), plain) << "stays for another try";
            uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
            testenv::advance(1); // the slide back
        }
        auto shown = result();
        ASSERT_EQ(shown, list);
        EXPECT_EQ(sim->requestsTo("/web/catering/checkCoupons.action").size(), 1u) << "asked anew";
        ASSERT_EQ(list->choice().couponInfoList().size(), 1u);
        list->singleTableView()->layoutIfNeeded();
        EXPECT_EQ(list->choice().selectCount(), 0) << "nothing chosen";
        EXPECT_EQ(list->singleBtn()->currentTitleText(), "确定") << "the button follows the choice held now";
        EXPECT_FALSE(list->singleBtn()->isHidden());

        ProgressHud::resetLogForTesting();
        uitest::tap(*list->singleBtn());
        testenv::advance(0.1);
        EXPECT_EQ(uitest::lastHudText(), "您还没有选中任何优惠券");
        testenv::advance(2);
        EXPECT_EQ(nav->topViewController(), list);

        uitest::tap(*MC_REQUIRE(list->singleTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0))));
        EXPECT_EQ(list->singleBtn()->currentTitleText(), "确定(共1张)");
        uitest::tap(*list->singleBtn());
        auto again = top<MCCheckCouponTableVC>();
        ASSERT_TRUE(again) << "the button verifies what it says";
        EXPECT_NE(again, plain);
        EXPECT_EQ(again->titleText()->currentTitleText(), "共1张优惠券");
        uitest::tap(*again->confirmBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        auto receipt = top<MCCheckCouponSuccessVC>();
        ASSERT_TRUE(receipt);
        uitest::tap(*receipt->continueBtn());
        testenv::advance(1);
        ASSERT_EQ(nav->topViewController(), entry);
    }
}

} // namespace
