// Returning coupons end to end against the store simulator (store E1001:
// rules 100 -> 10 and 200 -> 20), as the boss does it from the home screen and
// as an authorised staff device does it from its tab: the amount 480 on the
// entry keypad, the diner's number on the returning screen, the receipt, the
// way back, and the send found in the returned-coupon records once the
// record download has fetched it.

#include "Classes/core/MCAccountManager.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/coupon/MCReturnRecordVC.h"
#include "Tests/Classes/returncoupon/ReturnCouponScreenFixture.h"
#include "Tests/support/SendPermitForTesting.h"

namespace {

class ReturnCouponFlowTest : public ReturnCouponScreenTest {
protected:
    void SetUp() override {
        ReturnCouponScreenTest::SetUp();
        MCReturnRecordVC::registerStoryboard();
    }

    // Lets the record download run until it has fetched every page.
    static bool downloadEverything() {
        auto manager = MCCouponManager::sharedInstance();
        for (int i = 0; i < 10 && manager->downloadCouponTimer(); ++i) {
            testenv::advance(MCCouponManager::kDownloadInterval);
            if (!testenv::runNetworkUntilQuiet()) return false;
        }
        return !manager->downloadCouponTimer();
    }

    // Returns coupons for 480 to the diner and checks the receipt, the
    // simulator's new record and the way back.
    void returnFor480(const std::string& phone, bool employee) {
        ASSERT_TRUE(entry->keyBoard()) << "the activity runs";
        EXPECT_EQ(entry->rulesView()->text(), "消费满100元返10元\n消费满200元返20元");
        auto send = typeAmount("480");
        ASSERT_TRUE(send);
        ASSERT_EQ(send->tableView()->numberOfRowsInSection(0), 1) << "2 x 20, the last 80 earn nothing";
        typeOn(*send->keyBoard(), phone);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        auto receipt = top<MCReturnCouponSuccessVC>();
        ASSERT_TRUE(receipt);
        EXPECT_EQ(receipt->totalLabel()->text(), "返券成功，共返2张优惠券");
        EXPECT_EQ(receipt->phoneLabel()->text(), phone);
        EXPECT_EQ(receipt->costLabel()->text(), "￥ 480");

        const Json records = sim->state("/couponStores/E1001/records");
        ASSERT_TRUE(records.is_array() && !records.empty());
        const Json& added = records.back();
        EXPECT_EQ(added["linkmanTel"], phone);
        EXPECT_EQ(added["consumeCount"], "480");
        EXPECT_EQ(added["coupons"], Json::array({{{"couponContent", "20"}, {"count", "2"}}}));

        uitest::tap(*receipt->continueBtn());
        testenv::advance(1);
        settle();
        EXPECT_EQ(nav->topViewController(), entry);
        EXPECT_EQ(nav->viewControllers().size(), employee ? 1u : 2u);
        EXPECT_EQ(countSubviews<MCCouponKeyBoard>(*entry->view()), 1u) << "laid out anew, not twice";
    }

    // The returned-coupon records opened from the entry screen's record
    // button hold the send to this phone.
    void recordsShow(const std::string& phone) {
        ASSERT_TRUE(downloadEverything());
        auto button = entry->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(button && button->customView());
        uitest::tap(*button->customView());
        auto records = top<MCReturnRecordVC>();
        ASSERT_TRUE(records);
        ASSERT_TRUE(testenv::runUntil([&] { return records->pendingReads() == 0; }));
        testenv::advance(1);
        int found = 0;
        for (const auto& [day, frames] : records->dicts())
            for (const auto& frame : frames)
                if (frame->info() && frame->info()->linkmanTel == phone && frame->info()->consumeCount == "480") ++found;
        EXPECT_EQ(found, 1);
    }
};

TEST_F(ReturnCouponFlowTest, TheBossReturnsCouponsFor480AndFindsThemInTheRecords) {
    signInAs(MCLoginTypeBoss, 0);
    ASSERT_TRUE(openEntry());
    returnFor480("13900001234", false);
    recordsShow("13900001234");
}

TEST_F(ReturnCouponFlowTest, AStaffDeviceReturnsCouponsFromItsTab) {
    auto account = MCAccount::currentAccount();
    account->entId = std::string("E1001");
    account->appNodeUrl = sim->nodeUrl("s1");
    ASSERT_TRUE(account->save());
    sim->authoriseDevice(MCAccountManager::deviceId(), "E1001", "吧台手机");
    std::optional<std::string> code;
    MCAccountManager::sharedInstance()->employeeSigninWithCallback(MCSendPermitForTesting::permit(), [&](const std::string& c) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    ASSERT_EQ(code, "00");
    account = MCAccount::currentAccount();
    ASSERT_EQ(account->loginType, MCLoginTypeEmployee);
    account->accountRights = MCAccountRightReturnCoupon; // as the grant's push sets it
    ASSERT_TRUE(account->save());

    ASSERT_TRUE(openEntry(/*asTabRoot=*/true));
    EXPECT_TRUE(entry->navigationItem()->leftBarButtonItems().empty());
    EXPECT_NEAR(entry->keyBoard()->frame().origin.y, 667 - (667 * 0.4 + 70) - 64 - 49, 1e-9);
    returnFor480("13700007777", true);
    recordsShow("13700007777");
}

} // namespace
