// The actions on an order, new orders and added dishes against the store
// simulator: for every action the path and form sent and when
// "MCOrderStatusChange" is posted per answer; the order's new state on the
// server after each; the second arguments of the blocks; the simulator's
// refusal of missing or malformed fields; and the merging of an order's dish
// lines.

#include "Classes/order/MCOrderManager.h"
#include "Classes/kits/NSError+KQExtension.h"
#include "Tests/support/SendPermitForTesting.h"
#include "Classes/order/MCSubmitOrderDish.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Classes/order/MCDeskInfo.h"
#include "Classes/order/MCGatheringCodeParam.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCSubmitOrder.h"
#include "Classes/order/MCUpdateGrantStatusParam.h"
#include "Classes/ordering/MCMerchantMenuDish.h"

#include <gtest/gtest.h>

namespace {

// The fixture gives the tests a signed-in boss, a zeroed count of "MCOrderStatusChange" posts and
// an empty request log. Tests read their results from three places: the code a block receives, the
// request the simulator recorded, and the order fetched back from the simulator. The account, the
// simulator and the manager are shared by the process, so whatever a test overrides in them it
// must put back or let SetUp replace.
class MCOrderActionsTest : public CoreTest {
protected:
    // Added dishes go to the service root: the simulator, with "helpdesk".
    static void SetUpTestSuite() {
        // The parent suite comes first because the variable's value is built from the simulator's
        // base URL. The settings are reset after setenv, so that they are read again with the
        // variable in place.
        CoreTest::SetUpTestSuite();
        setenv("MERCHANT_SERVICE_ROOT", (sim->baseUrl() + "/").c_str(), 1);
        BuildSettings::resetForTesting();
    }
    static void TearDownTestSuite() {
        // Taken down in reverse: the variable names the simulator's address, so it goes before the
        // parent suite is torn down.
        unsetenv("MERCHANT_SERVICE_ROOT");
        CoreTest::TearDownTestSuite();
    }

    void SetUp() override {
        CoreTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without an
        // account.
        ASSERT_TRUE(signInOneStoreBoss());
        posts = 0;
        // Registered after signing in, so the count starts from the test's own actions. The block
        // captures this and writes to posts, which ties its life to the fixture object.
        token = NSNotificationCenter::defaultCenter().addObserverForName(
            "MCOrderStatusChange", nullptr, [this](const NSNotification&) { ++posts; });
        // Signing in makes requests of its own; dropping them here lets the tests expect exact
        // request counts.
        sim->clearRequests();
    }
    // The notification center outlives the fixture object. Without the removal, a post during a
    // later test would run the block with a dangling this.
    void TearDown() override { NSNotificationCenter::defaultCenter().removeObserver(token); }

    // An order that carries just the id and the status. Building it by hand lets a test send a
    // status the server has already moved on from, which an order fetched afresh could not do.
    static std::shared_ptr<MCOrderInfo> order(const std::string& id, const std::string& status) {
        auto o = std::make_shared<MCOrderInfo>();
        o->orderId = id;
        o->status = status;
        return o;
    }

    // The order as the server now reports it.
    std::shared_ptr<MCOrderInfo> serverOrder(const std::string& id) {
        // Fetches over the same asynchronous call the app uses and pumps the loop until the block
        // has run. The result stays null when the reply holds no order, so callers that are unsure
        // check the pointer first. Every call asks the server again, which makes the returned
        // object a snapshot: later actions do not alter it.
        std::shared_ptr<MCGetOrderDetailResult> result;
        bool done = false;
        MCOrderManager::sharedInstance()->orderDetailWithId(id, [&](const std::string&, const auto& r) {
            result = r;
            done = true;
        });
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(testenv::runUntil([&] { return done; }));
        return result ? result->orderInfo : nullptr;
    }

    // The form of the last request to a path, with the JSON texts it carries
    // read back into values.
    static Json lastForm(const std::string& path) {
        // With nothing sent the result is a null Json, so a comparison with an expected form fails
        // plainly instead of reading the back of an empty list.
        const auto sent = sim->requestsTo(path);
        if (sent.empty()) return Json();
        Json form = sent.back()["params"];
        // These three fields travel as JSON text inside the form. Parsing them lets the tests
        // compare values, so spacing in the text does not matter. The get<std::string>() also
        // requires that the field really was sent as text and not as a nested object.
        for (const char* key : {"dishData", "dishList", "orderData"})
            if (form.contains(key)) form[key] = Json::parse(form[key].get<std::string>());
        return form;
    }

