// The order manager against the store simulator over loopback: each query's
// path and form, the records handed back on the main thread, nothing sent
// without a session, and how a query ends when no block comes.

#include "Classes/core/MCAccount.h"
#include "Platform/Foundation/Json.h"
#include "Tests/support/Require.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/Foundation/BuildPaths.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "Tests/support/StoreSim.h"
#include "Tests/support/TestEnvironment.h"
#include "Classes/order/MCDeskInfo.h"
#include "Classes/order/MCGetEntMemberPrivilegeResult.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCRemarkLabelInfo.h"
#include "Classes/order/MCSimpleMerchantInfo.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/ordering/MCMerchantMenuDishGroup.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

namespace {

// Held at namespace scope and null outside the suite's run: SetUpTestSuite creates it and
// TearDownTestSuite destroys it, so no static initialiser or other suite may use it.
std::unique_ptr<StoreSim> sim;

// One simulator serves the whole suite and is reset before each test. The queries run
// asynchronously and their blocks write to locals captured by reference, so a test has to wait for
// its blocks before it returns.
class MCOrderManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim = std::make_unique<StoreSim>(); }
    static void TearDownTestSuite() { sim.reset(); }
    // The arrow matters: this calls the simulator's own reset and keeps it alive, while
    // sim.reset() in the teardown destroys it.
    void SetUp() override { sim->reset(); }

    static MCOrderManager& manager() { return *MCOrderManager::sharedInstance(); }

    // Signs the boss in on the simulator (SMS verification, then the store
    // login) and stores the session record as the sign-in flow does.
    static std::shared_ptr<MCAccount> signIn(const std::string& appNodeUrl, const std::string& phone = "13800000001",
                                             const std::string& code = "123456", const std::string& entId = "E1001") {
        // Talks to the simulator directly with a blocking client, so signing in does not depend on
        // the request code under test.
        httplib::Client client("127.0.0.1", sim->port());
        auto verified = client.Post("/sdm/vcode/verifyCode.action", "phone=" + phone + "&code=" + code,
                                    "application/x-www-form-urlencoded");
        // Must come before the body is read, since the result holds no response when the
        // connection fails. A gtest ASSERT cannot stand here because it returns nothing from a
        // function that has to return an account.
        MC_REQUIRE(verified && verified->status == 200);
        const std::string token = Json::parse(verified->body)["data"]["tokenId"].get<std::string>();
        auto login = client.Post("/lhmc/login.action", "phone=" + phone + "&entId=" + entId + "&tokenId=" + token,
                                 "application/x-www-form-urlencoded");
        EXPECT_TRUE(login && Json::parse(login->body).value("returnCode", "") == "00");
        // The session id is looked up in the simulator's own list rather than in the login reply.
        // Expired sessions are skipped, and if several live ones match the store, the last in the
        // list wins. With no match the id stays empty.
        std::string sessionId;
        for (const auto& s : sim->sessions())
            if (s.value("entId", "") == entId && !s.value("expired", false)) sessionId = s.value("id", "");
        auto account = std::make_shared<MCAccount>();
        account->loginType = MCLoginTypeBoss;
        account->adminNo = phone;
        account->entId = entId;
        // The manager joins its query paths to this base, so the argument decides which store the
        // test talks to.
        account->appNodeUrl = appNodeUrl;
        account->sessionId = sessionId;
        // Kept in the record because a query that meets an expired session logs in again with it;
        // ARefusedReloginEndsTheSessionWithoutABlock spoils it for that reason.
        account->token = token;
        // The queries take no account argument and work from the saved record, so this has to
        // happen before the first one.
        EXPECT_TRUE(account->save());
        // Drops the sign-in's own requests, so tests that count everything received, such as the
        // one expecting exactly two, start from none.
        sim->clearRequests();
        return account;
    }

    static void signInToStoreOne() { signIn(sim->nodeUrl("s1")); }

    // The flag is taken by reference so that the lambda reads its current value at each check; a
    // copy would stay false for the whole wait. The result is false if the flag is still unset
    // when the limit of 10 is reached, so callers wrap it in ASSERT_TRUE.
    static bool waitFor(const bool& flag) {
        return testenv::runUntil([&] { return flag; }, 10);
    }

    // Runs the loop a while longer, so a second or late block would show.
    static void settle() {
        // The first drain finishes work that is ready, the advance makes work scheduled up to a
        // second ahead due, and the second drain runs it. Without this, a count of 1 or 0 could be
        // read before a stray call had its chance.
        testenv::runUntilIdle();
        testenv::advance(1);
        testenv::runUntilIdle();
    }
};

// Counts the calls of one block and where they ran.
struct OrderManagerCalls {
    int count = 0;
    bool allOnMain = true;
    bool done = false;
    void hit() {
        ++count;
        done = true;
        // Once false this stays false, so one call off the main thread is not hidden by later
        // calls on it.
        allOnMain = allOnMain && MainQueue::isMainThread();
    }
};

TEST_F(MCOrderManagerTest, OneInstance) {
    auto a = MCOrderManager::sharedInstance();
    auto b = MCOrderManager::sharedInstance();
    // Two null pointers would compare equal below, so this has to be checked first.
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
}

