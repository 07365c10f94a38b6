// The member price-change screen against the store simulator: what it shows
// of a request loaded by order id or handed over, the choice rows, the
// amount filter and the refused amounts, grant and decline with their
// answers, and the life of "is_pop_change_price_view".

#include "Classes/order/MCChangePriceDetailVC.h"
#include "Classes/order/MCOrderDishCell.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UIScreen.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/Classes/order/OrderScreensTestFixture.h"
#include "Tests/support/WindowPicture.h"

namespace {

// Runs the price-change screen on top of the order list and follows one request from loading to
// its outcome. openById() builds the screen through the storyboard, pushes it, waits for the load
// and empties the logs; a test then chooses a row and confirms or declines. The result is read
// from four places: the requests and orders in the simulator, the HUD log, the posted status
// changes and the stored flag. After sim->reset() a test signs in again before it opens the
// screen. Answers for the load must be replaced before openById(), those for the grant before the
// tap that sends it.
constexpr const char* kFlag = "is_pop_change_price_view";
constexpr const char* kGrantPath = "/order/updateGrantStatus.action";
// Waiting for a price change in the fixtures: 201612140002 (大厅 8, ¥110.00,
// two privileges: 金卡会员9折 9900 fen, 会员价菜品 10200 fen).
constexpr const char* kOrder = "201612140002";

// A label may hold its text in attributed form, so that is read first. No label and no text both
// give an empty string.
std::string labelText(const UILabel* label) {
    if (!label) return "";
    if (label->attributedText()) return label->attributedText()->string();
    return label->text().value_or("");
}

// A key that was never stored also reads false, so tests that expect the flag to be cleared set it
// to true first.
bool flag() { return NSUserDefaults::standardUserDefaults()->boolForKey(kFlag); }

// Builds one entry of an order's block list, the input countLine() turns into text such as "3道菜".
std::shared_ptr<MCOrderBlock> block(const char* name, NSUInteger count) {
    auto b = std::make_shared<MCOrderBlock>();
    b->blockName = name;
    b->blockCount = count;
    return b;
}

class MCChangePriceDetailVCTest : public OrderScreensTest {
protected:
    // The base set-up comes first because the registration below has to replace the one already
    // made for this identifier.
    void SetUp() override {
        OrderScreensTest::SetUp();
        // The real screen in place of the stand-in.
        UIStoryboard::storyboardWithName("Order")->registerViewController(
            MCChangePriceDetailVC::kStoryboardIdentifier, [] { return std::make_shared<MCChangePriceDetailVC>(); });
        // The block captures this fixture, so the observer has to be removed before the fixture is
        // destroyed; TearDown does so first.
        observer = NSNotificationCenter::defaultCenter().addObserverForName(
            kMCOrderStatusChangeNotification, nullptr, [this](const NSNotification&) { ++statusPosts; });
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(observer);
        // Lets go of the fixture's own reference before the base class takes the navigation stack
        // down, so the screen does not outlive it through this member.
        screen.reset();
        OrderScreensTest::TearDown();
    }