    // Counts the notifications since SetUp or since a test last zeroed it; the observer's block
    // increments it.
    int posts = 0;
    NSNotificationCenter::Token token;
};

// The answers after which an action posts. "00" is success and "03" means the order was handled
// already; in both cases the order a screen holds may be out of date. The print mark and the note
// post on "00" alone.
enum class Posts { On00And03, On00, Never };

// One row of the table that two tests share: how to run the action, what must arrive at the
// simulator, and how many posts must follow.
struct ActionCase {
    const char* name;
    const char* path; // as the simulator records it
    Posts posts;
    Json form; // what is sent for the order below
    // Takes a callback for the return code alone and passes on what the manager returned, so that
    // a test can also check that a request was started.
    std::function<MCOrderManager::Operation(std::function<void(std::string)>)> send;
};

// An order with two sub-orders and one line to reduce.
std::shared_ptr<MCOrderInfo> tableOrder() {
    auto o = std::make_shared<MCOrderInfo>();
    o->orderId = "O9";
    o->status = "05";
    // The sub-orders show in the print mark, whose form joins the ids to "O9,O9-1,O9-2". The other
    // rows that send this order's id send "O9" by itself.
    auto sub1 = std::make_shared<MCOrderInfo>();
    sub1->orderId = "O9-1";
    auto sub2 = std::make_shared<MCOrderInfo>();
    sub2->orderId = "O9-2";
    o->subOrderList = std::vector<std::shared_ptr<MCOrderInfo>>{sub1, sub2};
    return o;
}

// Sets just the fields the expected text below needs: cancellNum 1 becomes reduceNum 1 and
// dishPriceByFen 1800 becomes price. The attributes and the orderDishListId are left unset to show
// that they are sent as "" and not left out.
MCOrderDetailDishListArray tableReduceLines() {
    auto l = std::make_shared<MCOrderDetailDishList>();
    l->dishListId = "L1";
    l->dishName = "沙茶面";
    l->dishPriceByFen = NSNumber(1800);
    l->cancellNum = 1;
    return {l};
}

// What tableReduceLines() of tableOrder() must turn into, shared by both reductions and the refund
// count. The outermost braces after "reduceInfo" make an array holding one object; with one pair
// fewer the pairs would form a bare object, and the comparison would fail.
const Json kTableDishData = {{"orderId", "O9"},
                             {"reduceInfo",
                              {{{"dishName", "沙茶面"},
                                {"price", 1800},
                                {"reduceNum", 1},
                                {"groupType", 0},
                                {"attrCombo", ""},
                                {"orderDishListId", ""},
                                {"dishListId", "L1"}}}}};

// One portion at 2800 fen. The expected form of the added dishes spells out the same line with an
// empty dishListId.
MCMerchantMenuDishArray tableCart() {
    auto d = std::make_shared<MCMerchantMenuDish>();
    d->dishId = "D002";
    d->setNum(1);
    d->dishPrice = NSNumber(2800);
    return {d};
}

// Builds the table anew for each test. The rows outlive this function's locals, so their callables
// capture by value; the shared desk is kept alive by the copied pointer. Each call of a row also
// builds a fresh tableOrder(), so one action cannot leave marks on the order the next one sends.
std::vector<ActionCase> actions() {
    auto m = [] { return MCOrderManager::sharedInstance(); };
    // The manager's blocks differ in what follows the code: nothing, a message, a number or a
    // link. The generic parameter pack swallows whatever follows, so one adapter fits all the
    // rows.
    auto code = [](auto done) { return [done](const std::string& c, const auto&...) { done(c); }; };
    MCGatheringCodeParam gathering;
    gathering.orderId = "O9";
    // 12.5 yuan becomes 1250 fen, and the form carries it as the text "1250".
    gathering.money = MCOrderManager::fenFromYuan(*NSDecimalNumber::fromString("12.5"));
    MCUpdateGrantStatusParam decline;
    decline.orderId = "O9";
    decline.dealType = 3;
    MCSubmitOrder newOrder;
    newOrder.orderSource = "21";
    newOrder.totalPrice = NSDecimalNumber(2800);
    // The field holds finished JSON text. The expected form below parses this same string, so the
    // two cannot drift apart when the dish is edited.
    newOrder.dishList = R"([{"dishId":"D002","num":1,"groupType":0,"attrCombo":"","dishPrice":2800,"subDishList":[],"dishType":0}])";
    const Json base = {{"orderStatus", "05"}, {"orderId", "O9"}};
    // Copies the base form and then adds or replaces entries. Replacing matters for the print
    // mark, whose orderId is the joined list in place of "O9". It captures base by reference,
    // which holds because it is called while the table is being built and not from the rows.
    auto with = [&](Json extra) {
        Json f = base;
        for (auto it = extra.begin(); it != extra.end(); ++it) f[it.key()] = it.value();
        return f;
    };
    auto desk = std::make_shared<MCDeskInfo>();
    desk->deskNo = "牡丹厅";
    desk->deskType = "1";
    return {
        {"cancel", "/order/entCancleOrder.action", Posts::On00And03, base,
         [=](auto done) { return m()->cancelOrder(MCSendPermitForTesting::permit(), tableOrder(), code(done)); }},
        {"seat at desk", "/order/saveSeatInfo.action", Posts::On00And03, with({{"deskType", "1"}, {"deskNo", "牡丹厅"}}),
         [=](auto done) { return m()->setTableOrdre(MCSendPermitForTesting::permit(), tableOrder(), desk, code(done)); }},
        {"seat without desk", "/order/getQueueNumber.action", Posts::On00And03, base,
         [=](auto done) { return m()->setNoTableNoDeskWithOrder(MCSendPermitForTesting::permit(), tableOrder(), code(done)); }},
        {"diner left", "/order/entRockOver.action", Posts::On00And03, base,
         [=](auto done) { return m()->finishOrder(MCSendPermitForTesting::permit(), tableOrder(), code(done)); }},
        {"print mark", "/order/setPrint.action", Posts::On00, with({{"orderId", "O9,O9-1,O9-2"}}),
         [=](auto done) { return m()->submitPrint(MCSendPermitForTesting::permit(), tableOrder(), code(done)); }},
        {"note", "/order/addOrModifyOrderNotes.action", Posts::On00,
         with({{"note", "客人说\"不要辣\""}, {"servingId", "S2"}}),
         [=](auto done) { return m()->updateOrderNote(MCSendPermitForTesting::permit(), tableOrder(), "客人说\"不要辣\"", "S2", code(done)); }},
        {"reduce", "/order/entReduceDishes.action", Posts::On00And03,
         Json{{"orderStatus", "05"}, {"dishData", kTableDishData}},
         [=](auto done) { return m()->cancelDishs(MCSendPermitForTesting::permit(), tableReduceLines(), tableOrder(), code(done)); }},
        {"reduce with refund", "/order/entReduceDishes.action", Posts::On00And03,
         Json{{"orderStatus", "05"}, {"dishData", kTableDishData}, {"money", "1250"}},
         [=](auto done) {
             // The amount is given in yuan here, and the row expects "1250" in fen; the same
             // action without an amount must send no money entry at all.
             return m()->cancelDishs(MCSendPermitForTesting::permit(), tableReduceLines(), tableOrder(), NSDecimalNumber::fromString("12.5"), code(done));
         }},
        {"refund count", "/order/getRefundByReduceDish.action", Posts::Never, Json{{"dishData", kTableDishData}},
         [=](auto done) { return m()->countRefundPrice(tableOrder(), tableReduceLines(), code(done)); }},
        {"collection code", "/order/qrCode.action", Posts::Never, Json{{"orderId", "O9"}, {"money", "1250"}},
         [=](auto done) { return m()->getGatheringCode(MCSendPermitForTesting::permit(), gathering, code(done)); }},
        {"price-change answer", "/order/updateGrantStatus.action", Posts::Never,
         Json{{"orderId", "O9"}, {"dealType", "3"}, {"twoWeeksFlag", "0"}},
         [=](auto done) { return m()->updateGrantStatus(MCSendPermitForTesting::permit(), decline, code(done)); }},
        {"new order", "/order/submitOrderByEnt.action", Posts::Never,
         Json{{"orderData", {{"orderSource", "21"}, {"orderType", 0}, {"totalPrice", 2800}}},
              {"dishList", Json::parse(*newOrder.dishList)}},
         [=](auto done) { return m()->addOrder(MCSendPermitForTesting::permit(), newOrder, code(done)); }},
        {"added dishes", "/helpdesk/order/addDishToOrderByEnt.action", Posts::On00And03,
         with({{"dishList",
                Json::parse(R"([{"dishListId":"","dishId":"D002","num":1,"groupType":0,"attrCombo":"","dishPrice":2800,"subDishList":[],"dishType":0}])")},
               {"remark", ""}}),
         [=](auto done) { return m()->addDish(MCSendPermitForTesting::permit(), tableCart(), tableOrder(), std::nullopt, code(done)); }},
    };
}

// Every action: the path and form it sends, and whether "MCOrderStatusChange"
// is posted (before the block) for each answer.
TEST_F(MCOrderActionsTest, PathFormAndNotificationPerActionAndCode) {
    for (const auto& action : actions()) {
        // The success code, the code for an order handled already, and four others, which must not
        // post for any action.
        for (const char* code : {"00", "03", "01", "10", "20", "30"}) {
            SCOPED_TRACE(std::string(action.name) + " answered " + code);
            sim->clearRequests();
            // The answer is forced, so the table's made-up order gets every code in turn without
            // the simulator having to know it.
            sim->overridePath(action.path, {{"returnCode", code}});
            posts = 0;
            std::optional<std::string> got;
            // No real count is -1, so this value cannot be mistaken for a block that ran before
            // any post.
            int postsAtBlock = -1;
            // The count is noted inside the block to settle the order of the two events: a screen
            // told of the change through the notification hears of it before the caller's own
            // block runs. A null operation would mean that nothing was sent.
            ASSERT_NE(action.send([&](std::string c) {
                got = c;
                postsAtBlock = posts;
            }), nullptr);
            ASSERT_TRUE(testenv::runUntil([&] { return got.has_value(); }));
            // Lets work that is still queued run, so that a second or late post would show in the
            // count below.
            testenv::runUntilIdle();
            EXPECT_EQ(*got, code);
            const std::string c = code;
            // The comparisons become 1 or 0 posts. For "03" a cancellation expects 1, a print mark
            // 0 and a collection code 0.
            const int expected = action.posts == Posts::On00And03 ? (c == "00" || c == "03")
                                 : action.posts == Posts::On00    ? c == "00"
                                                                  : 0;
            EXPECT_EQ(posts, expected);
            EXPECT_EQ(postsAtBlock, expected); // posted before the block ran
            const auto sent = sim->requestsTo(action.path);
            // Exactly one request: an action must not be sent a second time after an answer such
            // as "30". It also guards the sent[0] below.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(lastForm(action.path), action.form);
            // The session travels in the request's target, after the path, and not in the form,
            // which is why the expected forms do not mention it.
            EXPECT_NE(sent[0]["target"].get<std::string>().find(";jsessionid="), std::string::npos);
            sim->clearOverride(action.path);
        }
        // A transport failure posts nothing.
        SCOPED_TRACE(std::string(action.name) + " HTTP 500");
        // An HTML body with status 500 has no return code to read. The block must still run, with
        // some code other than "00".
        sim->overridePath(action.path, {{"status", 500}, {"body", "<html>"}});
        posts = 0;
        std::optional<std::string> got;
        action.send([&](std::string c) { got = c; });
        ASSERT_TRUE(testenv::runUntil([&] { return got.has_value(); }));
        testenv::runUntilIdle();
        EXPECT_NE(*got, "00");
        EXPECT_EQ(posts, 0);
        sim->clearOverride(action.path);
    }
}

// Every action above but the refund count changes the order: the same
// request made without the send permit the manager sends it under is refused
// before it leaves (nothing reaches the server, nothing sent), while the read
// goes out as before.
TEST_F(MCOrderActionsTest, AnOrderChangeIsNotSentWithoutItsPermit) {
    for (const auto& action : actions()) {
        SCOPED_TRACE(action.name);
        // The row is picked by its name, so renaming "refund count" in the table would make this
        // test expect a refusal for the read as well.
        const bool read = std::string(action.name) == "refund count";
        sim->clearRequests();
        std::optional<std::string> got;
        // Uses the call that takes no permit, with the full path the simulator recorded for the
        // action and an empty form. The refusal therefore has to come from the path, not from a
        // field in the form.
        MCHttpUtil::postRequestJsonNeedLogin(
            sim->baseUrl() + action.path, Json::object(), [&](const Json&) { got = "answered"; },
            [&](const std::shared_ptr<NSError>& error) { got = kq_codeStr(error); });
        ASSERT_TRUE(testenv::runUntil([&] { return got.has_value(); }));
        // Waits until the network is quiet before looking, since a request that slipped through
        // could otherwise arrive after the check that none did.
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        // Taken in every round, the read's included, so the single refusal expected below belongs
        // to this action.
        const auto refused = MCHttpUtil::takeRefusedForTesting();
        if (read) {
            EXPECT_TRUE(refused.empty());
            EXPECT_EQ(sim->requestsTo(action.path).size(), 1u);
            continue;
        }
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0].find("without its permit"), std::string::npos) << refused[0];
        // The code handed to the caller must map to NotSent, which tells it that the order is
        // certainly unchanged, unlike a request that went out and got no answer.
        EXPECT_EQ(MCHttpUtil::outcomeOfCode(*got), MCRequestOutcome::NotSent) << *got;
        EXPECT_TRUE(sim->requestsTo(action.path).empty());
    }
}