// One row per query, used by two tests: one sends each row and checks what arrives, the other
// checks that the rows needing a session send nothing when there is none.
struct QueryCase {
    const char* path;     // as the simulator records it
    Json params;          // as the simulator decoded them
    // Also selects the rows for NothingIsSentWithoutASession, which passes over those marked
    // false.
    bool session;         // sent with ";jsessionid="
    // Starts the query with a block that hits the given counter, and hands back the operation,
    // which is null when nothing was sent.
    std::function<MCOrderManager::Operation(OrderManagerCalls&)> call;
};

std::vector<QueryCase> queryCases() {
    // The lambdas below outlive this function. Capturing this reference by reference binds them to
    // the manager itself, not to a local, so they stay valid after the return.
    auto& m = *MCOrderManager::sharedInstance();
    // Numbers are expected as texts, since that is how a form carries them: page 2 arrives as "2".
    // A missing id still sends its field with an empty value. The menu query's entId is not passed
    // by the caller but comes from the signed-in account. Each block takes any arguments, which
    // lets one counter serve blocks of different signatures.
    return {
        {"/order/queryOrderListByGroupStatus.action", {{"groupStatus", "0"}, {"page", "2"}}, true,
         [&m](OrderManagerCalls& c) { return m.listOrderWithStatus(0, 2, [&c](auto&&...) { c.hit(); }); }},
        {"/order/queryOrderListByUserPhone.action", {{"searchNum", "牡丹厅"}}, true,
         [&m](OrderManagerCalls& c) { return m.listORderWIthUserPhone("牡丹厅", [&c](auto&&...) { c.hit(); }); }},
        {"/order/queryHistoryOrderList.action", {{"page", "3"}}, true,
         [&m](OrderManagerCalls& c) { return m.listHistoryOrderWithPage(3, [&c](auto&&...) { c.hit(); }); }},
        {"/order/queryOrderInfoToEnt.action", {{"orderId", ""}}, true,
         [&m](OrderManagerCalls& c) { return m.orderDetailWithId(std::nullopt, [&c](auto&&...) { c.hit(); }); }},
        {"/web/catering/getRecommendWords.action", Json::object(), true,
         [&m](OrderManagerCalls& c) { return m.loadRecommendDeskInfo([&c](auto&&...) { c.hit(); }); }},
        {"/order/queryEntIsOpenServing.action", Json::object(), true,
         [&m](OrderManagerCalls& c) { return m.isOpenServing([&c](auto&&...) { c.hit(); }); }},
        {"/order/getEntMemberPrivilege.action", {{"orderId", "201612140002"}}, true,
         [&m](OrderManagerCalls& c) { return m.privilegeDetailWithId("201612140002", [&c](auto&&...) { c.hit(); }); }},
        {"/order/queryEntDishMenus.action", {{"entId", "E1001"}}, true,
         [&m](OrderManagerCalls& c) { return m.loadMerchantDishMenuWithCallback([&c](auto&&...) { c.hit(); }); }},
        {"/order/getDeskInfoById.action", {{"entId", "E1001"}, {"resourceId", ""}}, false,
         [&m](OrderManagerCalls& c) { return m.loadSimpleMerchantInfo("E1001", std::nullopt, [&c](auto&&...) { c.hit(); }); }},
    };
}

TEST_F(MCOrderManagerTest, EachQueryPostsItsPathAndFormAndAnswersOnceOnTheMainThread) {
    signInToStoreOne();
    const std::string sessionId = MCAccount::currentAccount()->sessionId.value_or("");
    for (const auto& q : queryCases()) {
        SCOPED_TRACE(q.path);
        // Clearing for each row keeps the check for exactly one request about this row alone.
        sim->clearRequests();
        OrderManagerCalls calls;
        auto op = q.call(calls);
        EXPECT_TRUE(op);
        ASSERT_TRUE(waitFor(calls.done));
        // Runs before the count is read, so that a second call of the block would show as 2. It
        // also lets late work finish while this round's counter still exists.
        settle();
        EXPECT_EQ(calls.count, 1);
        EXPECT_TRUE(calls.allOnMain);

        const auto sent = sim->requestsTo(q.path);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["method"], "POST");
        EXPECT_EQ(sent[0]["params"], q.params);
        const std::string target = sent[0]["target"];
        // The recorded path leaves out the store prefix and the session suffix, so the full target
        // is rebuilt for comparison. The history query gives
        // "/s1/order/queryHistoryOrderList.action;jsessionid=" plus the session id, while the desk
        // lookup ends at ".action".
        const std::string expected = "/s1" + std::string(q.path) + (q.session ? ";jsessionid=" + sessionId : "");
        EXPECT_EQ(target, expected);
    }
}

TEST_F(MCOrderManagerTest, PathsJoinTheStoreServerWithOneSlash) {
    // A base without a trailing "/" and a path without a leading one, and the
    // other way round.
    for (const std::string& base : {sim->baseUrl() + "/s1", sim->baseUrl() + "/s1/"}) {
        SCOPED_TRACE(base);
        // Signing in again replaces the saved base address and clears the recorded requests, so
        // the count of two below holds in both rounds.
        signIn(base);
        OrderManagerCalls history, desk;
        manager().listHistoryOrderWithPage(1, [&](auto&&...) { history.hit(); });
        manager().loadSimpleMerchantInfo("E1001", "D101", [&](auto&&...) { desk.hit(); });
        ASSERT_TRUE(waitFor(history.done));
        ASSERT_TRUE(waitFor(desk.done));
        const auto all = sim->requests();
        ASSERT_EQ(all.size(), 2u);
        for (const auto& r : all) {
            const std::string target = r["target"];
            // rfind with position 0 is a prefix test. A doubled slash ("/s1//order/") and a
            // missing one ("/s1order/") both fail it.
            EXPECT_TRUE(target.rfind("/s1/order/", 0) == 0) << target;
        }
    }
}

