// The verification text byte for byte, the coupon-line texts of the chosen
// rows, and the desk screen's fold, grid and desk choice.

#include "Classes/coupon/MCCheckCouponSuccessVC.h"
#include "Classes/coupon/MCCheckCouponTableVC.h"
#include "Classes/coupon/MCReturnSuccessCell.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/coupon/MCTableCouponVC.h"
#include "Classes/kits/KQNavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

namespace {

// Sets just the id and verifyType; the other fields keep their defaults, so a test that needs a
// count, phone or owner mark fills it in afterwards.
std::shared_ptr<MCCouponQueryResultBean> coupon(const std::string& id, const std::string& verifyType) {
    auto c = std::make_shared<MCCouponQueryResultBean>();
    c->id = id;
    c->verifyType = verifyType;
    return c;
}

// Compares whole strings, not parsed JSON, so a change in key order, spacing or object order fails
// here even when the JSON would mean the same.
TEST(MCCouponVerifyText, ObjectsInTheFixedKeyOrder) {
    const auto a = coupon("4001", "2"), b = coupon("4002", "2"), face = coupon("4003", "1");
    const auto r1 = coupon("5001", "1"), r2 = coupon("5002", "1"), r3 = coupon("5003", "1");
    const auto quoted = coupon("a\"b", "2");
    // Builds one expected object. Its time is the constant that the clock callback below returns,
    // so the two literals must change together.
    const auto o = [](const char* id, const char* verifyType, const char* type) {
        return std::string("{\"actkeyId\":\"") + id + "\",\"verifyType\":\"" + verifyType + "\",\"couponsType\":\"" +
               type + "\",\"rockoverTime\":\"2026-12-14 12:00:00\"}";
    };
    // The used coupons come first with couponsType "2", then the offered net coupons (verifyType
    // "2") left unused with "4". With a used and a, b offered, the text holds 4001 as "2" and 4002
    // as "4". The second case offers b before a yet expects a first, so the used ones keep the
    // order of the used list. A face coupon (verifyType "1") that was offered but not used adds no
    // object.
    const struct {
        const char* name;
        MCCouponChoice::Coupons used, offered;
        std::string text;
    } cases[] = {
        {"one used, another net coupon offered", {a}, {a, b},
         "{\"actkeys\":[" + o("4001", "2", "2") + "," + o("4002", "2", "4") + "]}"},
        {"every offered net coupon used", {a, b}, {b, a}, "{\"actkeys\":[" + o("4001", "2", "2") + "," +
                                                              o("4002", "2", "2") + "]}"},
        {"a face coupon offered but not chosen stays out", {a}, {face, a},
         "{\"actkeys\":[" + o("4001", "2", "2") + "]}"},
        {"three of one row are three objects", {r1, r2, r3}, {r1, r2, r3},
         "{\"actkeys\":[" + o("5001", "1", "2") + "," + o("5002", "1", "2") + "," + o("5003", "1", "2") + "]}"},
        {"a quote in an id is escaped", {quoted}, {quoted},
         "{\"actkeys\":[" + o("a\\\"b", "2", "2") + "]}"},
    };
    for (const auto& c : cases) {
        int calls = 0;
        // The time comes in through a callback, which keeps the text repeatable and lets the test
        // count how often it is asked for.
        const std::string text = MCCouponVerifyText(c.used, c.offered, [&] {
            ++calls;
            return std::string("2026-12-14 12:00:00");
        });
        EXPECT_EQ(text, c.text) << c.name;
        // Parsing catches broken escaping: an id holding a bare quote would end its string early
        // and make the text invalid JSON.
        EXPECT_NO_THROW({ [[maybe_unused]] const Json parsed = Json::parse(text); }) << c.name;
        // The first case uses one coupon but writes two objects, so it expects two calls: the
        // unused net coupon takes its own time as well.
        EXPECT_EQ(static_cast<std::size_t>(calls), Json::parse(text)["actkeys"].size())
            << c.name << ": the time is taken for each object";
    }
}

// The type picks the marker and the ending put after the detail: "10" of type "1" reads 10元代金券,
// "8.5" of type "2" reads 8.5折券. Type "3" without a detail leaves the bare 券 and ignores the
// title. Type "4" shows the detail unchanged and falls back to 抽奖券 when it is missing or empty. An
// empty or unknown type shows the title, or 优惠券 when that is empty. Without a type there is no
// marker, and the detail gets 券. A missing count reads x1.
TEST(MCCouponLineOf, TextsAndMarkersByKind) {
    const struct {
        std::optional<std::string> type, detail, title, count;
        MCCouponLine line;
    } cases[] = {
        {"1", "10", "十元", "2", {"return_right_marker", "10元代金券", "x2"}},
        {"2", "8.5", std::nullopt, std::nullopt, {"discount_marker", "8.5折券", "x1"}},
        {"3", "可乐", std::nullopt, "1", {"entity_maker", "可乐券", "x1"}},
        {"3", std::nullopt, "饮品", "1", {"entity_maker", "券", "x1"}},
        {"4", "一等奖", "抽奖", "1", {"prize_marker", "一等奖", "x1"}},
        {"4", "", "幸运抽奖", "1", {"prize_marker", "抽奖券", "x1"}},
        {"4", std::nullopt, std::nullopt, "2", {"prize_marker", "抽奖券", "x2"}},
        {"", std::nullopt, "", "1", {"no_type_marker", "优惠券", "x1"}},
        {"7", std::nullopt, "神秘", "3", {"no_type_marker", "神秘", "x3"}},
        {std::nullopt, "免单", "神秘", "1", {std::nullopt, "免单券", "x1"}},
    };
    for (const auto& c : cases) {
        MCCouponQueryResultBean bean;
        bean.couponType = c.type;
        bean.couponDetail = c.detail;
        bean.title = c.title;
        bean.count = c.count;
        EXPECT_EQ(MCCouponLineOf(bean), c.line) << c.type.value_or("none") << " " << c.detail.value_or("none");
    }
}

class TableCouponTest : public CoreTest {
protected:
    // The coupon manager and the storyboard registrations outlive a single test, so both are
    // cleared before this screen's storyboard is registered. Registering before the clearing would
    // lose it, and open() could not create the screen.
    void SetUp() override {
        CoreTest::SetUp();
        MCCouponManager::resetForTesting();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCCheckCouponTableVC::registerStoryboard();
        ASSERT_TRUE(signInOneStoreBoss());
    }
    // The screens are released first and pending work runs out before the shared state is reset,
    // so late callbacks cannot write into a manager that was already cleared. The window is null
    // when a test ends before open().
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        testenv::runUntilIdle();
        MCCouponManager::resetForTesting();
        UIStoryboard::removeAllRegistrationsForTesting();
    }
    // Shows the desk screen above a plain MCBaseVC and returns once the network is quiet and a
    // second has passed. Overrides for the desk request must therefore be set before this call.
    std::shared_ptr<MCTableCouponVC> open(const MCCouponVerifyInput& input) {
        auto vc = std::dynamic_pointer_cast<MCTableCouponVC>(
            UIStoryboard::storyboardWithName("checkcoupon")->instantiateViewControllerWithIdentifier("MCTableCouponVC"));
        // The input goes in before the push, so the screen already has its coupons and desk when
        // its view loads.
        vc->setCouponVerifyInput(input);
        nav = std::make_shared<KQNavigationController>(std::make_shared<MCBaseVC>());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        nav->pushViewController(vc, false);
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(1);
        return vc;
    }
    // Makes n face coupons with ids C101, C102 and so on. The three lists hold the same bean
    // objects, so changing a bean through one list shows in the others.
    static MCCouponVerifyInput rows(std::size_t n) {
        MCCouponVerifyInput input;
        for (std::size_t i = 0; i < n; ++i) input.showBeans.push_back(coupon("C10" + std::to_string(i + 1), "1"));
        input.verifyBeans = input.showBeans;
        input.backupInfoList = input.showBeans;
        input.couponCount = static_cast<std::int32_t>(n);
        return input;
    }
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

TEST_F(TableCouponTest, FoldGridAndContentHeights) {
    // The store's common desks (from the simulator's fixture).
    sim->overridePath("/web/catering/getRecommendWords.action",
                      {{"json", {{"returnCode", "00"},
                                 {"commonDeskInfo", Json::array({{{"deskNo", "A1"}, {"deskType", "2"}},
                                                                 {{"deskNo", "A2"}, {"deskType", "2"}},
                                                                 {{"deskNo", "A3"}, {"deskType", "2"}},
                                                                 {{"deskNo", "A4"}, {"deskType", "2"}},
                                                                 {{"deskNo", "包间1"}, {"deskType", "1"}},
                                                                 {{"deskNo", "包间2"}, {"deskType", "1"}},
                                                                 {{"deskType", "1"}}})}}}});
    // 包间9 is not among the desks the server lists, so finding it in the room field proves that it
    // came from the input.
    auto input = rows(4);
    input.deskName = std::string("包间9");
    input.deskType = std::string("1");
    auto vc = open(input);
    EXPECT_TRUE(vc->roomChooseBtn()->isSelected());
    EXPECT_FALSE(vc->hallChooseBtn()->isSelected());
    EXPECT_EQ(vc->roomNameTextField()->text(), "包间9");
    EXPECT_EQ(vc->hallNameTextField()->text(), "");

    // The entry without a deskNo is kept and counted: four hall desks, two numbered rooms and this
    // one make seven.
    ASSERT_EQ(vc->dataSource().size(), 7u);
    EXPECT_FALSE(vc->deskTitle()->isHidden());
    // Three lines in 105 points make 35 a line.
    EXPECT_DOUBLE_EQ(vc->collectionHeight(), 105) << "seven desks, three lines";
    // The content height is a fixed 380 plus the grid plus the coupon table. The table starts
    // folded and adds nothing, giving 485.
    EXPECT_DOUBLE_EQ(vc->scollViewHeight(), 380 + 105);
    EXPECT_DOUBLE_EQ(vc->tableViewHeight(), 0);
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 0);