TEST_F(MCOrderActionsTest, SeatingAndLeavingChangeTheOrderOnTheServer) {
    std::optional<std::string> code;
    Json num;
    // The order starts at "00" on the server, and an accepted call moves it to "05". The block's
    // second argument comes from the reply and must be a number.
    MCOrderManager::sharedInstance()->setNoTableNoDeskWithOrder(MCSendPermitForTesting::permit(), order("201612140007", "00"),
                                                                [&](const std::string& c, const Json& n) {
                                                                    code = c;
                                                                    num = n;
                                                                });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, "00");
    EXPECT_TRUE(num.is_number());
    const auto sent = sim->requestsTo("/order/getQueueNumber.action");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"], (Json{{"orderStatus", "00"}, {"orderId", "201612140007"}}));
    EXPECT_EQ(serverOrder("201612140007")->status, "05");

    // Sent with a status the order no longer has: already handled.
    code.reset();
    // The server now holds "05" while this order still says "00". The mismatch is answered "03",
    // which posts as well, because the caller's copy is known to be stale.
    MCOrderManager::sharedInstance()->setNoTableNoDeskWithOrder(MCSendPermitForTesting::permit(), order("201612140007", "00"),
                                                                [&](const std::string& c, const Json&) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, "03");

    code.reset();
    // Sent with the current status "05", so it is accepted and the order moves on to "06".
    MCOrderManager::sharedInstance()->finishOrder(MCSendPermitForTesting::permit(), order("201612140007", "05"), [&](const std::string& c) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, "00");
    EXPECT_EQ(serverOrder("201612140007")->status, "06");
    // One post for each of the three answers "00", "03" and "00". The order fetches in between add
    // none.
    EXPECT_EQ(posts, 3);
}

TEST_F(MCOrderActionsTest, PriceChangeAnswerSendsSetFieldsAndNeverPosts) {
    // Price fields are left unset for a decline, and the form must leave them out. The flag is
    // different: unset, it is still sent, as "0".
    MCUpdateGrantStatusParam decline;
    decline.orderId = "201612140005";
    decline.dealType = 3;
    std::optional<std::string> code;
    MCOrderManager::sharedInstance()->updateGrantStatus(MCSendPermitForTesting::permit(), decline, [&](const std::string& c) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, "00");
    auto sent = sim->requestsTo("/order/updateGrantStatus.action");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"], (Json{{"orderId", "201612140005"}, {"dealType", "3"}, {"twoWeeksFlag", "0"}}));
    EXPECT_EQ(serverOrder("201612140005")->grantStatus, "3");

    // Answered again: handled already, and still no notification.
    code.reset();
    // The server keeps the first answer, so repeating the same one is "03". For the other actions
    // that code can bring a post, which is why this case is checked apart.
    MCOrderManager::sharedInstance()->updateGrantStatus(MCSendPermitForTesting::permit(), decline, [&](const std::string& c) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, "03");
    // Gives a late notification the chance to arrive before the count is read.
    testenv::runUntilIdle();
    EXPECT_EQ(posts, 0);

    // Checks the form alone, without sending: every value becomes text, so the number 9400 turns
    // into "9400" and true into "1".
    MCUpdateGrantStatusParam grant;
    grant.orderId = "O1";
    grant.dealType = 2;
    grant.grantPrice = "8800";
    grant.privilegeId = "P2";
    grant.totalPrice = NSNumber(9400);
    grant.userPhone = "13559271234";
    grant.twoWeeksFlag = true;
    EXPECT_EQ(grant.formParameters(), (Json{{"orderId", "O1"},
                                            {"dealType", "2"},
                                            {"grantPrice", "8800"},
                                            {"privilegeId", "P2"},
                                            {"totalPrice", "9400"},
                                            {"userPhone", "13559271234"},
                                            {"twoWeeksFlag", "1"}}));
}