TEST_F(MCOrderManagerTest, CurrentOrdersComePageByPageUntilTwenty) {
    signInToStoreOne();
    struct Page {
        std::string code;
        MCOrderInfoList orders;
        bool done = false;
    };
    // The three queries are in flight together and may be answered in any order, so each block
    // fills a slot of its own.
    Page pages[3];
    for (int i = 0; i < 3; ++i)
        manager().listOrderWithStatus(0, i + 1, [&, i](const std::string& code, const MCOrderInfoList& orders) {
            pages[i] = {code, orders, true};
        });
    for (auto& p : pages) ASSERT_TRUE(waitFor(p.done));

    // The store has 14 current orders at ten to a page: page 1 is full, page 2 holds the other
    // four, and page 3 answers "20" with no list at all, which is not the same as an empty list.
    EXPECT_EQ(pages[0].code, "00");
    ASSERT_TRUE(pages[0].orders);
    ASSERT_EQ(pages[0].orders->size(), 10u);
    for (const auto& o : *pages[0].orders) EXPECT_FALSE(o->isHistory()) << o->orderId.value_or("");
    EXPECT_EQ(pages[1].code, "00");
    ASSERT_EQ(pages[1].orders->size(), 4u);
    EXPECT_EQ(pages[2].code, "20");
    EXPECT_FALSE(pages[2].orders.has_value());

    // The newest order first, mapped through and through.
    const auto& first = *pages[0].orders->front();
    EXPECT_EQ(first.orderId, "201612140007");
    EXPECT_EQ(first.operator_, "0");
    EXPECT_EQ(first.orderSource, "21");
    EXPECT_EQ(first.orderUserNameFormat(), "顾客 ");
    EXPECT_EQ(first.deskFormatStr(), "大厅 - 5");
    EXPECT_EQ(first.orderPriceAndCount(), (MCOrderPriceAndCount{2, 3000}));
}

TEST_F(MCOrderManagerTest, SearchAndHistoryHandBackTheirPageCounts) {
    signInToStoreOne();
    struct Search {
        std::string code;
        MCOrderInfoList orders;
        // Both start at -1 so that a reported 0 can be told from a value the block never set.
        NSInteger page = -1, totalPage = -1;
        bool done = false;
    } byPhone, none;
    manager().listORderWIthUserPhone("5678", [&](const std::string& c, const MCOrderInfoList& o, NSInteger p,
                                                 NSInteger t) { byPhone = {c, o, p, t, true}; });
    manager().listORderWIthUserPhone("无此订单", [&](const std::string& c, const MCOrderInfoList& o, NSInteger p,
                                                     NSInteger t) { none = {c, o, p, t, true}; });
    ASSERT_TRUE(waitFor(byPhone.done));
    ASSERT_TRUE(waitFor(none.done));
    EXPECT_EQ(byPhone.code, "00");
    ASSERT_TRUE(byPhone.orders);
    EXPECT_EQ(byPhone.orders->size(), 3u); // two current orders and one finished
    // Dropping the first seven characters of an 11-digit number leaves its last four, so this
    // proves the search text matched the end of each phone number. substr throws if the number is
    // shorter than seven characters.
    for (const auto& o : *byPhone.orders) EXPECT_EQ(o->userPhone->substr(7), "5678");
    EXPECT_EQ(byPhone.page, 1);
    EXPECT_EQ(byPhone.totalPage, 1);
    // A search that finds nothing sets both counts to 0 and gives no list, so callers must check
    // the list before using it.
    EXPECT_EQ(none.code, "20");
    EXPECT_FALSE(none.orders.has_value());
    EXPECT_EQ(none.page, 0);
    EXPECT_EQ(none.totalPage, 0);

    // The history reply carries its counts as texts.
    struct History {
        std::string code;
        MCOrderInfoList orders;
        NSInteger totalPage = -1;
        bool done = false;
    } second, beyond;
    manager().listHistoryOrderWithPage(2, [&](const std::string& c, const MCOrderInfoList& o, NSInteger t) {
        second = {c, o, t, true};
    });
    manager().listHistoryOrderWithPage(4, [&](const std::string& c, const MCOrderInfoList& o, NSInteger t) {
        beyond = {c, o, t, true};
    });
    ASSERT_TRUE(waitFor(second.done));
    ASSERT_TRUE(waitFor(beyond.done));
    // Page 2 is a full page of three. Page 4 lies past the end and reports a total of 0, not 3, so
    // a caller cannot learn the real page count from such a reply.
    EXPECT_EQ(second.code, "00");
    ASSERT_EQ(second.orders->size(), 10u);
    for (const auto& o : *second.orders) EXPECT_TRUE(o->isHistory());
    EXPECT_EQ(second.totalPage, 3);
    EXPECT_EQ(beyond.code, "20");
    EXPECT_FALSE(beyond.orders.has_value());
    EXPECT_EQ(beyond.totalPage, 0);
}