    // Tapping the title unfolds the table: four rows of 44 make 176, and the content grows to 661.
    // The second tap must bring back exactly 485, so the height is not allowed to pile up over
    // repeated folds.
    uitest::tap(*vc->titleText());
    EXPECT_DOUBLE_EQ(vc->tableViewHeight(), 176);
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 4);
    EXPECT_DOUBLE_EQ(vc->scollViewHeight(), 380 + 105 + 176);
    EXPECT_EQ(vc->arrowBtn()->imageForState(UIControlStateNormal)->name(), "up_arrow_blue");
    uitest::tap(*vc->titleText());
    EXPECT_DOUBLE_EQ(vc->scollViewHeight(), 380 + 105);

    // A hall desk from the grid moves the choice to the hall and empties the room.
    vc->didSelectItemAtIndexPath(*vc->collectionView(), NSIndexPath::indexPathForRow(1, 0));
    // Item 1 is A2 with deskType "2", a hall desk. The 包间9 from the input must go, so that one
    // desk at most stays filled in.
    EXPECT_TRUE(vc->hallChooseBtn()->isSelected());
    EXPECT_EQ(vc->hallNameTextField()->text(), "A2");
    EXPECT_EQ(vc->roomNameTextField()->text(), "");
    // A room without a number fills the room field with nothing.
    vc->didSelectItemAtIndexPath(*vc->collectionView(), NSIndexPath::indexPathForRow(6, 0));
    // Item 6 is the entry with deskType "1" and no deskNo. It still switches the choice to the
    // room and clears A2, which leaves both fields empty.
    EXPECT_TRUE(vc->roomChooseBtn()->isSelected());
    EXPECT_EQ(vc->roomNameTextField()->text(), "");
    EXPECT_EQ(vc->hallNameTextField()->text(), "");

    // Editing a field selects its kind.
    vc->textFieldDidBeginEditing(*vc->hallNameTextField());
    EXPECT_TRUE(vc->hallChooseBtn()->isSelected());
    EXPECT_FALSE(vc->roomChooseBtn()->isSelected());
}