// Waits for a block that gets a code and maybe more.
template <class Send>
std::string codeOf(Send send) {
    // Runs send with a callback, waits for the code and returns it, which lets a test state an
    // action and its answer in one expression. If no block comes, the wait is reported and "none"
    // is returned, which matches no code the tests expect.
    std::optional<std::string> got;
    send([&](const std::string& c) { got = c; });
    EXPECT_TRUE(testenv::runUntil([&] { return got.has_value(); }));
    return got.value_or("none");
}

TEST_F(MCOrderActionsTest, CancellingSeatingPrintMarksAndNotesChangeTheServersOrder) {
    auto m = MCOrderManager::sharedInstance();
    // Kept as first fetched. Its status is what the second cancellation sends, after the server
    // has already moved the order to "10".
    auto first = serverOrder("201612140001");
    ASSERT_TRUE(first);
    EXPECT_EQ(codeOf([&](auto done) { m->cancelOrder(MCSendPermitForTesting::permit(), first, done); }), "00");
    EXPECT_EQ(serverOrder("201612140001")->status, "10");
    // The same order again, as the screen still holds it: handled already.
    EXPECT_EQ(codeOf([&](auto done) { m->cancelOrder(MCSendPermitForTesting::permit(), first, done); }), "03");

    auto desk = std::make_shared<MCDeskInfo>();
    desk->deskNo = "牡丹厅";
    desk->deskType = "1";
    // The order is fetched inside the call, so the status sent is the server's current one.
    EXPECT_EQ(codeOf([&](auto done) { m->setTableOrdre(MCSendPermitForTesting::permit(), serverOrder("201612140007"), desk, done); }), "00");
    auto seated = serverOrder("201612140007");
    EXPECT_EQ(seated->status, "05");
    // The server returns the desk's type as given, and the order words it: "1" reads 包间 and "2",
    // after the move below, reads 大厅.
    EXPECT_EQ(seated->deskFormatStr(), "包间 - 牡丹厅");
    // A dining order moves to another desk.
    desk->deskNo = "12";
    desk->deskType = "2";
    EXPECT_EQ(codeOf([&](auto done) { m->setTableOrdre(MCSendPermitForTesting::permit(), seated, desk, done); }), "00");
    EXPECT_EQ(serverOrder("201612140007")->deskFormatStr(), "大厅 - 12");

    // The order's kitchen ticket and its sub-order's.
    auto withSub = serverOrder("201612140003");
    // Makes sure the mark below changes something: if the tickets were already printed, the later
    // check would pass without the action.
    ASSERT_FALSE(withSub->isAllPrintd());
    EXPECT_EQ(codeOf([&](auto done) { m->submitPrint(MCSendPermitForTesting::permit(), withSub, done); }), "00");
    EXPECT_EQ(lastForm("/order/setPrint.action")["orderId"], "201612140003,201612140003-1");
    EXPECT_TRUE(serverOrder("201612140003")->isAllPrintd());

    // Quotes and a backslash are the characters that break when text is escaped once too often or
    // not at all. The note must come back character for character.
    const std::string note = R"(自带"酒水" \ 两瓶)";
    EXPECT_EQ(codeOf([&](auto done) { m->updateOrderNote(MCSendPermitForTesting::permit(), serverOrder("201612140004"), note, "S4", done); }), "00");
    auto noted = serverOrder("201612140004");
    EXPECT_EQ(noted->note, note);
    // Just the id is sent. The wording in servingInfo is the server's own, looked up from "S4".
    EXPECT_EQ(noted->servingId, "S4");
    EXPECT_EQ(noted->servingInfo, "加急");
    EXPECT_EQ(posts, 6); // cancel twice ("00", "03"), seat twice, print, note
}

TEST_F(MCOrderActionsTest, ReducingDishesWithAndWithoutRefund) {
    auto m = MCOrderManager::sharedInstance();
    // Without refund: one of the two noodles of an unpaid order.
    auto unpaid = serverOrder("201612140001");
    // A copy, because cancellNum is written to it, and the order that goes along with the request
    // should stay as the server reported it.
    auto noodles = unpaid->dishList->at(0)->copy();
    noodles->cancellNum = 1;
    std::optional<std::string> msg;
    EXPECT_EQ(codeOf([&](auto done) {
                  // The message is captured by reference and set before done(c), since done ends
                  // the wait and the message is checked right afterwards.
                  m->cancelDishs(MCSendPermitForTesting::permit(), {noodles}, unpaid, [&, done](const std::string& c, const auto& message) {
                      msg = message;
                      done(c);
                  });
              }),
              "00");
    EXPECT_EQ(msg, "退菜成功");
    // Leaving the field out tells a reduction without refund from one with a refund of zero.
    EXPECT_FALSE(lastForm("/order/entReduceDishes.action").contains("money"));
    auto after = serverOrder("201612140001");
    // Two portions less the one cancelled; the line itself stays on the order.
    EXPECT_EQ(after->dishList->at(0)->num, 1);
    ASSERT_TRUE(after->reduceDishList && after->reduceDishList->size() == 1);
    EXPECT_EQ(after->reduceDishList->at(0)->dishName, "沙茶面");
    EXPECT_EQ(after->reduceDishList->at(0)->cancellNum, 1);
    // The portion goes with its side dishes (加卤蛋 300, 加大肠 800): what the
    // success page says was taken off, the dish's 1800 alone would leave the
    // side dishes on the bill.
    EXPECT_EQ(after->summaryPriceByFen->longLongValue(), 9400 - 2900);
    EXPECT_EQ(after->totalPrice->longLongValue(), 9400 - 2900);
    EXPECT_EQ(after->reduceDishList->at(0)->mainAndCurrentSubPrice->longLongValue(), 2900);
    ASSERT_TRUE(after->reduceDishList->at(0)->subDishList);
    EXPECT_EQ(after->reduceDishList->at(0)->subDishList->size(), 2u);

    // With refund: the suggested refund first, then the reduction.
    auto paid = serverOrder("201612140003");
    auto shrimp = paid->dishList->at(0)->copy(); // 白灼虾, 5800 fen
    shrimp->cancellNum = 1;
    std::optional<std::string> refund;
    EXPECT_EQ(codeOf([&](auto done) {
                  // A read, so it adds nothing to the post count checked below. The answer 5800 is
                  // the price of the one portion and arrives as text.
                  m->countRefundPrice(paid, {shrimp}, [&, done](const std::string& c, const auto& r) {
                      refund = r;
                      done(c);
                  });
              }),
              "00");
    EXPECT_EQ(refund, "5800");
    // More than the diner paid: refused, nothing changes.
    msg.reset();
    EXPECT_EQ(codeOf([&](auto done) {
                  // 156.01 yuan is 15601 whole fen, so it passes the app's own check on the amount
                  // and the refusal has to come from the server.
                  m->cancelDishs(MCSendPermitForTesting::permit(), {shrimp}, paid, NSDecimalNumber::fromString("156.01"),
                                 [&, done](const std::string& c, const auto& message) {
                                     msg = message;
                                     done(c);
                                 });
              }),
              "20");
    EXPECT_EQ(msg, "退款金额不能超过顾客实付金额");
    EXPECT_EQ(serverOrder("201612140003")->dishList->size(), 5u);
    EXPECT_EQ(codeOf([&](auto done) {
                  // The suggested 5800 fen does not bind the boss: 12.5 yuan is accepted and
                  // recorded as 1250 fen.
                  m->cancelDishs(MCSendPermitForTesting::permit(), {shrimp}, paid, NSDecimalNumber::fromString("12.5"),
                                 [done](const std::string& c, const auto&) { done(c); });
              }),
              "00");
    EXPECT_EQ(lastForm("/order/entReduceDishes.action")["money"], "1250");
    auto refunded = serverOrder("201612140003");
    EXPECT_EQ(refunded->refundAmount->longLongValue(), 1250);
    EXPECT_EQ(refunded->dishList->size(), 4u); // the only shrimp is gone
    EXPECT_EQ(refunded->reduceDishList->at(0)->dishName, "白灼虾");
    // The two accepted reductions. Counting the refund is a read, and the refusal "20" does not
    // post.
    EXPECT_EQ(posts, 2);

    // A refund with more than two decimals never leaves the app.
    sim->clearRequests();
    std::optional<std::string> code;
    int blockCalls = 0;
    // 12.345 yuan would be 1234.5 fen. The block is called with the code during the call itself,
    // and the null operation tells the caller that no request is on its way.
    const auto op = m->cancelDishs(MCSendPermitForTesting::permit(), {shrimp}, refunded, NSDecimalNumber::fromString("12.345"),
                                   [&](const std::string& c, const auto&) {
                                       code = c;
                                       ++blockCalls;
                                   });
    EXPECT_EQ(op, nullptr);
    EXPECT_EQ(code, MCOrderManager::kMoneyNotWholeFenCode);
    testenv::runUntilIdle();
    // Checked after the loop has gone idle, so that a second, delayed call of the block would be
    // noticed.
    EXPECT_EQ(blockCalls, 1);
    EXPECT_TRUE(sim->requestsTo("/order/entReduceDishes.action").empty());
    EXPECT_EQ(posts, 2);
}