TEST_F(MCOrderManagerTest, DetailMapsTheStoreTheOrderAndItsCoupons) {
    signInToStoreOne();
    std::string code, missingCode;
    std::shared_ptr<MCGetOrderDetailResult> result, missing;
    bool done = false, missingDone = false;
    manager().orderDetailWithId("201612140004", [&](const std::string& c, const auto& r) {
        code = c;
        result = r;
        done = true;
    });
    // An empty id is sent like a missing one; the request still goes out and the refusal comes
    // from the server.
    manager().orderDetailWithId(std::string(), [&](const std::string& c, const auto& r) {
        missingCode = c;
        missing = r;
        missingDone = true;
    });
    ASSERT_TRUE(waitFor(done));
    ASSERT_TRUE(waitFor(missingDone));

    EXPECT_EQ(code, "00");
    ASSERT_TRUE(result && result->orderInfo);
    EXPECT_EQ(result->entName, "鹭禾小馆");
    EXPECT_EQ(result->entAddress, "厦门市思明区鹭江道1号");
    EXPECT_EQ(result->entPhone, "0592-5201314");
    const auto& order = *result->orderInfo;
    EXPECT_EQ(order.deskFormatStr(), "07");
    EXPECT_EQ(order.phoneNumberFormatStr(), "186-5008-1234");
    EXPECT_TRUE(order.isAllPrintd());
    EXPECT_EQ(order.formatedPayStatus(), 1);
    // The expected sum is written as its three parts, 12800 + 1500 + 1200 = 15500, to match the 3
    // beside it.
    EXPECT_EQ(order.orderPriceAndCount(), (MCOrderPriceAndCount{3, 12800 + 1500 + 1200}));
    const auto& meal = *order.dishList->front();
    EXPECT_EQ(meal.dishType, 1);
    EXPECT_EQ(meal.subMealNameWithJoinString("、", false), "海蛎煎、沙茶面(小份|不辣 配菜:加豆干 加卤蛋x2)、米饭x2");
    ASSERT_TRUE(result->orderCoupon);
    ASSERT_EQ(result->orderCoupon->size(), 2u);
    EXPECT_EQ(result->orderCoupon->at(0)->privilegeType, "1");
    EXPECT_EQ(result->orderCoupon->at(0)->num, 1);
    EXPECT_EQ(result->orderCouponItems->size(), 1u);

    // The order id goes out as "" when there is none; the server's refusal
    // still comes with a record, empty.
    std::multiset<std::string> sentIds;
    for (const auto& r : sim->requestsTo("/order/queryOrderInfoToEnt.action")) sentIds.insert(r["params"]["orderId"]);
    EXPECT_EQ(sentIds, (std::multiset<std::string>{"", "201612140004"}));
    EXPECT_EQ(missingCode, "02");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->orderInfo);
    EXPECT_FALSE(missing->orderCoupon.has_value());
}

TEST_F(MCOrderManagerTest, DesksServingLabelsAndTheDeskBehindACode) {
    signInToStoreOne();
    std::string deskCode, servingCode, lookupCode, unknownCode;
    MCDeskInfoList common, other;
    NSInteger isOpen = -1;
    MCRemarkLabelInfoList labels;
    std::shared_ptr<MCSimpleMerchantInfo> merchant, unknown;
    bool d1 = false, d2 = false, d3 = false, d4 = false;
    manager().loadRecommendDeskInfo([&](const std::string& c, const MCDeskInfoList& a, const MCDeskInfoList& b) {
        // The comma operator works from left to right, so the flag is set after the values are
        // stored. The blocks in the tests below rely on the same order.
        deskCode = c, common = a, other = b, d1 = true;
    });
    manager().isOpenServing([&](const std::string& c, NSInteger open, const MCRemarkLabelInfoList& l) {
        servingCode = c, isOpen = open, labels = l, d2 = true;
    });
    manager().loadSimpleMerchantInfo("E1001", "D101", [&](const std::string& c, const auto& info) {
        lookupCode = c, merchant = info, d3 = true;
    });
    manager().loadSimpleMerchantInfo("E1001", "D999", [&](const std::string& c, const auto& info) {
        unknownCode = c, unknown = info, d4 = true;
    });
    // The four answers may come in any order; waiting for the flags in turn still ends once all
    // are set.
    for (bool* f : {&d1, &d2, &d3, &d4}) ASSERT_TRUE(waitFor(*f));

    EXPECT_EQ(deskCode, "00");
    ASSERT_TRUE(common && other);
    ASSERT_EQ(common->size(), 4u);
    EXPECT_EQ(common->at(3)->deskNo, "牡丹厅");
    EXPECT_EQ(common->at(3)->deskType, "1");
    EXPECT_EQ(other->size(), 5u);

    EXPECT_EQ(servingCode, "00");
    EXPECT_EQ(isOpen, 1); // the reply's "1" read as an integer
    ASSERT_TRUE(labels);
    ASSERT_EQ(labels->size(), 4u);
    EXPECT_EQ(labels->at(2)->idStr, "S3");
    EXPECT_EQ(labels->at(2)->servingInfo, "不要香菜");
    EXPECT_EQ(labels->at(2)->sort, 3);

    EXPECT_EQ(lookupCode, "00");
    ASSERT_TRUE(merchant);
    EXPECT_EQ(merchant->entName, "鹭禾小馆");
    EXPECT_EQ(merchant->deskNumber, "牡丹厅");
    EXPECT_EQ(merchant->deskType, "1");
    EXPECT_FALSE(merchant->deskId.has_value()); // the caller sets it from the code
    // A desk code the server does not know gives its refusal code together with an empty record,
    // not a null one, so a caller has to look at the code or the fields.
    EXPECT_EQ(unknownCode, "02");
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->deskNumber.has_value());
}