// No coupon list lies below the desk screen here, just a plain MCBaseVC, and after the server's
// refusal the desk screen is still on top.
TEST_F(TableCouponTest, FailedVerificationKeepsTheScreen) {
    sim->overridePath("/web/catering/getRecommendWords.action", {{"returnCode", "01"}});
    sim->overridePath("/web/catering/useMarketingCouponsNewForReturnCoupon.action", {{"returnCode", "03"}});
    auto input = rows(1);
    // The desk has a name but no deskType. It is taken as a hall desk, and the request below
    // carries deskType "2" for it.
    input.deskName = std::string("A8");
    auto vc = open(input);
    EXPECT_TRUE(vc->deskTitle()->isHidden()) << "no desks came";
    EXPECT_TRUE(vc->hallChooseBtn()->isSelected());
    EXPECT_EQ(vc->hallNameTextField()->text(), "A8");
    uitest::tap(*vc->confirmBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // A short step shows the HUD text while it is fresh; the two seconds after it go well past the
    // HUD's 0.75, so a delayed pop would have happened before the stack is checked.
    testenv::advance(0.1);
    EXPECT_EQ(uitest::lastHudText(), "验券失败");
    testenv::advance(2);
    EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), 0.75);
    EXPECT_EQ(nav->topViewController(), vc);
    const auto sent = sim->requestsTo("/web/catering/useMarketingCouponsNewForReturnCoupon.action");
    // Stops the test here when nothing was sent, since the next lines read sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"].value("deskType", ""), "2");
    EXPECT_EQ(sent[0]["params"].value("deskNo", ""), "A8");
}

} // namespace

