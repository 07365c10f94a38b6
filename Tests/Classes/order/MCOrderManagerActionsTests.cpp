// The order actions the list sends (seating without a desk, the diner
// leaving, the answer to a member price change) against the store simulator:
// path and form, when "MCOrderStatusChange" is posted, and the order's new
// state on the server; and the merging of an order's dish lines.

#include "Classes/order/MCOrderManager.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/core/CoreTestFixture.h"

#include <gtest/gtest.h>

namespace {

class MCOrderActionsTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(signInOneStoreBoss());
        posts = 0;
        token = NSNotificationCenter::defaultCenter().addObserverForName(
            "MCOrderStatusChange", nullptr, [this](const NSNotification&) { ++posts; });
        sim->clearRequests();
    }
    void TearDown() override { NSNotificationCenter::defaultCenter().removeObserver(token); }

    static std::shared_ptr<MCOrderInfo> order(const std::string& id, const std::string& status) {
        auto o = std::make_shared<MCOrderInfo>();
        o->orderId = id;
        o->status = status;
        return o;
    }

    // The order as the server now reports it.
    std::shared_ptr<MCOrderInfo> serverOrder(const std::string& id) {
        std::shared_ptr<MCGetOrderDetailResult> result;
        bool done = false;
        MCOrderManager::sharedInstance()->orderDetailWithId(id, [&](const std::string&, const auto& r) {
            result = r;
            done = true;
        });
        EXPECT_TRUE(testenv::runUntil([&] { return done; }));
        return result ? result->orderInfo : nullptr;
    }

    int posts = 0;
    NSNotificationCenter::Token token;
};

struct ActionCase {
    const char* name;
    const char* path;
    std::function<MCOrderManager::Operation(const std::shared_ptr<MCOrderInfo>&, std::function<void(std::string)>)>
        send;
};

std::vector<ActionCase> actions() {
    return {
        {"seat without desk", "/order/getQueueNumber.action",
         [](const auto& o, auto done) {
             return MCOrderManager::sharedInstance()->setNoTableNoDeskWithOrder(
                 o, [done](const std::string& code, const Json&) { done(code); });
         }},
        {"diner left", "/order/entRockOver.action",
         [](const auto& o, auto done) {
             return MCOrderManager::sharedInstance()->finishOrder(o, [done](const std::string& code) { done(code); });
         }},
    };
}

TEST_F(MCOrderActionsTest, PostsTheChangeBeforeTheBlockOnlyFor00And03) {
    for (const auto& action : actions()) {
        for (const char* code : {"00", "03", "01", "111x"}) {
            SCOPED_TRACE(std::string(action.name) + " " + code);
            sim->overridePath(action.path, {{"returnCode", code}});
            posts = 0;
            std::optional<std::string> got;
            int postsAtBlock = -1;
            action.send(order("O9", "05"), [&](std::string c) {
                got = c;
                postsAtBlock = posts;
            });
            ASSERT_TRUE(testenv::runUntil([&] { return got.has_value(); }));
            testenv::runUntilIdle();
            EXPECT_EQ(*got, code);
            const int expected = std::string(code) == "00" || std::string(code) == "03" ? 1 : 0;
            EXPECT_EQ(posts, expected);
            EXPECT_EQ(postsAtBlock, expected); // posted before the block ran
            sim->clearOverride(action.path);
        }
        // A transport failure posts nothing.
        sim->overridePath(action.path, {{"status", 500}, {"body", "<html>"}});
        posts = 0;
        std::optional<std::string> got;
        action.send(order("O9", "05"), [&](std::string c) { got = c; });
        ASSERT_TRUE(testenv::runUntil([&] { return got.has_value(); }));
        EXPECT_NE(*got, "00");
        EXPECT_EQ(posts, 0);
        sim->clearOverride(action.path);
    }
}