TEST_F(MCOrderManagerTest, PriceChangeRequestComesAsOneRecordWithItsOwnCode) {
    signInToStoreOne();
    std::shared_ptr<MCGetEntMemberPrivilegeResult> waiting, nothing;
    bool d1 = false, d2 = false;
    // This block has no code argument, unlike the others; the server's code travels inside the
    // record. A reply that cannot be read therefore shows as a null record, as
    // TransportFailuresGiveTheErrorCodeAndNoRecords checks.
    manager().privilegeDetailWithId("201612140002", [&](const auto& r) { waiting = r, d1 = true; });
    manager().privilegeDetailWithId("201612140001", [&](const auto& r) { nothing = r, d2 = true; });
    ASSERT_TRUE(waitFor(d1));
    ASSERT_TRUE(waitFor(d2));

    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->returnCode, "00");
    EXPECT_EQ(waiting->title, "会员 138****1234 申请享受会员价");
    ASSERT_TRUE(waiting->orderInfo);
    EXPECT_EQ(waiting->orderInfo->grantStatus, "1");
    ASSERT_TRUE(waiting->privilegeDetail);
    ASSERT_EQ(waiting->privilegeDetail->size(), 2u);
    const auto& first = *waiting->privilegeDetail->front();
    EXPECT_EQ(first.id, "P01");
    EXPECT_EQ(first.privilege_name, "金卡会员9折");
    ASSERT_TRUE(first.price);
    EXPECT_EQ(first.price->longLongValue(), 9900); // from "new_total_price"

    ASSERT_TRUE(nothing);
    // An order with no request waiting still yields a record with its code, but no detail list.
    EXPECT_EQ(nothing->returnCode, "02");
    EXPECT_FALSE(nothing->privilegeDetail.has_value());
}

// A menu reply with the cases the mapping handles: sold-out dishes with side
// dishes, a dish in two groups, a group naming an id of no dish
// (menus/dish-menu-reply.json).
Json menuReplyWithQuirks() {
    // Built from the source directory, so the file is found whatever directory the tests are run
    // from.
    std::ifstream in(std::filesystem::path(buildpaths::sourceDir()) / "Tests/Classes/order/menus/dish-menu-reply.json");
    return Json::parse(in);
}

TEST_F(MCOrderManagerTest, MenuPutsSoldOutDishesLastGroupsTheDishesAndLinksSideDishes) {
    signInToStoreOne();
    sim->overridePath("/order/queryEntDishMenus.action", {{"json", menuReplyWithQuirks()}});
    std::string code;
    MCMerchantMenuDishGroupList groups;
    MCMerchantMenuDishList dishes;
    bool done = false;
    manager().loadMerchantDishMenuWithCallback(
        [&](const std::string& c, const MCMerchantMenuDishGroupList& g, const MCMerchantMenuDishList& d) {
            code = c, groups = g, dishes = d, done = true;
        });
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(code, "00");
    ASSERT_TRUE(groups && dishes);
    ASSERT_EQ(dishes->size(), 18u);
    // The sold-out dishes take the last two of the 18 places, indexes 16 and 17.
    EXPECT_EQ(dishes->at(16)->dishId, "D017");
    EXPECT_EQ(dishes->at(17)->dishId, "D018");
    EXPECT_EQ(dishes->at(17)->isSoldOut, "1");
    // Dishes without side dishes have no list, so they are passed over. The check on D017 further
    // down makes sure this loop did not pass by skipping everything.
    for (const auto& d : *dishes) {
        if (!d->auxiliary) continue;
        for (const auto& side : *d->auxiliary) EXPECT_EQ(side->parentDishId, d->dishId);
    }
    ASSERT_TRUE(dishes->at(16)->auxiliary && !dishes->at(16)->auxiliary->empty());
    EXPECT_EQ(dishes->at(16)->auxiliary->front()->parentDishId, "D017"); // a sold-out dish's side dish too

    ASSERT_EQ(groups->size(), 7u);
    // Writes a group's dish ids as one text so that membership and order are compared at once. The
    // special text keeps a group with no list apart from one with an empty list, which gives "".
    auto ids = [](const MCMerchantMenuDishGroup& g) {
        std::string out;
        if (!g.dishes()) return std::string("no dishes");
        for (const auto& d : *g.dishes()) out += d->dishId.value_or("?") + ",";
        return out;
    };
    // D018 comes last in the whole list but stands before D016 in this group, so the order inside
    // a group is its own and does not follow that of the full list.
    EXPECT_EQ(ids(*groups->at(0)), "D001,D003,D007,D018,D016,");
    EXPECT_EQ(ids(*groups->at(6)), "D016,"); // an id naming no dish is skipped
    // The link runs both ways: groups hold their dishes, and a dish listed in two groups names
    // both of them.
    const auto& noodles = *dishes->at(0);
    ASSERT_TRUE(noodles.groups);
    ASSERT_EQ(noodles.groups->size(), 2u);
    EXPECT_EQ(noodles.groups->at(1)->name, "闽南小吃");
    // This copies the pointer, not the dish, so setting the combination changes the dish in the
    // list as well. The price is then worked out from the two chosen options, which are separated
    // by "|".
    auto priced = dishes->at(0);
    priced->attrCombo = "大份|微辣";
    EXPECT_EQ(priced->attrComboPrice()->longLongValue(), 2200);

    // A reply without sold-out dishes keeps the list as it came.
    sim->overridePath("/order/queryEntDishMenus.action",
                      {{"json", {{"returnCode", "00"},
                                 {"allDishJa", {{{"dishId", "D1"}, {"dishName", "海蛎煎"}, {"dishPrice", 2800}}}},
                                 {"soldOutDishes", Json::array()}}}});
    // Has to be cleared before the second query. Left true from the first, it would end the wait
    // at once and the checks would see the old reply's values.
    done = false;
    manager().loadMerchantDishMenuWithCallback(
        [&](const std::string& c, const MCMerchantMenuDishGroupList& g, const MCMerchantMenuDishList& d) {
            code = c, groups = g, dishes = d, done = true;
        });
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(code, "00");
    // This reply names no groups, so the block gets no list, and the one left over from the first
    // query is overwritten. A store with an empty menu gets a present but empty list instead, as
    // the next test shows.
    EXPECT_FALSE(groups.has_value());
    ASSERT_TRUE(dishes);
    ASSERT_EQ(dishes->size(), 1u);
    EXPECT_EQ(dishes->front()->dishName(), "海蛎煎");
}