namespace {

// The receipt on its own: the diner's phone from the last own row, "x1" for
// a row without count, the plain count text, and where "继续验券" leads by role.
class CheckCouponReceiptTest : public CoreTest {
protected:
    // The test saves an account as the signed-in one, so it is invalidated here to keep its role
    // from reaching later tests.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        testenv::runUntilIdle();
        MCAccount::invalid();
    }
    std::shared_ptr<UIWindow> window;
};

TEST_F(CheckCouponReceiptTest, OwnPhoneRowsAndTheWayBack) {
    // The stack is five deep before the tap: the root, three plain screens and the receipt. An
    // employee ends on the root alone, a boss one screen above it.
    const struct {
        NSInteger loginType;
        std::size_t depthAfter; // screens left on the stack
    } cases[] = {{MCLoginTypeEmployee, 1}, {MCLoginTypeBoss, 2}};
    for (const auto& c : cases) {
        // The account is saved before the receipt is made, so the role is in place whenever the
        // receipt reads it. The second round's save replaces the first one's.
        auto account = std::make_shared<MCAccount>();
        account->loginType = c.loginType;
        ASSERT_TRUE(account->save());

        // The two own rows carry different phones, so picking the first own row would give
        // 13900000001 and fail. own1 has no count on purpose, for the "x1" text.
        auto own1 = coupon("1", "1"), other = coupon("2", "1"), own2 = coupon("3", "1");
        own1->isMyOwn = "1";
        own1->phone = "13900000001";
        other->phone = "13900000009";
        own2->isMyOwn = "1";
        own2->phone = "13900000002";
        own2->count = "3";
        auto receipt = std::make_shared<MCCheckCouponSuccessVC>();
        // Five is 1 + 1 + 3 over the rows, while there are three rows, so a label that counted
        // rows would read 3 and fail.
        receipt->count = 5;
        receipt->ShowBeans = {own1, other, own2};
        receipt->time = "2026-12-14 12:00";

        auto nav = std::make_shared<KQNavigationController>(std::make_shared<MCBaseVC>());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        for (int i = 0; i < 3; ++i) {
            nav->pushViewController(std::make_shared<MCBaseVC>(), false);
            testenv::advance(1);
        }
        nav->pushViewController(receipt, false);
        testenv::advance(1);
        ASSERT_EQ(nav->topViewController(), receipt);

        EXPECT_EQ(receipt->ownPhone(), "13900000002") << "the last own row wins";
        EXPECT_EQ(receipt->deskLabel()->text(), "共使用5张券");
        // Passes when the label has no attributed text or no font on its first character; a font
        // that is set there must be 13 points.
        EXPECT_FALSE(receipt->deskLabel()->attributedText() &&
                     receipt->deskLabel()->attributedText()->attributesAtIndex(0).font &&
                     receipt->deskLabel()->attributedText()->attributesAtIndex(0).font->pointSize() != 13);
        ASSERT_EQ(receipt->tableView()->numberOfRowsInSection(0), 3);
        // Gives null when there is no such cell or it is of another class; uitest::present gets
        // the row's name along with it.
        auto row = [&](NSInteger r) {
            return std::dynamic_pointer_cast<MCReturnSuccessCell>(
                receipt->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(r, 0)));
        };
        EXPECT_EQ(uitest::present(row(0), "row(0)").count()->text(), "x1");
        EXPECT_EQ(uitest::present(row(2), "row(2)").count()->text(), "x3");
        EXPECT_TRUE(uitest::present(row(0), "row(0)").line()->isHidden());

        uitest::tap(*receipt->continueBtn());
        testenv::advance(1);
        EXPECT_EQ(nav->viewControllers().size(), c.depthAfter) << c.loginType;
        // Takes this round's screens off the window before the next round puts a new window in its
        // place.
        window->setRootViewController(nullptr);
    }
}

} // namespace