TEST_F(MCOrderActionsTest, SeatingAndLeavingChangeTheOrderOnTheServer) {
    std::optional<std::string> code;
    Json num;
    MCOrderManager::sharedInstance()->setNoTableNoDeskWithOrder(order("201612140007", "00"),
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
    MCOrderManager::sharedInstance()->setNoTableNoDeskWithOrder(order("201612140007", "00"),
                                                                [&](const std::string& c, const Json&) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, "03");

    code.reset();
    MCOrderManager::sharedInstance()->finishOrder(order("201612140007", "05"), [&](const std::string& c) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, "00");
    EXPECT_EQ(serverOrder("201612140007")->status, "06");
    EXPECT_EQ(posts, 3);
}

TEST_F(MCOrderActionsTest, PriceChangeAnswerSendsSetFieldsAndNeverPosts) {
    MCUpdateGrantStatusParam decline;
    decline.orderId = "201612140005";
    decline.dealType = 3;
    std::optional<std::string> code;
    MCOrderManager::sharedInstance()->updateGrantStatus(decline, [&](const std::string& c) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, "00");
    auto sent = sim->requestsTo("/order/updateGrantStatus.action");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"], (Json{{"orderId", "201612140005"}, {"dealType", "3"}, {"twoWeeksFlag", "0"}}));
    EXPECT_EQ(serverOrder("201612140005")->grantStatus, "3");

    // Answered again: handled already, and still no notification.
    code.reset();
    MCOrderManager::sharedInstance()->updateGrantStatus(decline, [&](const std::string& c) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, "03");
    testenv::runUntilIdle();
    EXPECT_EQ(posts, 0);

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

// ---- dish lines ----

std::shared_ptr<MCOrderDetailDishList> line(const std::string& name, NSInteger num, const std::string& attr = "",
                                            const std::string& id = "") {
    auto d = std::make_shared<MCOrderDetailDishList>();
    d->dishName = name;
    d->num = num;
    if (!attr.empty()) d->attrCombo = attr;
    if (!id.empty()) d->dishListId = id;
    return d;
}

std::vector<std::string> texts(const MCOrderDetailDishListArray& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        std::string s = l->dishName.value_or("") + "|" + l->attrCombo.value_or("") + "x" + std::to_string(l->num);
        for (const auto& side : l->subDishes()) s += " +" + side->dishName.value_or("");
        out.push_back(s);
    }
    return out;
}

TEST(MCOrderDishLinesTest, MergingMainLinesAndAttachingLaterSideDishes) {
    auto o = std::make_shared<MCOrderInfo>();
    auto noodles = line("面", 1, "大", "L1");
    noodles->subDishList = MCOrderDetailDishListArray{line("蛋", 1)};
    o->dishList = MCOrderDetailDishListArray{noodles, line("饭", 1), line("饭", 2)};
    auto sub = std::make_shared<MCOrderInfo>();
    auto lateSide = line("肠", 1);
    lateSide->orderDishListId = "L1";
    auto orphan = line("菜", 1);
    orphan->orderDishListId = "L404";
    sub->dishList = MCOrderDetailDishListArray{line("面", 2, "大"), line("饭", 1), lateSide, orphan};
    o->subOrderList = std::vector<std::shared_ptr<MCOrderInfo>>{sub};
    auto& m = *MCOrderManager::sharedInstance();

    // A: the first order's lines as they are; a sub-order's line merges into an
    // equal earlier line without side dishes.
    EXPECT_EQ(texts(m.allMainDishFormat(o)), (std::vector<std::string>{"面|大x1 +蛋", "饭|x2", "饭|x2", "面|大x2"}));
    // B: merged by name and attributes, side dishes or not.
    EXPECT_EQ(texts(m.allMainDishFormatByNameAndAttr(o)), (std::vector<std::string>{"面|大x3 +蛋", "饭|x4"}));
    EXPECT_EQ(m.hasDishInList(line("饭", 1, "小"), m.allMainDishFormatByNameAndAttr(o)), -1);
    // D: the later side dish follows its line's own; the orphan is dropped.
    const auto all = m.allFormatedDishList(o);
    EXPECT_EQ(texts(all), (std::vector<std::string>{"面|大x1 +蛋 +肠", "饭|x2", "饭|x2", "面|大x2"}));
    EXPECT_EQ(all[0]->subDishes()[1]->parentDishList.lock(), all[0]);
    // The order's own records are untouched.
    EXPECT_EQ(o->dishList->at(1)->num, 1);
    EXPECT_EQ(noodles->subDishList->size(), 1u);
}

} // namespace