    // The screen as the order list opens it: by the order's id.
    void openById(const std::string& id) {
        testenv::advance(1); // an earlier pop has ended
        auto vc = UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier(
            MCChangePriceDetailVC::kStoryboardIdentifier);
        screen = std::dynamic_pointer_cast<MCChangePriceDetailVC>(vc);
        ASSERT_TRUE(screen);
        // The id has to be set before the push, since showing the screen starts the load that
        // needs it.
        screen->setOrderId(id);
        nav->pushViewController(screen, true);
        testenv::advance(1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
        // Clearing comes after the load has ended, so later counts hold just what the test itself
        // causes. Replaced answers are kept: tests set one for the grant before calling this and
        // still get it.
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        statusPosts = 0;
    }

    // The cell of a row of the choice section, in sight.
    MCChangePriceCell* choiceCell(size_t row) {
        // The choices are section 1, with the custom amount as the last row. Rows out of sight
        // have no cell, so the table is scrolled and laid out before the cell is asked for.
        UITableView& table = *screen->tableView();
        const auto path = NSIndexPath::indexPathForRow(static_cast<NSInteger>(row), 1);
        table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        // The caller gets a plain pointer while the table owns the cell. It should be fetched
        // again after another row was scrolled to or the table reloaded.
        return dynamic_cast<MCChangePriceCell*>(table.cellForRowAtIndexPath(path).get());
    }
    // A tap toggles: on a row that is already chosen it takes the choice away.
    void choose(size_t row) {
        MCChangePriceCell* cell = choiceCell(row);
        ASSERT_TRUE(cell);
        uitest::tap(*cell->clickBtn());
    }
    // Reads the rows' data and not their cells, so nothing has to be scrolled into view.
    std::vector<bool> chosen() const {
        std::vector<bool> out;
        for (const auto& f : screen->privilegeSource()) out.push_back(f->isClick);
        return out;
    }
    // Confirm, then the answer.
    void confirm() {
        // Returns when the network is quiet, so the outcome can be checked at once. Tests that
        // look at the state between sending and answer tap the button themselves.
        uitest::tap(*screen->sureBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
    }
    // Grants and declines go to the same path, so this holds both; "dealType" tells them apart.
    std::vector<Json> grantsSent() const { return sim->requestsTo(kGrantPath); }
    // A copy of the order as the simulator has it at this moment, or a null Json for an unknown
    // id. It has to be fetched again to see a later change.
    Json orderInSim(const std::string& id) const {
        const Json orders = sim->state("/orderStores/E1001/orders");
        for (const auto& o : orders)
            if (o.value("orderId", "") == id) return o;
        return nullptr;
    }

    std::shared_ptr<MCChangePriceDetailVC> screen;
    NSNotificationCenter::Token observer;
    // Counts the status notifications since openById() last set it to zero.
    int statusPosts = 0;
};

// ---- what is shown ----

TEST_F(MCChangePriceDetailVCTest, ARequestLoadedByIdShowsWhomTotalDishesAndChoices) {
    openById(kOrder);
    EXPECT_EQ(screen->title(), "会员改价");
    // The desk and the total before any discount: 11000 fen are shown as ¥110.00.
    EXPECT_EQ(screen->titleLabel()->text(), "大厅-8优惠前，合计¥110.00");
    EXPECT_EQ(screen->sectionTitle(), "4道菜");
    EXPECT_EQ(screen->dishSource().size(), 4u);
    UITableView& table = *screen->tableView();
    EXPECT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRowsInSection(0), 4);
    // Two privileges offered by the store and the row for a custom amount.
    ASSERT_EQ(table.numberOfRowsInSection(1), 3);
    struct Row {
        const char* title;
        std::optional<std::string> amount;
        bool custom;
    };
    // Prices are held in fen and shown in yuan, 9900 as ￥99.00 and 10200 as ￥102.00. The custom
    // row has no amount until one is typed.
    const std::vector<Row> rows = {
        {"金卡会员9折", "￥99.00", false}, {"会员价菜品", "￥102.00", false}, {"自定义支付金额", std::nullopt, true}};
    for (size_t i = 0; i < rows.size(); ++i) {
        MCChangePriceCell* cell = choiceCell(i);
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->titleLabel()->text(), rows[i].title) << i;
        EXPECT_EQ(screen->privilegeSource()[i]->fAmountText(), rows[i].amount) << i;
        EXPECT_EQ(screen->privilegeSource()[i]->isChangeText, rows[i].custom) << i;
        // Nothing chosen: no amount field, no one-month option.
        EXPECT_FALSE(uitest::isShown(*cell->changePrice())) << i;
        EXPECT_FALSE(uitest::isShown(*cell->noSureBtn())) << i;
    }
    auto* dish = dynamic_cast<MCOrderDishCell*>(table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).get());
    ASSERT_TRUE(dish);
    // Goes through labelText() so that the check holds whether the cell sets plain or attributed
    // text.
    EXPECT_FALSE(labelText(dish->dishNameLabel()).empty());
}

TEST_F(MCChangePriceDetailVCTest, AFailedLoadLeavesTheScreenEmpty) {
    struct Case {
        const char* name;
        std::string orderId;
        Json override;
    };
    // A null override means the simulator answers by itself; the first case fails because that
    // order has no request waiting.
    const std::vector<Case> cases = {
        {"no request for the order", "201612140001", nullptr},
        {"server failure", kOrder, {{"returnCode", "99"}}},
        {"cut connection", kOrder, {{"status", 500}, {"body", ""}}},
    };
    for (const auto& c : cases) {
        if (!c.override.is_null()) sim->overridePath("/order/getEntMemberPrivilege.action", c.override);
        openById(c.orderId);
        // The title is empty even though the screen knows the order's id: it is filled from a
        // successful answer.
        EXPECT_EQ(screen->titleLabel()->text().value_or(""), "") << c.name;
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0) << c.name;
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 0) << c.name;
        EXPECT_TRUE(ProgressHud::log().empty()) << c.name;
        // Confirm has nothing to choose; decline still names the order.
        uitest::tap(*screen->sureBtn());
        // Without loaded choices there is nothing to mark, so confirming ends at the request to
        // choose.
        EXPECT_EQ(uitest::lastHudText(), "请选择优惠方式!") << c.name;
        screen->backAndSet();
        testenv::advance(1);
        // Also runs after the case that replaced nothing, so that no case inherits the answer of
        // the one before.
        sim->clearOverride("/order/getEntMemberPrivilege.action");
    }
}