TEST_F(MCOrderActionsTest, SecondArgumentsOfTheBlocks) {
    auto m = MCOrderManager::sharedInstance();
    auto o = order("201612140003", "05");
    // The refund as a number or as a text; fractional fen kept as they came.
    for (const auto& [reply, expected] : std::vector<std::pair<Json, std::optional<std::string>>>{
             {{{"returnCode", "00"}, {"refund", 1250}}, "1250"},
             {{{"returnCode", "00"}, {"refund", "1250"}}, "1250"},
             {{{"returnCode", "00"}, {"refund", 12.5}}, "12.5"},
             {{{"returnCode", "00"}}, std::nullopt},
         }) {
        SCOPED_TRACE(reply.dump());
        sim->overridePath("/order/getRefundByReduceDish.action", {{"json", reply}});
        // Two levels, because an empty refund is a valid result: the outer optional says that the
        // block has run, the inner one holds what it was given. With a single level the wait could
        // not end for the reply without a refund.
        std::optional<std::optional<std::string>> got;
        m->countRefundPrice(o, {}, [&](const std::string&, const auto& r) { got.emplace(r); });
        ASSERT_TRUE(testenv::runUntil([&] { return got.has_value(); }));
        EXPECT_EQ(*got, expected);
    }
    // The collection link: the reply's url, "" on a transport failure.
    MCGatheringCodeParam param;
    param.money = NSDecimalNumber(1250);
    std::optional<std::string> url;
    m->getGatheringCode(MCSendPermitForTesting::permit(), param, [&](const std::string&, const std::string& u) { url = u; });
    ASSERT_TRUE(testenv::runUntil([&] { return url.has_value(); }));
    // rfind with position 0 can match just at the start, so a result of 0 means that the link
    // begins with this prefix.
    EXPECT_EQ(url->rfind(sim->baseUrl() + "/pay/qr/", 0), 0u) << *url;
    EXPECT_EQ(lastForm("/order/qrCode.action"), (Json{{"money", "1250"}})); // no order: no orderId entry
    // The simulator's own record, to show that the link handed to the app is the one it keeps. The
    // amount went out as the text "1250" and is stored as a number.
    const Json kept = sim->state("/orderStores/E1001/gatherings");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]["url"], *url);
    EXPECT_EQ(kept[0]["money"], 1250);
    sim->overridePath("/order/qrCode.action", {{"status", 502}, {"body", ""}});
    std::optional<std::string> failCode;
    // Emptied so that the wait below ends on the second answer and not on the link left from the
    // first.
    url.reset();
    m->getGatheringCode(MCSendPermitForTesting::permit(), param, [&](const std::string& c, const std::string& u) {
        failCode = c;
        url = u;
    });
    ASSERT_TRUE(testenv::runUntil([&] { return url.has_value(); }));
    EXPECT_EQ(*url, "");
    EXPECT_NE(failCode, "00");
    // Fractional fen are refused like a yuan amount with three decimals.
    param.money = *NSDecimalNumber::fromString("1234.5");
    // Checked without waiting: the refusal reaches the block before the call returns. 1234.5 is
    // already in fen here, whereas the refund above was given in yuan.
    EXPECT_EQ(m->getGatheringCode(MCSendPermitForTesting::permit(), param, [&](const std::string& c, const std::string&) { failCode = c; }), nullptr);
    EXPECT_EQ(failCode, MCOrderManager::kMoneyNotWholeFenCode);
}