TEST_F(MCOrderManagerTest, AStoreWithoutOrdersAnswersTwentyAndEmptyLists) {
    signIn(sim->nodeUrl("s3"), StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2002");
    std::string listCode, menuCode, servingCode;
    // Starts as a present, empty list, so that finding no value later proves the block handed back
    // none.
    MCOrderInfoList orders = MCOrderInfoList(std::vector<std::shared_ptr<MCOrderInfo>>{});
    MCMerchantMenuDishGroupList groups;
    MCMerchantMenuDishList dishes;
    NSInteger isOpen = -1;
    MCRemarkLabelInfoList labels;
    bool d1 = false, d2 = false, d3 = false;
    manager().listOrderWithStatus(0, 1, [&](const std::string& c, const MCOrderInfoList& o) {
        listCode = c, orders = o, d1 = true;
    });
    manager().loadMerchantDishMenuWithCallback(
        [&](const std::string& c, const MCMerchantMenuDishGroupList& g, const MCMerchantMenuDishList& d) {
            menuCode = c, groups = g, dishes = d, d2 = true;
        });
    manager().isOpenServing([&](const std::string& c, NSInteger open, const MCRemarkLabelInfoList& l) {
        servingCode = c, isOpen = open, labels = l, d3 = true;
    });
    for (bool* f : {&d1, &d2, &d3}) ASSERT_TRUE(waitFor(*f));
    EXPECT_EQ(listCode, "20");
    EXPECT_FALSE(orders.has_value());
    EXPECT_EQ(menuCode, "00");
    // An empty menu comes with "00" and two present, empty lists, whereas an empty order list
    // comes with "20" and no list. Callers need to handle both forms.
    ASSERT_TRUE(groups && dishes);
    EXPECT_TRUE(groups->empty());
    EXPECT_TRUE(dishes->empty());
    EXPECT_EQ(servingCode, "00");
    EXPECT_EQ(isOpen, 0);
    ASSERT_TRUE(labels);
    EXPECT_TRUE(labels->empty());
    // The caller passed no store id; it was taken from the account signed in above, so it changes
    // with the store.
    EXPECT_EQ(sim->requestsTo("/order/queryEntDishMenus.action").at(0)["params"]["entId"], "E2002");
}

TEST_F(MCOrderManagerTest, NothingIsSentWithoutASession) {
    bool signedOut = false;
    auto observer = NSNotificationCenter::defaultCenter().addObserverForName(
        kMCSignOutNotification, nullptr, [&](const NSNotification&) { signedOut = true; });
    for (const auto& q : queryCases()) {
        // The desk lookup needs no session and would be sent, which would break the check for no
        // requests at the end.
        if (!q.session) continue;
        SCOPED_TRACE(q.path);
        OrderManagerCalls calls;
        // The null return is the caller's sole sign that nothing will happen, since the block is
        // not called either.
        EXPECT_FALSE(q.call(calls)); // nullptr: the caller ends its busy state now
        settle();
        EXPECT_EQ(calls.count, 0);
    }
    EXPECT_TRUE(sim->requests().empty());
    // Asking without a session is refused quietly; it does not announce a sign-out.
    EXPECT_FALSE(signedOut);
    // The observer's block refers to a local flag, so it must be gone before the test returns.
    NSNotificationCenter::defaultCenter().removeObserver(observer);
}

TEST_F(MCOrderManagerTest, TransportFailuresGiveTheErrorCodeAndNoRecords) {
    signInToStoreOne();
    struct Result {
        std::string code;
        // Starts with a list so that its absence after the call is the block's doing. The record
        // in the privilege check below starts non-null for the same reason.
        MCOrderInfoList orders = MCOrderInfoList(std::vector<std::shared_ptr<MCOrderInfo>>{});
        bool done = false;
    };

    // HTTP error.
    sim->overridePath("/order/queryOrderListByGroupStatus.action", {{"status", 500}, {"body", "down"}});
    Result httpError;
    manager().listOrderWithStatus(0, 1, [&](const std::string& c, const MCOrderInfoList& o) {
        httpError = {c, o, true};
    });
    ASSERT_TRUE(waitFor(httpError.done));
    // Transport errors reach the block as text in the same argument as the server's own codes, so
    // a caller tells them apart by value.
    EXPECT_EQ(httpError.code, "-1011");
    EXPECT_FALSE(httpError.orders.has_value());

    // A reply that is not JSON: the price-change request reports it with no record.
    sim->overridePath("/order/getEntMemberPrivilege.action", {{"body", "<html>error</html>"}});
    bool privilegeDone = false;
    std::shared_ptr<MCGetEntMemberPrivilegeResult> privilege = std::make_shared<MCGetEntMemberPrivilegeResult>();
    manager().privilegeDetailWithId("201612140002", [&](const auto& r) { privilege = r, privilegeDone = true; });
    ASSERT_TRUE(waitFor(privilegeDone));
    EXPECT_FALSE(privilege);

    // No reply within 40 s (time runs on the run loop's clock).
    sim->overridePath("/order/queryHistoryOrderList.action", {{"delayMs", 600000}});
    std::string timeoutCode;
    NSInteger totalPage = -1;
    // Counting from a baseline makes the wait below end on this query's own arrival.
    const auto asked = sim->requestsTo("/order/queryHistoryOrderList.action").size();
    manager().listHistoryOrderWithPage(1, [&](const std::string& c, const MCOrderInfoList&, NSInteger t) {
        timeoutCode = c, totalPage = t;
    });
    // Held by the server before the client gives up: a request still on its
    // way would reach the server during a later test.
    ASSERT_TRUE(testenv::runUntil(
        [&] { return sim->requestsTo("/order/queryHistoryOrderList.action").size() == asked + 1; }, 10));
    // The two steps bracket the limit: at 39 seconds the block must not have been called, and at
    // 41 seconds the time-out has passed.
    testenv::advance(39);
    EXPECT_EQ(timeoutCode, "");
    testenv::advance(2);
    EXPECT_TRUE(testenv::runUntil([&] { return !timeoutCode.empty(); }, 10));
    EXPECT_EQ(timeoutCode, "-1001");
    EXPECT_EQ(totalPage, 0);
    // Lets go of the reply the simulator is still holding for the query that timed out.
    sim->release();

    // No network: the block has the code before the call returns, and nothing
    // is sent.
    sim->clearRequests();
    Reachability::setOverrideForTesting(NetworkStatus::NotReachable);
    std::string offline;
    NSInteger isOpen = -1;
    auto op = manager().isOpenServing([&](const std::string& c, NSInteger open, const MCRemarkLabelInfoList& l) {
        offline = c, isOpen = open;
        EXPECT_FALSE(l.has_value());
    });
    // A null operation can thus mean two things: with no network the block has already run with an
    // error code, while with no session it is not called at all. A caller that ends its busy state
    // in both places must cope with doing so twice.
    EXPECT_FALSE(op);
    EXPECT_EQ(offline, "-501");
    EXPECT_EQ(isOpen, 0);
    EXPECT_TRUE(sim->requests().empty());
}

// Order lists from a misbehaving server: entries that are no orders are left
// out; subOrderList nested 20,000 deep (660 KB, which once overflowed the
// stack) is an unreadable reply; nesting within the limit maps whole.
TEST_F(MCOrderManagerTest, StrangeEntriesAndDeepNestingInAnOrderList) {
    signInToStoreOne();
    // Builds one order inside another to the given depth. Depth 1 gives an outer order whose
    // subOrderList holds the order "innermost"; the closing brackets are added once per level to
    // match.
    const auto nestedReply = [](std::size_t depth) {
        std::string text = R"({"returnCode":"00","orderList":[)";
        for (std::size_t i = 0; i < depth; ++i) text += R"({"orderId":"201612140001","subOrderList":[)";
        text += R"({"orderId":"innermost"})";
        for (std::size_t i = 0; i < depth; ++i) text += "]}";
        return text + "]}";
    };
    const auto list = [&](const std::string& body) {
        // The override is set for one request, so each call of this helper supplies its own body.
        sim->overridePath("/order/queryOrderListByGroupStatus.action", {{"body", body}, {"times", 1}});
        struct Result {
            std::string code;
            MCOrderInfoList orders;
            bool done = false;
        } result;
        // The block writes to a local of this helper, so the wait below has to succeed before the
        // result is returned.
        manager().listOrderWithStatus(0, 1, [&](const std::string& c, const MCOrderInfoList& o) {
            result.code = c, result.orders = o, result.done = true;
        });
        EXPECT_TRUE(waitFor(result.done));
        return result;
    };

    // Null, a number, a text and an array are dropped without failing the reply, and the two real
    // orders keep their sequence.
    const auto strange = list(R"({"returnCode":"00","orderList":[null,7,"order",[],{"orderId":"A1"},{"orderId":"A2"}]})");
    EXPECT_EQ(strange.code, "00");
    ASSERT_TRUE(strange.orders);
    ASSERT_EQ(strange.orders->size(), 2u);
    EXPECT_EQ(strange.orders->at(0)->orderId, "A1");
    EXPECT_EQ(strange.orders->at(1)->orderId, "A2");

    const std::string deepText = nestedReply(20000);
    EXPECT_GT(deepText.size(), 600000u);
    const auto deep = list(deepText);
    // The reply is turned down as a whole: the "00" inside it is not reported, and no partly read
    // list is handed over.
    EXPECT_EQ(deep.code, std::to_string(NSPropertyListReadCorruptError));
    EXPECT_FALSE(deep.orders);

    // 100 levels of sub-orders: 203 levels of JSON, within the limit.
    const auto sound = list(nestedReply(100));
    EXPECT_EQ(sound.code, "00");
    ASSERT_TRUE(sound.orders);
    std::size_t levels = 0;
    std::shared_ptr<MCOrderInfo> at = sound.orders->front();
    // Follows the first sub-order down until an order has none. Counting 100 steps and then
    // finding the innermost id proves that no level was cut off.
    for (; at->subOrderList && !at->subOrderList->empty(); at = at->subOrderList->front()) ++levels;
    EXPECT_EQ(levels, 100u);
    EXPECT_EQ(at->orderId, "innermost");
}

TEST_F(MCOrderManagerTest, ACancelledQueryCallsNoBlock) {
    signInToStoreOne();
    sim->overridePath("/order/queryOrderInfoToEnt.action", {{"delayMs", 600000}});
    OrderManagerCalls calls;
    auto op = manager().orderDetailWithId("201612140001", [&](auto&&...) { calls.hit(); });
    ASSERT_TRUE(op);
    // Waits until the simulator has the request, so that the cancel meets a query under way rather
    // than one not yet sent.
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo("/order/queryOrderInfoToEnt.action").empty(); }, 10));
    // Cancelling comes before the release, so the reply arrives for a query that is already
    // cancelled.
    op->cancel();
    sim->release();
    settle();
    // The limit is 40 seconds, so after 60 neither the late reply nor the time-out can still be
    // pending when the count is read.
    testenv::advance(60); // past the time-out too
    settle();
    EXPECT_EQ(calls.count, 0);
}