TEST_F(MCChangePriceDetailVCTest, WhomAndCountLineFollowDeskAndBlocks) {
    struct Whom {
        const char* deskType;
        const char* deskNo;
        const char* expected;
    };
    // An empty desk type means the phone number is shown, even with a desk number present. "1" and
    // "2" put 包间 or 大厅 before the number, and a type outside these, such as "9", leaves the number
    // alone.
    for (const Whom& w : {Whom{"", "5", "13805921234"}, Whom{"1", "8", "包间-8"}, Whom{"2", "3", "大厅-3"},
                          Whom{"9", "A1", "A1"}}) {
        MCOrderInfo order;
        order.deskType = w.deskType;
        order.deskNo = w.deskNo;
        order.userPhone = "13805921234";
        EXPECT_EQ(MCChangePriceDetailVC::whomText(order), w.expected) << w.deskType;
    }
    struct Count {
        const char* name;
        std::vector<std::shared_ptr<MCOrderBlock>> blocks;
        const char* expected;
    };
    // Dishes, staple food and seats are counted and other kinds left out, so 酒水 with 9 adds
    // nothing. For a kind that occurs twice the later count wins: 2 and then 5 gives 5, not 7.
    const std::vector<Count> counts = {
        {"dishes and seats", {block("菜品", 3), block("餐位", 2)}, "3道菜,2份餐位"},
        {"staple alone", {block("主食", 1)}, "1份主食"},
        {"all three, other kinds ignored", {block("菜品", 2), block("酒水", 9), block("主食", 1), block("餐位", 4)},
         "2道菜,1份主食,4份餐位"},
        {"a later block replaces", {block("菜品", 2), block("菜品", 5)}, "5道菜"},
    };
    for (const auto& c : counts) {
        MCOrderInfo order;
        order.block = c.blocks;
        EXPECT_EQ(MCChangePriceDetailVC::countLine(order), c.expected) << c.name;
    }
    // No blocks: the portions of the dish lines.
    MCOrderInfo order;
    // The same line is put in twice, with 3 portions each time, so the sum of portions is 6
    // although there are two lines.
    auto line = std::make_shared<MCOrderDetailDishList>();
    line->num = 3;
    order.dishList = MCOrderDetailDishListArray{line, line};
    EXPECT_EQ(MCChangePriceDetailVC::countLine(order), "6道菜");
}

TEST_F(MCChangePriceDetailVCTest, ARequestHandedOverIsShownWithoutLoading) {
    auto result = std::make_shared<MCGetEntMemberPrivilegeResult>();
    result->returnCode = "00";
    result->orderInfo = std::make_shared<MCOrderInfo>();
    result->orderInfo->orderId = "X1";
    result->orderInfo->deskType = "";
    result->orderInfo->userPhone = "13900001111";
    result->orderInfo->summaryPriceByFen = NSNumber(5000);
    screen = std::make_shared<MCChangePriceDetailVC>();
    // Handed over before the push, so the screen finds the result when it appears and has no
    // reason to ask the server.
    screen->setPushedPrivilegeResult(result);
    nav->pushViewController(screen, false);
    testenv::runUntilIdle();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo("/order/getEntMemberPrivilege.action").empty());
    EXPECT_EQ(screen->titleLabel()->text(), "13900001111优惠前，合计¥50.00");
    // With neither blocks nor dish lines the count is zero and still shown.
    EXPECT_EQ(screen->sectionTitle(), "0道菜");
    // No privilege offered: the custom row alone, and it needs an amount.
    ASSERT_EQ(screen->privilegeSource().size(), 1u);
    EXPECT_TRUE(screen->privilegeSource()[0]->isChangeText);
    choose(0);
    uitest::tap(*screen->sureBtn());
    // Choosing the custom row is not enough. With no amount typed the message asks for a price,
    // not for a choice, and the screen stays open.
    EXPECT_EQ(uitest::lastHudText(), "请输入价格!");
    EXPECT_EQ(nav->topViewController(), screen);
}

// ---- choosing and the custom amount ----