// What each call says it did, before any answer: sent (the block comes
// later), answered already (refused before sending, or no network: the block
// ran before the call returned) or nothing sent (nothing to ask, or nobody
// signed in: no block will come).
TEST_F(MCOrderActionsTest, EachCallSaysWhetherItSentAnsweredAlreadyOrSentNothing) {
    using Kind = MCSentRequest::Kind;
    using Done = std::function<void(const std::string& code)>;
    auto m = MCOrderManager::sharedInstance();
    auto o = order("201612140003", "05");
    auto shrimp = std::make_shared<MCOrderDetailDishList>();
    shrimp->dishName = "白灼虾";
    shrimp->cancellNum = 1;
    // This and the next three build a call from its varying input, so that the table below reads
    // as data. They capture by value, and the const char* arguments are string literals, whose
    // storage lasts for the whole program.
    const auto detail = [m](Done done) {
        return m->orderDetailWithId("201612140001", [done](const std::string& c, const auto&) { done(c); });
    };
    const auto gathering = [m](const char* fen) {
        return [m, fen](Done done) {
            MCGatheringCodeParam param;
            param.money = *NSDecimalNumber::fromString(fen);
            return m->getGatheringCode(MCSendPermitForTesting::permit(), param, [done](const std::string& c, const std::string&) { done(c); });
        };
    };
    const auto refund = [m, o, shrimp](const char* yuan) {
        return [m, o, shrimp, yuan](Done done) {
            return m->cancelDishs(MCSendPermitForTesting::permit(), {shrimp}, o, NSDecimalNumber::fromString(yuan),
                                  [done](const std::string& c, const auto&) { done(c); });
        };
    };
    const auto privilege = [m](const char* orderId) {
        return [m, orderId](Done done) {
            // This block receives no code, so "?" stands in for one. The row using it expects no
            // block at all, and a stray call would show up as a "?" in the list.
            return m->privilegeDetailWithId(std::string(orderId), [done](const auto&) { done("?"); });
        };
    };
    const auto noNetwork = [] { Reachability::setOverrideForTesting(NetworkStatus::NotReachable); };
    const auto signedOut = [] { MCAccount::invalid(); };
    // One situation: what to arrange beforehand, the call, and the kind it must report.
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<MCSentRequest(Done)> call;
        Kind kind;
        // The first list holds the codes that had arrived when the call returned, the second all
        // that arrived in the end. For Sent the first is empty and the second is not; for
        // AnsweredAlready both are the same; for NothingSent both are empty.
        std::vector<std::string> codesBeforeReturn, codes;
    };
    const Case cases[] = {
        {"an order's detail", nullptr, detail, Kind::Sent, {}, {"00"}},
        {"a payment link", nullptr, gathering("1250"), Kind::Sent, {}, {"00"}},
        {"an order's detail, no network", noNetwork, detail, Kind::AnsweredAlready, {"-501"}, {"-501"}},
        {"a refund of 12.345 yuan", nullptr, refund("12.345"), Kind::AnsweredAlready, {"-602"}, {"-602"}},
        {"a payment link of 1234.5 fen", nullptr, gathering("1234.5"), Kind::AnsweredAlready, {"-602"}, {"-602"}},
        {"a price request without an order", nullptr, privilege(""), Kind::NothingSent, {}, {}},
        {"an order's detail, nobody signed in", signedOut, detail, Kind::NothingSent, {}, {}},
        {"a refund, nobody signed in", signedOut, refund("12.5"), Kind::NothingSent, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A row that signs the account out leaves it so. Signing in here restores it, so a row
        // does not depend on its place in the table.
        if (MCAccount::currentAccount()->loginType == MCLoginTypeNone) {
            ASSERT_TRUE(signInOneStoreBoss());
        }
        // After the sign-in above, whose requests would otherwise be counted against the row, and
        // before the row's own preparation.
        sim->clearRequests();
        if (c.before) c.before();
        std::vector<std::string> codes;
        const MCSentRequest sent = c.call([&codes](const std::string& code) { codes.push_back(code); });
        // A copy taken before the loop is pumped. It has to stay right behind the call, because
        // once events run, a later answer could no longer be told from an immediate one.
        const std::vector<std::string> codesBeforeReturn = codes;
        // The network comes back before the waits, so a call that had quietly queued its request
        // would now send it and fail the count below.
        Reachability::setOverrideForTesting(NetworkStatus::ReachableViaWiFi);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        // Moves past the request timeout, by which time an unanswered request must have failed.
        // Any block still to come, such as a second one from a leftover timeout, has then been
        // added to codes.
        testenv::advance(kMCHttpDefaultTimeout + 1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(sent.kind(), c.kind);
        EXPECT_EQ(codesBeforeReturn, c.codesBeforeReturn);
        EXPECT_EQ(codes, c.codes);
        // Counts requests to any path, not just the action's own, so a call that sends something
        // else first would fail too.
        EXPECT_EQ(sim->requests().size(), c.kind == Kind::Sent ? 1u : 0u);
    }
}

// A cart line of the menu with side dishes chosen.
std::shared_ptr<MCMerchantMenuDish> cartLine(const std::string& id, NSUInteger num, NSInteger price) {
    auto d = std::make_shared<MCMerchantMenuDish>();
    d->dishId = id;
    d->setNum(num);
    // The price is in fen: the 2800 passed for the oyster is the amount by which the running
    // order's sum grows further down.
    d->dishPrice = NSNumber(price);
    return d;
}

TEST_F(MCOrderActionsTest, NewOrderAndAddedDishesBecomeOrdersOnTheServer) {
    auto m = MCOrderManager::sharedInstance();
    auto egg = std::make_shared<MCSubmitOrderSubDish>();
    egg->dishId = "A001";
    // Two eggs for the one portion of noodles, so the line comes to 2250 + 2 × 300 = 2850.
    egg->num = 2;
    egg->dishPrice = NSDecimalNumber(300);
    auto noodles = std::make_shared<MCSubmitOrderDish>();
    noodles->dishId = "M001";
    noodles->num = 1;
    // The attributes are joined with "|" on the way to the server and shown with a space between
    // them on the printed ticket, as checked below.
    noodles->attrCombo = "大份|微辣";
    noodles->dishPrice = NSDecimalNumber(2250);
    noodles->subDishList = std::vector<std::shared_ptr<MCSubmitOrderSubDish>>{egg};
    auto set = std::make_shared<MCSubmitOrderDish>();
    set->dishId = "M036";
    set->num = 1;
    set->attrCombo = "";
    set->dishPrice = NSDecimalNumber(9800);
    // The list is set but empty, unlike one that was never set. What the meal consists of is not
    // sent; the names checked further down come from the server.
    set->subDishList.emplace();
    set->dishType = 1;
    auto ware = std::make_shared<MCSubmitOrderDish>();
    ware->dishId = "M030";
    ware->num = 2;
    ware->groupType = 4;
    ware->attrCombo = "";
    ware->dishPrice = NSDecimalNumber(100);
    ware->subDishList.emplace();
    MCSubmitOrder submit;
    submit.orderSource = "21";
    // Quotes and a backslash again, this time inside orderData, which is itself JSON text within
    // the form and so is escaped at one more level.
    submit.remark = R"(快点 "上菜" \ 谢谢)";
    submit.servingId = "S1";
    submit.deskId = "";
    submit.deskNo = "A区1号";
    submit.deskType = "2";
    submit.dishList = MCSubmitOrderDish::dishListJsonString({noodles, set, ware});
    // Spelled out as a sum to match the lines above: 2850 + 9800 + 200 = 12850. The server adds up
    // the lines itself and accepts no other total.
    submit.totalPrice = NSDecimalNumber(1 * (2250 + 2 * 300) + 9800 + 2 * 100);

    // A wrong total: refused, no order made.
    const auto total = submit.totalPrice;
    // 100 against a true sum of 12850. The rest of the order is unchanged, so the total alone
    // explains the refusal, and the same order passes once it is restored.
    submit.totalPrice = NSDecimalNumber(100);
    std::optional<std::string> newId;
    EXPECT_EQ(codeOf([&](auto done) { m->addOrder(MCSendPermitForTesting::permit(), submit, [&, done](const std::string& c, const auto& id) {
                  newId = id;
                  done(c);
              }); }),
              "20");
    EXPECT_EQ(newId, std::nullopt); // the reply has no orderId
    submit.totalPrice = total;

    EXPECT_EQ(codeOf([&](auto done) { m->addOrder(MCSendPermitForTesting::permit(), submit, [&, done](const std::string& c, const auto& id) {
                  newId = id;
                  done(c);
              }); }),
              "00");
    // Guards the *newId below, since an answer without an orderId leaves the optional empty.
    ASSERT_TRUE(newId);
    auto placed = serverOrder(*newId);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->status, "05");
    EXPECT_EQ(placed->remark, submit.remark);
    EXPECT_EQ(placed->servingInfo, "先上凉菜");
    EXPECT_EQ(placed->summaryPriceByFen->longLongValue(), 12850);
    // Portions of the lines: 1 noodles, 1 set meal and 2 of the last line. The two eggs belong to
    // the noodles and are not counted.
    EXPECT_EQ(placed->orderPriceAndCount().count, 4);
    ASSERT_EQ(placed->dishList->size(), 3u);
    EXPECT_EQ(placed->dishList->at(0)->formatDishNameWithAttrComboForPrint(), "沙茶面（大份 微辣）");
    EXPECT_EQ(placed->dishList->at(0)->subDishNameWithJoinString(",", false), "加卤蛋x2");
    EXPECT_EQ(placed->dishList->at(1)->subMealNameWithJoinString(",", false), "沙茶面x2,荔枝肉,花生汤x2");
    // The side line carries the line's price: two eggs of 300.
    EXPECT_EQ(placed->dishList->at(0)->subDishList->at(0)->mainAndCurrentSubPrice->longLongValue(), 600);
    EXPECT_EQ(placed->dishList->at(0)->mainAndCurrentSubPrice->longLongValue(), 2250 + 600);
    EXPECT_EQ(posts, 0); // a new order posts nothing

    // Added dishes: a sub-order of the running order.
    auto running = serverOrder("201612140004");
    // An order without added dishes may have no list at all, which counts as zero. The number is
    // taken beforehand so that the checks hold whatever the simulator starts with.
    const size_t subOrders = running->subOrderList ? running->subOrderList->size() : 0;
    auto oyster = cartLine("M006", 1, 2800);
    EXPECT_EQ(codeOf([&](auto done) { m->addDish(MCSendPermitForTesting::permit(), {oyster}, running, "少盐", [done](const std::string& c, const auto&) {
                  done(c);
              }); }),
              "00");
    EXPECT_EQ(posts, 1);
    const auto sent = sim->requestsTo("/helpdesk/order/addDishToOrderByEnt.action");
    ASSERT_EQ(sent.size(), 1u);
    // The path must begin with "/helpdesk", for added dishes go to the service root set up for the
    // suite and not to the node the other actions use. The session id follows the path directly.
    EXPECT_EQ(sent[0]["target"].get<std::string>().rfind("/helpdesk/order/addDishToOrderByEnt.action;jsessionid=", 0), 0u);
    auto added = serverOrder("201612140004");
    ASSERT_TRUE(added->subOrderList && added->subOrderList->size() == subOrders + 1);
    EXPECT_EQ(added->subOrderList->back()->dishList->at(0)->dishName, "海蛎煎");
    EXPECT_EQ(added->subOrderList->back()->remark, "少盐");
    EXPECT_FALSE(added->isAllPrintd()); // the new sub-order's kitchen ticket is not printed
    EXPECT_EQ(added->payFlag, "02");
    // The dishes of the new sub-order count towards the sum of the order they were added to: 15500
    // + 2800 = 18300.
    EXPECT_EQ(added->summaryPriceByFen->longLongValue(), 15500 + 2800);

    // A sold-out dish and a finished order: refused with the server's reason.
    std::optional<std::string> msg;
    EXPECT_EQ(codeOf([&](auto done) {
                  // The order passed is the one just fetched, so its status is current and the
                  // refusal is down to the dish.
                  m->addDish(MCSendPermitForTesting::permit(), {cartLine("M009", 1, 4800)}, added, std::nullopt,
                             [&, done](const std::string& c, const auto& message) {
                                 msg = message;
                                 done(c);
                             });
              }),
              "10");
    EXPECT_EQ(msg, "红烧肉已售罄");
    EXPECT_EQ(codeOf([&](auto done) {
                  // The same dish that was accepted above, so here the refusal is down to the
                  // order.
                  m->addDish(MCSendPermitForTesting::permit(), {oyster}, serverOrder("201612130101"), std::nullopt,
                             [done](const std::string& c, const auto&) { done(c); });
              }),
              "10");
    EXPECT_EQ(serverOrder("201612140004")->subOrderList->size(), subOrders + 1);
    // Still the one post from the accepted dishes, as "10" posts nothing.
    EXPECT_EQ(posts, 1);
}