TEST_F(MCOrderManagerTest, AnExpiredSessionIsRenewedAndTheQueryRepeated) {
    signInToStoreOne();
    const std::string oldSession = MCAccount::currentAccount()->sessionId.value_or("");
    // The session ends on the server alone; the saved account still carries the old id, so the
    // first attempt goes out with it.
    sim->expireSession(oldSession);
    std::string code;
    MCOrderInfoList orders;
    bool done = false;
    manager().listOrderWithStatus(0, 1, [&](const std::string& c, const MCOrderInfoList& o) {
        code = c, orders = o, done = true;
    });
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(code, "00");
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->size(), 10u);
    const auto sent = sim->requestsTo("/order/queryOrderListByGroupStatus.action");
    // The first request is turned away with the old session and the second repeats the same form
    // with a new one. The caller sees just the final "00" and its ten orders, not the renewal.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["sessionId"], oldSession);
    EXPECT_NE(sent[1]["sessionId"], oldSession);
    EXPECT_EQ(sent[1]["params"], sent[0]["params"]);
}

TEST_F(MCOrderManagerTest, ARefusedReloginEndsTheSessionWithoutABlock) {
    auto account = signIn(sim->nodeUrl("s1"));
    account->token = "0000"; // the server no longer knows this token: the re-login is refused
    // The re-login works from the saved record, so the spoiled token has to be stored before the
    // query runs.
    account->save();
    sim->expireSession();
    bool signedOut = false;
    auto observer = NSNotificationCenter::defaultCenter().addObserverForName(
        kMCSignOutNotification, nullptr, [&](const NSNotification&) { signedOut = true; });
    OrderManagerCalls calls;
    auto op = manager().listOrderWithStatus(0, 1, [&](auto&&...) { calls.hit(); });
    // The operation is not null, since the query did go out, yet its block will not be called. The
    // sign-out notification is what tells the caller that the query is over.
    EXPECT_TRUE(op);
    ASSERT_TRUE(waitFor(signedOut));
    settle();
    EXPECT_EQ(calls.count, 0);
    // The sign-out also resets the saved login type, which is why the next query is refused before
    // anything is sent.
    EXPECT_EQ(MCAccount::currentAccount()->loginType, MCLoginTypeNone);
    NSNotificationCenter::defaultCenter().removeObserver(observer);

    // From then on nothing is sent at all.
    sim->clearRequests();
    // The same call now gives null, unlike the first one, because there is no session left to send
    // it with.
    EXPECT_FALSE(manager().listOrderWithStatus(0, 1, [&](auto&&...) { calls.hit(); }));
    settle();
    EXPECT_EQ(calls.count, 0);
    EXPECT_TRUE(sim->requests().empty());
}

} // namespace