TEST_F(MCChangePriceDetailVCTest, OneChoiceAtATimeAndTouchingItAgainClearsIt) {
    openById(kOrder);
    choose(0);
    EXPECT_EQ(chosen(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(choiceCell(0)->clickBtn()->isSelected());
    // Choosing row 2 also clears row 0, so the flags never show two rows at once in this sequence.
    choose(2);
    EXPECT_EQ(chosen(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(uitest::isShown(*choiceCell(2)->changePrice())); // the amount field opens
    choose(2);
    EXPECT_EQ(chosen(), (std::vector<bool>{false, false, false}));
    uitest::tap(*screen->sureBtn());
    EXPECT_EQ(uitest::lastHudText(), "请选择优惠方式!");
    // The duration reads -1 while the message is still up; it is known once the HUD has hidden.
    EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), -1);
    testenv::advance(2);
    // The message is expected for about 0.75 seconds; the tolerance accepts 0.45 to 1.05.
    EXPECT_NEAR(uitest::lastHudDuration(), 0.75, 0.3);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(grantsSent().empty());
    EXPECT_EQ(nav->topViewController(), screen);
}

// A chosen privilege row shows its title and nothing of the one-month
// option, which has no room on this screen.
TEST_F(MCChangePriceDetailVCTest, AChosenPrivilegeRowDrawsNoOneMonthOption) {
    openById(kOrder);
    // The second round chooses row 1 while row 0 is still chosen, so the move from one privilege
    // to the other is covered too.
    for (size_t row : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(row);
        choose(row);
        MCChangePriceCell* cell = choiceCell(row);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(cell->clickBtn()->isSelected());
        // Counts pixels in the window's picture, which also finds a view that is clipped or
        // covered only in part.
        EXPECT_EQ(uitest::pixelsDrawnBy(window, *cell->noSureLabel()), 0);
        EXPECT_EQ(uitest::pixelsDrawnBy(window, *cell->noSureBtn()), 0);
        // The counterpart to the zeros above: if the row were missing from the picture, these
        // would pass for the wrong reason.
        EXPECT_GT(uitest::pixelsDrawnBy(window, *cell->titleLabel()), 0) << "the picture shows the row's title";
    }
}

TEST_F(MCChangePriceDetailVCTest, TheAmountFieldTakesDigitsAndTwoDecimalsAtMost) {
    struct Case {
        const char* text;
        NSRange range;
        const char* typed;
        bool accepted;
    };
    // The range is the part of the old text that the typed string replaces, as {location, length},
    // and the resulting text decides. "12.34" with "5" at {5, 0} would become 12.345 and is
    // refused, while the same key over {0, 5} leaves "5" and is accepted. "1.23" with "4" over {3,
    // 1} gives 1.24, still two decimals.
    const std::vector<Case> cases = {
        {"12.3", {4, 0}, "4", true},     {"12.34", {5, 0}, "5", false}, {"12.", {3, 0}, ".", false},
        {"", {0, 0}, ".", true},         {"12", {2, 0}, "a", false},    {"12", {2, 0}, "-", false},
        {"12.34", {0, 5}, "5", true},    // replacing the whole text
        {"1.23", {3, 1}, "4", true},     // replacing the last decimal
        {"3.", {2, 0}, "1.2", false},    // a paste with a second point
        {"1234567", {7, 0}, "8", true},  // no limit before the point
        {"1.25", {3, 1}, "", true},      // deleting
    };
    for (const auto& c : cases)
        EXPECT_EQ(MCChangePriceAcceptsChange(c.text, c.range, c.typed), c.accepted)
            << c.text << " [" << c.range.location << "," << c.range.length << "] " << c.typed;

    // Typed key by key into the field, 12.345 stops at 12.34.
    openById(kOrder);
    choose(2);
    UITextField& field = *choiceCell(2)->changePrice();
    // typeText() returns how many keys were accepted: of the six in 12.345, the last is refused as
    // a third decimal.
    EXPECT_EQ(uitest::typeText(field, "12.345"), 5);
    EXPECT_EQ(field.text(), "12.34");
    // The row's data follows the field with every accepted key; the amount that is sent depends on
    // it.
    EXPECT_EQ(screen->privilegeSource()[2]->changePriceText, "12.34");
}

TEST_F(MCChangePriceDetailVCTest, RefusedAmountsSendNothing) {
    openById(kOrder);
    choose(2);
    // The field's filter lets an empty text and a lone "." through, so confirming has to refuse
    // them itself.
    for (const char* text : {"", ".", "1.2.3"}) {
        // "1.2.3" cannot be typed; the row is given it as a paste could.
        screen->privilegeSource()[2]->changePriceText = text;
        // The log must be empty because the check expects the refusal to be the one and only
        // message, with no busy HUD before it.
        ProgressHud::resetLogForTesting();
        uitest::tap(*screen->sureBtn());
        EXPECT_EQ(uitest::hudTexts(), std::vector<std::string>{"请输入价格!"}) << text;
        EXPECT_EQ(nav->topViewController(), screen) << text;
        testenv::advance(1.2); // the message covers the screen until it hides
    }
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(grantsSent().empty());
}

// ---- answers ----

TEST_F(MCChangePriceDetailVCTest, GrantingAPrivilegeSendsItsIdAndPriceAndClosesOnTheAnswer) {
    // Set beforehand, so that the check after the answer proves it was cleared.
    NSUserDefaults::standardUserDefaults()->setBool(true, kFlag);
    openById(kOrder);
    choose(1);
    uitest::tap(*screen->sureBtn());
    // The screen waits for the answer; the list is told at once.
    EXPECT_EQ(nav->topViewController(), screen);
    // One post when the request goes out and a second when the answer arrives, which makes 2
    // below.
    EXPECT_EQ(statusPosts, 1);
    ASSERT_TRUE(testenv::runUntil([] { return hudShown("改价成功!"); }));
    EXPECT_EQ(nav->topViewController(), list);
    EXPECT_EQ(statusPosts, 2);
    EXPECT_FALSE(flag());
    // The busy HUD and its answer cover the whole window, which is still there.
    const auto& log = ProgressHud::log();
    // Looks for the entry by its latest text. Its list of texts then shows that the busy HUD
    // itself turned into the answer and no second HUD was opened.
    const auto answer = std::find_if(log.begin(), log.end(), [](const auto& e) { return e->text == "改价成功!"; });
    ASSERT_NE(answer, log.end());
    EXPECT_EQ((*answer)->texts, (std::vector<std::string>{"正在提交，请稍候!", "改价成功!"}));
    EXPECT_EQ((*answer)->host, window.get());

    const auto sent = grantsSent();
    ASSERT_EQ(sent.size(), 1u);
    // The whole parameter object is compared, so an extra or missing one fails as well. Amounts
    // travel as strings in fen: the privilege's price 10200 against the total 11000.
    EXPECT_EQ(sent[0]["params"], (Json{{"orderId", kOrder},
                                      {"dealType", "2"},
                                      {"grantPrice", "10200"},
                                      {"privilegeId", "P02"},
                                      {"totalPrice", "11000"},
                                      {"userPhone", "13805921234"},
                                      {"twoWeeksFlag", "0"}}));
    const Json order = orderInSim(kOrder);
    EXPECT_EQ(order["grantStatus"], "2");
    EXPECT_EQ(order["summaryPriceByFen"], 11000) << "the total stays";
    // 11000 less the granted 10200 leaves a discount of 800.
    EXPECT_EQ(order["payDiscount"], 800) << "the member's price is the total less the discount";
}

TEST_F(MCChangePriceDetailVCTest, GrantingACustomAmountSendsWholeFen) {
    struct Case {
        const char* typed;
        const char* fen;
    };
    // Yuan as typed against fen as sent: 12.5 becomes 1250 and 0.5 becomes 50. An amount that ends
    // in the point is valid too, so "3." is sent as 300.
    for (const Case& c : {Case{"12.5", "1250"}, Case{"0.5", "50"}, Case{"3.", "300"}, Case{"88", "8800"}}) {
        // The order was granted in the round before. The reset makes it wait for a price change
        // again, and the store then has to sign in anew.
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        openById(kOrder);
        choose(2);
        // All keys must be accepted; a refused one would make the count smaller than the text.
        EXPECT_EQ(uitest::typeText(*choiceCell(2)->changePrice(), c.typed), static_cast<int>(std::string(c.typed).size()));
        // Choosing another row and back: the amount stays with its row.
        choose(0);
        choose(2);
        EXPECT_EQ(choiceCell(2)->changePrice()->text(), c.typed);
        confirm();
        const auto sent = grantsSent();
        ASSERT_EQ(sent.size(), 1u) << c.typed;
        EXPECT_EQ(sent[0]["params"]["grantPrice"], c.fen) << c.typed;
        // A custom amount belongs to no privilege, so the parameter is left out instead of being
        // sent empty.
        EXPECT_FALSE(sent[0]["params"].contains("privilegeId")) << c.typed;
        EXPECT_EQ(sent[0]["params"]["twoWeeksFlag"], "0") << c.typed;
        EXPECT_TRUE(hudShown("改价成功!")) << c.typed;
    }
}

TEST_F(MCChangePriceDetailVCTest, AnswerCodesGiveTheirTextsAndAlwaysClearTheFlag) {
    struct Case {
        const char* name;
        bool grant;
        Json override;
        const char* text;
        int posts; // "MCOrderStatusChange" after the one at sending
        bool closes;
    };
    // `posts` leaves out the notification made at sending. Code "03" counts as settled: it posts
    // again and closes the screen like a success. The failures post nothing more and keep the
    // screen for another try.
    const std::vector<Case> cases = {
        {"decline", false, nullptr, "提交成功!", 1, true},
        {"decline, handled elsewhere", false, {{"returnCode", "03"}}, "订单已被处理!", 1, true},
        {"decline fails", false, {{"returnCode", "99"}}, "提交失败,请稍候重试!", 0, false},
        {"decline, server error", false, {{"status", 503}, {"body", ""}}, "提交失败,请稍候重试!", 0, false},
        // A gateway that gave no answer: the order read back still waits.
        {"decline, gateway gave no answer", false, {{"status", 502}, {"body", ""}}, MCChangeOutcome::kNotFound.c_str(),
         0, false},
        {"grant, handled elsewhere", true, {{"returnCode", "03"}}, "订单已被处理!", 1, true},
        {"grant fails", true, {{"returnCode", "99"}}, "改价失败,请稍候重试!", 0, false},
    };
    for (const auto& c : cases) {
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        NSUserDefaults::standardUserDefaults()->setBool(true, kFlag);
        // Can be set before the screen opens, because loading the request uses a different path.
        if (!c.override.is_null()) sim->overridePath(kGrantPath, c.override);
        openById(kOrder);
        if (c.grant) choose(0);
        uitest::tap(c.grant ? *screen->sureBtn() : *screen->noSureBtn());
        // Checked before the network runs, so the screen is still waiting whatever the answer will
        // be.
        EXPECT_EQ(nav->topViewController(), screen) << c.name;
        ASSERT_TRUE(testenv::runNetworkUntilQuiet()) << c.name;
        testenv::runUntilIdle();
        EXPECT_TRUE(hudShown(c.text)) << c.name;
        // The cast gives both branches of the conditional the same pointer type.
        EXPECT_EQ(nav->topViewController().get(), c.closes ? static_cast<UIViewController*>(list.get()) : screen.get()) << c.name;
        EXPECT_EQ(statusPosts, 1 + c.posts) << c.name;
        // The flag goes after a failure too, although the screen stays open.
        EXPECT_FALSE(flag()) << c.name;
        const auto sent = grantsSent();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        if (!c.grant) {
            // A decline carries neither price, total nor phone, and its dealType is "3" where a
            // grant has "2".
            EXPECT_EQ(sent[0]["params"], (Json{{"orderId", kOrder}, {"dealType", "3"}, {"twoWeeksFlag", "0"}}))
                << c.name;
        }
        // The outcome's message goes; a screen that stayed is left.
        testenv::advance(MCChangeOutcome::kMessageSeconds + 1);
        if (nav->topViewController() == screen) nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
    // The plain decline reached the store: the diner pays the full price.
    sim->reset();
    ASSERT_TRUE(signInOneStoreBoss());
    openById(kOrder);
    uitest::tap(*screen->noSureBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(orderInSim(kOrder)["grantStatus"], "3");
    EXPECT_EQ(orderInSim(kOrder)["summaryPriceByFen"], 11000);
}

TEST_F(MCChangePriceDetailVCTest, TheFlagStaysSetUntilTheAnswerAndClearsOnBack) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    // Until the answer comes, a second popup stays away.
    defaults->setBool(true, kFlag);
    // Holds the answer back, which leaves time to look at the screen while the request is under
    // way.
    sim->overridePath(kGrantPath, {{"delayMs", 3000}});
    openById(kOrder);
    uitest::tap(*screen->noSureBtn());
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), screen);
    ASSERT_TRUE(testenv::runUntil([this] { return grantsSent().size() == 1; }));
    testenv::runUntilIdle();
    // Sending alone does not clear the flag; here the request has reached the server and the flag
    // is still set.
    EXPECT_TRUE(flag());
    // Meanwhile the window's HUD takes the screen's touches (the back arrow
    // included), and the screen answers once.
    for (bool left : {true, false})
        if (UIButton* barButton = uitest::barButton(*nav, left)) {
            // A side of the navigation bar without a button is skipped; where there is one, the
            // HUD must catch the tap.
            EXPECT_TRUE(heldreply::tapLandsOnHud(*barButton));
        }
    // Calls the handler directly, past the HUD that blocks touches. That the count stays at 1
    // shows the screen itself refuses a second answer while one is under way.
    screen->noSurebtnClick();
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(grantsSent().size(), 1u);
    sim->release();
    ASSERT_TRUE(testenv::runUntil([] { return !NSUserDefaults::standardUserDefaults()->boolForKey(kFlag); }));
    testenv::runUntilIdle();
    EXPECT_EQ(nav->topViewController(), list);
    sim->clearOverride(kGrantPath);

    // Back: nothing is sent, the flag goes.
    struct Leave {
        const char* name;
        std::function<void(MCChangePriceDetailVC&)> leave;
    };
    // The second way pops through the navigation stack and calls no method of the screen, so
    // clearing the flag can't depend on the back button's handler.
    const std::vector<Leave> ways = {
        {"back button", [](MCChangePriceDetailVC& s) { s.back(); }},
        {"popped otherwise (swipe)", [this](MCChangePriceDetailVC&) { nav->popViewControllerAnimated(true); }},
    };
    for (const auto& w : ways) {
        defaults->setBool(true, kFlag);
        openById(kOrder);
        w.leave(*screen);
        testenv::advance(1);
        testenv::runUntilIdle();
        EXPECT_EQ(nav->topViewController(), list) << w.name;
        EXPECT_FALSE(flag()) << w.name;
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_TRUE(grantsSent().empty()) << w.name;
    }
}

// The session ended while the screen was open: an answer sends nothing (and
// nothing could be sent again from here), the screen closes, its HUD goes without an outcome and the flag
// clears, so the next request may pop up again.
TEST_F(MCChangePriceDetailVCTest, WithNobodySignedInAnAnswerSendsNothingAndClearsTheFlag) {
    for (bool grant : {false, true}) {
        SCOPED_TRACE(grant ? "grant" : "decline");
        // Each round ends signed out, so the next one starts with a fresh store and a new sign-in.
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        openById(kOrder);
        if (grant) choose(0);
        NSUserDefaults::standardUserDefaults()->setBool(true, kFlag);
        // The account is signed out after the screen has loaded and a row may be chosen, so the
        // answer is the first step that meets the missing session.
        auto account = MCAccount::currentAccount();
        account->loginType = MCLoginTypeNone;
        account->save();
        uitest::tap(grant ? *screen->sureBtn() : *screen->noSureBtn());
        testenv::advance(1);
        testenv::runUntilIdle();
        EXPECT_EQ(nav->topViewController(), list);
        const auto hud = heldreply::hudThatShowed("正在提交，请稍候!");
        ASSERT_TRUE(hud);
        // The busy HUD did come up, so it has to be hidden again; it covers the whole window and
        // would block the list too.
        EXPECT_TRUE(hud->hiddenAt) << "the window is not left blocked";
        EXPECT_EQ(hud->texts.size(), 1u) << "no outcome to show";
        EXPECT_FALSE(flag());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_TRUE(grantsSent().empty());
    }
}

// A failed answer shows its text on this screen, which stays with the chosen
// row and the typed custom amount: confirming again sends it again. The
// answer lost on the way is found out by reading the order back: granted, it
// is the success, shown once and never sent again; still waiting, 未查到 with
// everything kept; and a grant the server makes late is found before the
// next confirm would send it a second time.
TEST_F(MCChangePriceDetailVCTest, AFailedOrLostAnswerKeepsTheScreenWithTheTypedAmount) {
    using unknownoutcome::End;
    // The request that reads an order back, used to find out what became of an answer that got
    // lost.
    const std::string kDetail = "/order/queryOrderInfoToEnt.action";
    struct Case {
        const char* name;
        Json override;
        End end;
        const char* firstText; // the first outcome's text
        bool grantedAtFirst;
        size_t sends; // grant requests in all, the retry included
    };
    // "times" limits the replaced answer to the first grant, so a retry meets the simulator's
    // normal one. Refused or lost without a grant, the retry is sent and makes 2. In the late
    // cases the second confirm finds the order already granted and sends nothing, so the count
    // stays at 1.
    const std::vector<Case> cases = {
        {"refused", {{"returnCode", "99"}, {"times", 1}}, End::Answer, "改价失败,请稍候重试!", false, 2},
        {"lost after granting", {{"loseReply", "close"}, {"times", 1}}, End::Answer, "改价成功!", true, 1},
        {"lost, not granted",
         {{"returnCode", "01"}, {"loseReply", "close"}, {"times", 1}},
         End::Answer,
         MCChangeOutcome::kNotFound.c_str(),
         false,
         2},
        {"timed out, granted late", {{"delayMs", 120000}, {"times", 1}}, End::TimeOut,
         MCChangeOutcome::kNotFound.c_str(), false, 1},
        {"stopped waiting, granted late", {{"delayMs", 120000}, {"times", 1}}, End::StopWaiting,
         MCChangeOutcome::kNotFound.c_str(), false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        NSUserDefaults::standardUserDefaults()->setBool(true, kFlag);
        openById(kOrder);
        // The custom row comes last; with the two privileges of this order its index is 2.
        const size_t custom = screen->privilegeSource().size() - 1;
        choose(custom);
        ASSERT_EQ(uitest::typeText(*choiceCell(custom)->changePrice(), "66.5"), 4);
        sim->overridePath(kGrantPath, c.override);
        uitest::tap(*screen->sureBtn());
        // The request must have reached the simulator before the wait is ended, or there would be
        // no held or lost answer to deal with.
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kGrantPath));
        unknownoutcome::endWait(c.end, *window);
        unknownoutcome::settle();
        EXPECT_TRUE(hudShown(c.firstText));
        EXPECT_FALSE(flag()) << "an answer, known or not, clears the flag";
        // In the case granted at first the screen has already closed, so there is nothing to check
        // on it and nothing to retry.
        if (!c.grantedAtFirst) {
            EXPECT_EQ(nav->topViewController(), screen) << "a failure shows over the list";
            EXPECT_EQ(chosen().back(), true);
            EXPECT_EQ(choiceCell(custom)->changePrice()->text(), "66.5") << "the typed amount is lost";
            EXPECT_FALSE(hudShown("改价成功!"));
            // A grant held by the server happens now, late.
            if (c.override.contains("delayMs")) {
                // Waits until the order really is granted. If the second confirm came earlier, the
                // order would still read as waiting and the grant would go out again.
                unknownoutcome::releaseUntilActed(*sim, [this] { return orderInSim(kOrder)["grantStatus"] == "2"; });
            }
            uitest::tap(*screen->sureBtn());
            unknownoutcome::settle();
        }
        EXPECT_TRUE(hudShown("改价成功!"));
        EXPECT_EQ(nav->topViewController(), list);
        EXPECT_EQ(grantsSent().size(), c.sends);
        // A refusal is a clear answer and needs no reading back, so that case is left out here.
        if (c.override.contains("loseReply") || c.override.contains("delayMs")) {
            EXPECT_GE(sim->requestsTo(kDetail).size(), 1u) << "the order was not read back";
        }
        EXPECT_EQ(orderInSim(kOrder)["grantStatus"], "2");
        EXPECT_EQ(orderInSim(kOrder)["summaryPriceByFen"], 11000);
        // 66.5 yuan are 6650 fen, so the discount is 11000 - 6650 = 4350, whichever way the grant
        // got through.
        EXPECT_EQ(orderInSim(kOrder)["payDiscount"], 11000 - 6650);
        sim->clearOverride(kGrantPath);
    }
}