// Fields the app always sends, missing or malformed: "01" and nothing changes.
TEST_F(MCOrderActionsTest, SimulatorRefusesMissingOrMalformedFields) {
    serverOrder("201612140001"); // the store's orders are loaded
    // The state of all the stores, compared as a whole at the end, so a refused request that still
    // changed some field would be found wherever it is.
    const Json before = sim->state("/orderStores");
    const std::string dishData =
        R"({"orderId":"201612140003","reduceInfo":[{"dishName":"白灼虾","price":5800,"reduceNum":1,"groupType":0,"attrCombo":"","orderDishListId":"","dishListId":"L5011"}]})";
    // The same line twice, without a dishListId for a new order and with one for added dishes. The
    // second form sent to the helpdesk below uses the new order's text on purpose, to leave that
    // entry out.
    const std::string cart = R"([{"dishId":"M006","num":1,"groupType":0,"attrCombo":"","dishPrice":2800,"subDishList":[],"dishType":0}])";
    const std::string added = R"([{"dishListId":"","dishId":"M006","num":1,"groupType":0,"attrCombo":"","dishPrice":2800,"subDishList":[],"dishType":0}])";
    struct Case {
        const char* path;
        Json form;
    };
    // Beside missing fields, the rows cover wrong shapes: a status "0", a dish text cut short,
    // amounts such as "12.5" that are not whole fen, a cancelled count of 0, a total sent as text
    // and an unknown dish. All must give "01" rather than a business refusal such as "20".
    const std::vector<Case> cases = {
        {"order/entCancleOrder.action", {{"orderId", "201612140001"}}},
        {"order/entCancleOrder.action", {{"orderId", "201612140001"}, {"orderStatus", "0"}}},
        {"order/saveSeatInfo.action", {{"orderId", "201612140001"}, {"orderStatus", "00"}, {"deskNo", "5"}}},
        {"order/saveSeatInfo.action",
         {{"orderId", "201612140001"}, {"orderStatus", "00"}, {"deskType", "3"}, {"deskNo", "5"}}},
        {"order/saveSeatInfo.action",
         {{"orderId", "201612140001"}, {"orderStatus", "00"}, {"deskType", "2"}, {"deskNo", ""}}},
        {"order/getQueueNumber.action", {{"orderId", "201612140001"}}},
        {"order/entRockOver.action", {{"orderId", "201612140003"}}},
        {"order/entRockOver.action", {{"orderStatus", "05"}}},
        {"order/setPrint.action", {{"orderId", "201612140003,,x"}, {"orderStatus", "05"}}},
        {"order/setPrint.action", {{"orderId", "201612140003"}}},
        {"order/addOrModifyOrderNotes.action", {{"orderId", "201612140001"}, {"orderStatus", "00"}, {"note", "x"}}},
        {"order/addOrModifyOrderNotes.action",
         {{"orderId", "201612140001"}, {"orderStatus", "00"}, {"note", "x"}, {"servingId", "S99"}}},
        {"order/entReduceDishes.action", {{"orderStatus", "05"}}},
        {"order/entReduceDishes.action", {{"orderStatus", "05"}, {"dishData", "{\"orderId\":"}}},
        {"order/entReduceDishes.action", {{"orderStatus", "05"}, {"dishData", dishData}, {"money", "12.5"}}},
        {"order/entReduceDishes.action",
         {{"orderStatus", "05"},
          {"dishData", R"({"orderId":"201612140003","reduceInfo":[{"dishName":"白灼虾","price":5800,"reduceNum":0,"groupType":0,"attrCombo":"","orderDishListId":"","dishListId":"L5011"}]})"}}},
        {"order/entReduceDishes.action",
         {{"orderStatus", "05"},
          {"dishData", R"({"orderId":"201612140003","reduceInfo":[{"dishName":"白灼虾","price":5800,"reduceNum":2,"groupType":0,"attrCombo":"","orderDishListId":"","dishListId":"L5011"}]})"}}},
        {"order/getRefundByReduceDish.action", {{"dishData", "[]"}}},
        {"order/qrCode.action", {{"orderId", "201612140003"}}},
        {"order/qrCode.action", {{"orderId", "201612140003"}, {"money", "12.50"}}},
        {"order/updateGrantStatus.action", {{"orderId", "201612140002"}, {"dealType", "3"}}},
        {"order/updateGrantStatus.action", {{"orderId", "201612140002"}, {"dealType", "2"}, {"twoWeeksFlag", "0"}}},
        {"order/submitOrderByEnt.action", {{"dishList", cart}}},
        {"order/submitOrderByEnt.action",
         {{"orderData", R"({"orderSource":"21","orderType":0,"totalPrice":"2800"})"}, {"dishList", cart}}},
        {"order/submitOrderByEnt.action",
         {{"orderData", R"({"orderSource":"21","orderType":0,"totalPrice":2800})"}, {"dishList", "[]"}}},
        {"order/submitOrderByEnt.action",
         {{"orderData", R"({"orderSource":"21","orderType":0,"totalPrice":2800})"},
          {"dishList", R"([{"dishId":"D404","num":1,"groupType":0,"dishPrice":2800,"subDishList":[],"dishType":0}])"}}},
    };
    const std::string node = *MCAccount::currentAccount()->appNodeUrl;
    // Sent as another client would, under a permit of its own.
    auto postRaw = [&](const std::string& url, const Json& form) {
        std::optional<std::string> code;
        MCHttpUtil::postChangeJsonNeedLogin(
            MCSendPermitForTesting::permit(), url, form, [&](const Json& reply) { code = reply.value("returnCode", "?"); },
            [&](const auto&) { code = "transport"; });
        EXPECT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
        return code.value_or("none");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.form.dump());
        EXPECT_EQ(postRaw(MCHttpUtil::URLWithPath(node, c.path), c.form), "01");
    }
    // Built from the base URL because this path lies under the service root, not under the
    // account's node. The first form lacks the remark; the second has it, but its lines lack the
    // dishListId.
    const std::string helpdesk = sim->baseUrl() + "/helpdesk/order/addDishToOrderByEnt.action";
    for (const Json& form : {
             Json{{"orderId", "201612140003"}, {"orderStatus", "05"}, {"dishList", added}},
             Json{{"orderId", "201612140003"}, {"orderStatus", "05"}, {"dishList", cart}, {"remark", ""}},
         }) {
        SCOPED_TRACE(form.dump());
        EXPECT_EQ(postRaw(helpdesk, form), "01");
    }
    // One comparison for all the rows: if it fails, the traces above do not say which row was the
    // cause.
    EXPECT_EQ(sim->state("/orderStores"), before);
    EXPECT_EQ(posts, 0);
}