TEST_F(MCChangePriceDetailVCTest, TheButtonsStayAboveTheKeyboard) {
    openById(kOrder);
    const double height = UIScreen::mainScreen().bounds().size.height;
    // The bottom edge of the view that holds the buttons, taken before the keyboard comes up, is
    // the reference for both moves.
    const double areaBottom = CGRectGetMaxY(screen->sureBtn()->superview()->frame());
    EXPECT_DOUBLE_EQ(screen->viewBottom(), 10);
    // A keyboard 216 points high slides in from below the screen. The resting gap of 10 grows by
    // that height to 226, and the button area rises by the same 216.
    postKeyboardFrameChange(CGRectMake(0, height, 375, 216), CGRectMake(0, height - 216, 375, 216), 0.25);
    // Longer than the 0.25 seconds of the keyboard's animation, so the frames are read at rest.
    testenv::advance(0.3);
    EXPECT_DOUBLE_EQ(screen->viewBottom(), 226);
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(screen->sureBtn()->superview()->frame()), areaBottom - 216);
    // The end frame starts at the screen's lower edge and covers nothing, so the gap returns to 10
    // and not to some sum of both moves.
    postKeyboardFrameChange(CGRectMake(0, height - 216, 375, 216), CGRectMake(0, height, 375, 216), 0.25);
    testenv::advance(0.3);
    EXPECT_DOUBLE_EQ(screen->viewBottom(), 10);
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(screen->sureBtn()->superview()->frame()), areaBottom);
}

} // namespace