// ---- dish lines ----

std::shared_ptr<MCOrderDetailDishList> actionLine(const std::string& name, NSInteger num, const std::string& attr = "",
                                            const std::string& id = "") {
    // Empty texts leave the optional fields unset, as opposed to setting them to "", so the
    // merging is tested with lines that have no attributes at all.
    auto d = std::make_shared<MCOrderDetailDishList>();
    d->dishName = name;
    d->num = num;
    if (!attr.empty()) d->attrCombo = attr;
    if (!id.empty()) d->dishListId = id;
    return d;
}

// Writes each line as "name|attributes" followed by "x" and the number, then its side dishes.
// Three portions of 面 with 大 and an egg give "面|大x3 +蛋"; without attributes the part after the bar
// is empty, as in "饭|x4". The number of a side dish is not shown.
std::vector<std::string> texts(const MCOrderDetailDishListArray& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        std::string s = l->dishName.value_or("") + "|" + l->attrCombo.value_or("") + "x" + std::to_string(l->num);
        for (const auto& side : l->subDishes()) s += " +" + side->dishName.value_or("");
        out.push_back(s);
    }
    return out;
}

// Needs no fixture, as the merging works on the order in memory and sends nothing.
TEST(MCOrderDishLinesTest, MergingMainLinesAndAttachingLaterSideDishes) {
    auto o = std::make_shared<MCOrderInfo>();
    auto noodles = actionLine("面", 1, "大", "L1");
    noodles->subDishList = MCOrderDetailDishListArray{actionLine("蛋", 1)};
    // The two rice lines of the first order are equal on purpose, to show which of the merging
    // calls joins them.
    o->dishList = MCOrderDetailDishListArray{noodles, actionLine("饭", 1), actionLine("饭", 2)};
    auto sub = std::make_shared<MCOrderInfo>();
    auto lateSide = actionLine("肠", 1);
    // A side dish ordered later names its main line by that line's dishListId, here the noodles'
    // "L1". The id "L404" of the orphan below matches no line.
    lateSide->orderDishListId = "L1";
    auto orphan = actionLine("菜", 1);
    orphan->orderDishListId = "L404";
    sub->dishList = MCOrderDetailDishListArray{actionLine("面", 2, "大"), actionLine("饭", 1), lateSide, orphan};
    o->subOrderList = std::vector<std::shared_ptr<MCOrderInfo>>{sub};
    auto& m = *MCOrderManager::sharedInstance();

    // A: the first order's lines as they are; a sub-order's line merges into an
    // equal earlier line without side dishes.
    EXPECT_EQ(texts(m.allMainDishFormat(o)), (std::vector<std::string>{"面|大x1 +蛋", "饭|x2", "饭|x2", "面|大x2"}));
    // B: merged by name and attributes, side dishes or not.
    EXPECT_EQ(texts(m.allMainDishFormatByNameAndAttr(o)), (std::vector<std::string>{"面|大x3 +蛋", "饭|x4"}));
    // The name alone is not enough: rice is in the list, but without the attribute 小, so the
    // search answers -1.
    EXPECT_EQ(m.hasDishInList(actionLine("饭", 1, "小"), m.allMainDishFormatByNameAndAttr(o)), -1);
    // D: the later side dish follows its line's own; the orphan is dropped.
    const auto all = m.allFormatedDishList(o);
    EXPECT_EQ(texts(all), (std::vector<std::string>{"面|大x1 +蛋 +肠", "饭|x2", "饭|x2", "面|大x2"}));
    // The parent must be the line in the returned list and not the order's own noodles, which look
    // the same but lack the late side dish.
    EXPECT_EQ(all[0]->subDishes()[1]->parentDishList.lock(), all[0]);
    // The order's own records are untouched.
    EXPECT_EQ(o->dishList->at(1)->num, 1);
    EXPECT_EQ(noodles->subDishList->size(), 1u);
}

} // namespace
