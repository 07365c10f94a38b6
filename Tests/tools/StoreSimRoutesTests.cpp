// The store simulator's answers as a store server's: paged requests give the
// window they are asked for, the store has one menu for its back office and
// table-side ordering, and every figure of a day, a balance or a set meal is
// counted from the same state, whichever request shows it.

#include "Platform/Foundation/Json.h"
#include "Tests/support/StoreSim.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class StoreSimRoutesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim = std::make_unique<StoreSim>(); }
    static void TearDownTestSuite() { sim.reset(); }

    void SetUp() override {
        sim->reset();
        signIn(StoreSim::kOneStoreBossPhone, StoreSim::kOneStoreBossSmsCode, "E1001");
        ASSERT_FALSE(session.empty());
    }

    // Signs a boss in to one of the boss's stores; the session is then that store's.
    void signIn(const std::string& phone, const std::string& code, const std::string& entId) {
        session.clear();
        const Json verified = post("/sdm/vcode/verifyCode.action", {{"phone", phone}, {"code", code}}, false);
        const Json login = post("/lhmc/login.action", {{"phone", phone},
                                                       {"entId", entId},
                                                       {"tokenId", verified["data"].value("tokenId", "")}},
                                false);
        ASSERT_EQ(login.value("returnCode", ""), "00") << login.dump();
        for (const auto& s : sim->sessions())
            if (s.value("entId", "") == entId && !s.value("expired", false)) session = s.value("id", "");
    }

    // A form POST as the app sends it: on store E1001's node (or the service
    // root for "/helpdesk/..."), with ";jsessionid=" in the URL.
    Json post(const std::string& path, const httplib::Params& form, bool withSession = true) const {
        httplib::Client client("127.0.0.1", sim->port());
        client.set_url_encode(false);
        std::string target = path.rfind("/helpdesk/", 0) == 0 || path.rfind("/sdm/", 0) == 0 ? path : "/s1" + path;
        if (withSession) target += ";jsessionid=" + session;
        // UTF-8 said in the content type (the simulator reads GB18030 otherwise).
        auto res = client.Post(target.c_str(), httplib::detail::params_to_query_str(form),
                               "application/x-www-form-urlencoded; charset=UTF-8");
        if (!res || res->status != 200) return Json{{"httpStatus", res ? res->status : -1}};
        return Json::parse(res->body, nullptr, false);
    }

    // The store's menu as table-side ordering reads it, and as the back office does.
    Json orderingMenu() const { return post("/order/queryEntDishMenus.action", {{"entId", "E1001"}}); }
    Json backOfficeMenu() const { return post("/groupManage/queryDishGroup.action", {{"entId", "E1001"}}); }
    static const Json* dishIn(const Json& list, const std::string& id) {
        for (const auto& d : list)
            if (d.value("dishId", "") == id) return &d;
        return nullptr;
    }
    static std::string groupIds(const Json& menu, const std::string& groupId) {
        for (const auto& g : menu["groupInfo"])
            if (g.value("id", "") == groupId) return g.value("dishIds", "");
        return "?";
    }
    // Dish M001 (沙茶面) saved as it is, in the groups given.
    Json saveNoodles(const std::string& groups) const {
        return post("/order/updateDish.action", {{"entId", "E1001"},   {"dishId", "M001"},   {"dishNo", "001"},
                                                 {"dishName", "沙茶面"}, {"dishInfo", "沙茶汤底现熬"}, {"dishPic", ""},
                                                 {"price", "1800"},     {"unit", "份"},       {"dishType", "0"},
                                                 {"dishGroupIdList", groups}});
    }
    std::vector<long long> recordVersions(const std::string& version, int startIndex, int pageSize) const {
        const Json page = post("/web/catering/downloadCouponRuleRecord.action",
                               {{"version", version},
                                {"startIndex", std::to_string(startIndex)},
                                {"pageSize", std::to_string(pageSize)}});
        EXPECT_EQ(page.value("returnCode", ""), "00") << page.dump();
        std::vector<long long> out;
        for (const auto& r : page.value("data", Json::array()))
            out.push_back(r["version"].is_string() ? std::stoll(r["version"].get<std::string>())
                                                   : r["version"].get<long long>());
        return out;
    }

    static std::unique_ptr<StoreSim> sim;
    std::string session;
};

std::unique_ptr<StoreSim> StoreSimRoutesTest::sim;

// ---- paging ----

// A download run: page k of the records newer than the version its page 0
// was asked with, as they stood then. A record sent later is found by a new
// run from page 0, never by a run that goes on counting pages.
TEST_F(StoreSimRoutesTest, ReturnedCouponRecordsArePagedByTheRunsStartIndexAndPageSize) {
    // The page size is the window's: 7 a page.
    const auto small = recordVersions("0", 0, 7);
    ASSERT_EQ(small.size(), 7u);
    const auto smallNext = recordVersions(std::to_string(small.back()), 1, 7);

    const auto first = recordVersions("0", 0, 20);
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(smallNext, std::vector<long long>(first.begin() + 7, first.begin() + 14));
    const auto second = recordVersions(std::to_string(first.back()), 1, 20);
    ASSERT_EQ(second.size(), 20u);
    EXPECT_GT(second.front(), first.back());
    const auto third = recordVersions(std::to_string(second.back()), 2, 20);
    ASSERT_EQ(third.size(), 5u);
    EXPECT_EQ(third.back(), 311);

    const Json sent = post("/web/catering/uploadCouponRuleRecord.action",
                           {{"isReturnCouponActivity", "1"},
                            {"consumeAmount", "480"},
                            {"params", R"({"data":[{"coupon_content":"10","count":"2","linkman_tel":"13900001234"}]})"}});
    ASSERT_EQ(sent.value("returnCode", ""), "00") << sent.dump();
    // Page 2 of the finished run, asked again after the send, holds nothing
    // new; a new run from page 0 finds the sent record.
    EXPECT_TRUE(recordVersions("311", 2, 20).empty());
    EXPECT_EQ(recordVersions("311", 0, 20), std::vector<long long>{312});
}

// Paged histories and lists: page 2 of n is what follows page 1 of n, and a
// page of 2n holds both.
TEST_F(StoreSimRoutesTest, EveryPagedRequestGivesTheWindowAskedFor) {
    struct Case {
        const char* path;
        httplib::Params fixed;
        int firstIndex;  // startIndex of the first page
        bool byRecord;   // startIndex counts records (else pages from firstIndex)
    };
    const Case cases[] = {
        {"/web/catering/queryVerifyCouponRecord.action", {}, 0, true},
        {"/web/catering/getOrderHistory.action", {}, 1, true},
        {"/web/catering/couponStatistics.action", {{"couponType", "1"}, {"cycle", "1"}}, 1, true},
        {"/web/catering/getNotUsedReturnCouponList.action", {}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const int n = 4;
        auto page = [&](int start, int size) {
            httplib::Params form = c.fixed;
            form.emplace("startIndex", std::to_string(start));
            form.emplace("pageSize", std::to_string(size));
            const Json reply = post(c.path, form);
            EXPECT_EQ(reply.value("returnCode", ""), "00") << reply.dump();
            return reply.value("data", Json::array());
        };
        const Json both = page(c.firstIndex, 2 * n);
        const Json one = page(c.firstIndex, n);
        const Json two = page(c.firstIndex + n, n);
        ASSERT_EQ(both.size(), static_cast<size_t>(2 * n));
        ASSERT_EQ(one.size(), static_cast<size_t>(n));
        ASSERT_EQ(two.size(), static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(one[i], both[i]) << i;
            EXPECT_EQ(two[i], both[n + i]) << i;
        }
    }
}

// ---- one menu ----

TEST_F(StoreSimRoutesTest, TableSideOrderingReadsTheBackOfficesMenu) {
    EXPECT_EQ(orderingMenu()["groupInfo"], backOfficeMenu()["groupInfo"]);
    ASSERT_TRUE(dishIn(orderingMenu()["allDishJa"], "M004"));
    EXPECT_FALSE(dishIn(orderingMenu()["allDishJa"], "M011")) << "off sale";

    // Sold out in the back office: sold out at the table.
    ASSERT_EQ(post("/helpdesk/dishManage/initDishesSoldOut.action", {{"dishId", "M004"}, {"type", "1"}, {"forceUpdate", "1"}})
                  .value("returnCode", ""),
              "00");
    EXPECT_FALSE(dishIn(orderingMenu()["allDishJa"], "M004"));
    ASSERT_TRUE(dishIn(orderingMenu()["soldOutDishes"], "M004"));
    // Taken off sale: gone from the table.
    ASSERT_EQ(post("/dishManage/dishOffSell.action", {{"dishId", "M003"}, {"entId", "E1001"}}).value("returnCode", ""), "00");
    EXPECT_FALSE(dishIn(orderingMenu()["allDishJa"], "M003"));
    // Moved to another group: the table's groups list it there.
    ASSERT_EQ(saveNoodles("G03").value("returnCode", ""), "00");
    EXPECT_NE(groupIds(orderingMenu(), "G03").find("M001"), std::string::npos);
    EXPECT_EQ(groupIds(orderingMenu(), "G01").find("M001"), std::string::npos);

    // A dish added in the back office is ordered at the table.
    ASSERT_EQ(post("/order/addDish.action", {{"entId", "E1001"}, {"dishName", "蚵仔面线"}, {"dishInfo", ""},
                                            {"dishPic", ""}, {"price", "1500"}, {"unit", "碗"}, {"dishType", "0"},
                                            {"dishGroupIdList", "G02"}})
                  .value("returnCode", ""),
              "00");
    const Json menu = orderingMenu();
    const Json* added = nullptr;
    for (const auto& d : menu["allDishJa"])
        if (d.value("dishName", "") == "蚵仔面线") added = &d;
    ASSERT_TRUE(added);
    const std::string id = added->value("dishId", "");
    EXPECT_NE(groupIds(orderingMenu(), "G02").find(id), std::string::npos);
    const Json placed = post("/order/submitOrderByEnt.action",
                             {{"orderData", R"({"orderSource":"21","orderType":0,"totalPrice":1500})"},
                              {"dishList", R"([{"dishId":")" + id +
                                               R"(","num":1,"groupType":0,"attrCombo":"","dishPrice":1500,"subDishList":[],"dishType":0}])"}});
    EXPECT_EQ(placed.value("returnCode", ""), "00") << placed.dump();
    // A dish off sale cannot be ordered.
    EXPECT_EQ(post("/order/submitOrderByEnt.action",
                   {{"orderData", R"({"orderSource":"21","orderType":0,"totalPrice":1600})"},
                    {"dishList", R"([{"dishId":"M003","num":1,"groupType":0,"attrCombo":"","dishPrice":1600,"subDishList":[],"dishType":0}])"}})
                  .value("returnCode", ""),
              "01");
}

// Saving a dish keeps its place in the groups it stays in; it leaves the
// groups not named and joins new ones at their end.
TEST_F(StoreSimRoutesTest, AnUpdateKeepsTheDishsPlaceInItsGroups) {
    const Json before = backOfficeMenu();
    ASSERT_EQ(groupIds(before, "G01").rfind("M001,", 0), 0u);
    ASSERT_EQ(groupIds(before, "G02").rfind("M001,", 0), 0u);

    ASSERT_EQ(saveNoodles("G01,G02").value("returnCode", ""), "00"); // unchanged
    EXPECT_EQ(backOfficeMenu()["groupInfo"], before["groupInfo"]);

    ASSERT_EQ(saveNoodles("G02,G03").value("returnCode", ""), "00");
    const Json after = backOfficeMenu();
    EXPECT_EQ(groupIds(after, "G01"), "M002,M003,M013");
    EXPECT_EQ(groupIds(after, "G02"), groupIds(before, "G02"));
    EXPECT_EQ(groupIds(after, "G03"), groupIds(before, "G03") + ",M001");
}

// ---- figures counted from one state ----

// "原价" of the set meal list is the members' sum as the set-meal editor adds
// it up: each member's count times (its combination's price plus its side
// dishes at their counts); the editor's members carry what it needs for that.
TEST_F(StoreSimRoutesTest, ASetMealsReferencePriceIsItsMembersSum) {
    const Json saved = post(
        "/order/updateDish.action",
        {{"entId", "E1001"}, {"dishId", "M036"}, {"dishName", "双人闽南套餐"}, {"dishInfo", ""}, {"dishPic", ""},
         {"price", "9800"}, {"unit", "份"}, {"dishType", "1"},
         {"comboDishlist", R"([{"dishId":"M001","dishName":"沙茶面","price":1800,"num":2,"attrCombo":"大份|微辣","sort":0,
                               "sideDish":[{"dishId":"A001","dishName":"加卤蛋","price":300,"num":3}]},
                              {"dishId":"M018","dishName":"花生汤","price":800,"num":2,"attrCombo":"","sort":1,"sideDish":[]}])"}});
    ASSERT_EQ(saved.value("returnCode", ""), "00") << saved.dump();
    const long long expected = 2 * (2250 + 3 * 300) + 2 * 800;

    std::string listed;
    const Json meals = post("/helpdesk/order/querySetMealDishList.action", {});
    for (const auto& m : meals["availableSetMealDishList"])
        if (m.value("dishId", "") == "M036") listed = m.value("originalPrice", "");
    EXPECT_EQ(listed, std::to_string(expected));

    const Json reply = post("/order/queryDishInfoById.action", {{"entId", "E1001"}, {"dishId", "M036"}});
    const Json& whole = reply["dishDesc"];
    const Json& noodles = whole["setMealDishList"][0];
    EXPECT_EQ(noodles["attrCombo"], "大份|微辣");
    EXPECT_FALSE(noodles.value("propsList", Json::array()).empty());
    bool priced = false;
    for (const auto& p : noodles.value("priceProps", Json::array()))
        priced = priced || (p.value("options", "") == "大份|微辣" && p.value("price", 0) == 2250);
    EXPECT_TRUE(priced);
}

// The balance row of the settings (the older journal request) and the
// journal screen count one ledger.
TEST_F(StoreSimRoutesTest, BothJournalRequestsGiveOneBalance) {
    const Json older = post("/order/queryAccountJournal.action", {{"entId", "E1001"}, {"page", "1"}});
    const Json newer = post("/order/queryAccountJournalNew.action", {{"page", "1"}});
    ASSERT_EQ(older.value("returnCode", ""), "00");
    ASSERT_EQ(newer.value("returnCode", ""), "00");
    EXPECT_EQ(std::to_string(older["currentAmount"].get<long long>()), newer["currentAccountAmount"]);
    EXPECT_EQ(older["accountJournal"][0]["accountAmount"], newer["accountJournalDay"][0]["accountJournal"][0]["accountAmount"]);
    EXPECT_EQ(post("/order/queryAccountJournal.action", {{"entId", "E2002"}, {"page", "1"}}).value("returnCode", ""), "03");
}

// Today's orders, on the boss home, in the statistics, in today's summary and
// its order list: one count and one amount, which a new order moves.
TEST_F(StoreSimRoutesTest, TodaysFiguresAgreeAndFollowTheOrders) {
    auto figures = [&] {
        const Json brief = post("/web/catering/getTodayCouponStatistics.action", {});
        const Json stats = post("/web/catering/getOrderStatistics.action", {});
        const Json sum = post("/web/catering/getTodaySum.action", {});
        const Json detail = post("/web/catering/getTodaySummaryDetail.action", {{"type", "5"}});
        const Json& list = detail["data"]["orderData"];
        long long listed = 0;
        for (const auto& o : list) listed += o["consumeAmountByFen"].get<long long>();
        const long long count = brief["orderCount"].get<long long>();
        const long long fen = std::stoll(brief["consumeAmountByFen"].get<std::string>());
        EXPECT_EQ(stats["todayOrderCount"].get<long long>(), count);
        EXPECT_EQ(std::stoll(stats["todayConsumeAmountByFen"].get<std::string>()), fen);
        EXPECT_EQ(sum["orderDetail"]["orderCount"].get<long long>(), count);
        EXPECT_EQ(sum["orderDetail"]["totalExpanseByFen"].get<long long>(), fen);
        EXPECT_EQ(static_cast<long long>(list.size()), count);
        EXPECT_EQ(listed, fen);
        EXPECT_EQ(brief["returnCouponSendNum"], sum["returnCouponDetail"]["sendNum"]);
        EXPECT_EQ(brief["couponVerifyNum"], sum["couponDetail"]["verifyNum"]);
        return std::make_pair(count, fen);
    };
    const auto before = figures();
    EXPECT_EQ(before, std::make_pair(14LL, 100100LL)) << "E1001's orders of today";
    ASSERT_EQ(post("/order/submitOrderByEnt.action",
                   {{"orderData", R"({"orderSource":"21","orderType":0,"totalPrice":2800})"},
                    {"dishList", R"([{"dishId":"M006","num":1,"groupType":0,"attrCombo":"","dishPrice":2800,"subDishList":[],"dishType":0}])"}})
                  .value("returnCode", ""),
              "00");
    EXPECT_EQ(figures(), std::make_pair(15LL, 102900LL));
}

// Today's coupons, on the boss home, in the statistics, in today's summary
// and its four lists: one set of figures, counted from the store's records,
// which returning and verifying coupons move; a store without coupons has none.
TEST_F(StoreSimRoutesTest, TodaysCouponFiguresFollowTheRecords) {
    struct Figures {
        long long returnSend, returnVerify, couponSend, couponVerify;
        bool operator==(const Figures&) const = default;
    };
    auto listTotal = [&](const char* type, const char* key) {
        const Json detail = post("/web/catering/getTodaySummaryDetail.action", {{"type", type}});
        long long n = 0;
        for (const auto& r : detail["data"][key]) {
            n += r["couponCount"].get<long long>();
            long long lines = 0;
            for (const auto& line : r.value("couponDesc", Json::array())) lines += line["count"].get<long long>();
            if (r.contains("couponDesc")) {
                EXPECT_EQ(lines, r["couponCount"].get<long long>()) << r.dump();
            }
        }
        return n;
    };
    auto figures = [&] {
        const Json brief = post("/web/catering/getTodayCouponStatistics.action", {});
        const Json sum = post("/web/catering/getTodaySum.action", {});
        const Json returned = post("/web/catering/getBossStatistics.action", {{"couponType", "2"}});
        const Json coupons = post("/web/catering/getBossStatistics.action", {{"couponType", "1"}});
        const Figures f{brief["returnCouponSendNum"].get<long long>(), brief["returnCouponVerifyNum"].get<long long>(),
                        brief["couponSendNum"].get<long long>(), brief["couponVerifyNum"].get<long long>()};
        EXPECT_EQ(sum["returnCouponDetail"]["sendNum"], f.returnSend);
        EXPECT_EQ(sum["returnCouponDetail"]["verifyNum"], f.returnVerify);
        EXPECT_EQ(sum["couponDetail"]["sendNum"], f.couponSend);
        EXPECT_EQ(sum["couponDetail"]["verifyNum"], f.couponVerify);
        EXPECT_EQ(returned["todaySendNum"], f.returnSend);
        EXPECT_EQ(returned["todayVerifyNum"], f.returnVerify);
        EXPECT_EQ(returned["data"][0]["sendNum"], f.returnSend);
        EXPECT_EQ(coupons["todaySendNum"], f.couponSend);
        EXPECT_EQ(coupons["todayVerifyNum"], f.couponVerify);
        EXPECT_EQ(listTotal("1", "returnCouponData"), f.returnSend);
        EXPECT_EQ(listTotal("2", "verifyReturnCouponData"), f.returnVerify);
        EXPECT_EQ(listTotal("3", "couponData"), f.couponSend);
        EXPECT_EQ(listTotal("4", "verifyCouponData"), f.couponVerify);
        return f;
    };
    const Figures before = figures();
    // Two coupons returned to a diner after a meal, then one of the store's coupons verified.
    ASSERT_EQ(post("/web/catering/uploadCouponRuleRecord.action",
                   {{"isReturnCouponActivity", "1"},
                    {"consumeAmount", "126.5"},
                    {"params", R"({"data":[{"coupon_content":"10","count":"2","linkman_tel":"13900000009"}]})"}})
                  .value("returnCode", ""),
              "00");
    Figures expected = before;
    expected.returnSend += 2;
    EXPECT_EQ(figures(), expected);
    const Json list = post("/web/catering/getTodaySummaryDetail.action", {{"type", "1"}});
    ASSERT_FALSE(list["data"]["returnCouponData"].empty());
    EXPECT_EQ(list["data"]["returnCouponData"].back()["phone"], "13900000009");
    EXPECT_EQ(list["data"]["returnCouponData"].back()["consumeAmount"], 126.5);

    ASSERT_EQ(post("/web/catering/useMarketingCouponsNewForReturnCoupon.action",
                   {{"data", R"({"actkeys":[{"actkeyId":"C101","verifyType":"1","couponsType":"2","rockoverTime":"2026-12-15 12:00:00"}]})"}})
                  .value("returnCode", ""),
              "00");
    expected.couponVerify += 1;
    EXPECT_EQ(figures(), expected);

    // The second store of the two-store boss has no coupons at all.
    signIn(StoreSim::kTwoStoreBossPhone, StoreSim::kTwoStoreBossSmsCode, "E2002");
    ASSERT_FALSE(session.empty());
    EXPECT_EQ(figures(), (Figures{0, 0, 0, 0}));
}

// The journal's withdrawals and the withdrawal history are one set: the same
// amounts at the same times, page after page.
TEST_F(StoreSimRoutesTest, JournalAndWithdrawalHistoryHoldOneSetOfWithdrawals) {
    std::vector<std::pair<std::string, std::string>> journal, history;
    for (int page = 1;; ++page) {
        const Json reply = post("/order/queryAccountJournalNew.action", {{"page", std::to_string(page)}});
        ASSERT_EQ(reply.value("returnCode", ""), "00");
        if (reply["accountJournalDay"].empty()) break;
        for (const auto& day : reply["accountJournalDay"])
            for (const auto& e : day["accountJournal"])
                if (e.value("oppositetype", "") == "1")
                    journal.emplace_back(e.value("createTime", ""), e.value("accountJouralAmount", ""));
    }
    for (int page = 1;; ++page) {
        const Json reply = post("/order/querySettleHistoryForEnt.action", {{"entId", "E1001"}, {"page", std::to_string(page)}});
        ASSERT_EQ(reply.value("returnCode", ""), "00");
        const Json& list = reply["settleHistory"]["settleList"];
        if (list.empty()) break;
        for (const auto& s : list) history.emplace_back(s.value("createTime", ""), s.value("settleAmount", ""));
    }
    ASSERT_EQ(journal.size(), 5u);
    EXPECT_EQ(history, journal);
}

// A side line's price is the line's (its price at its count); the dish line
// with side dishes costs its own price and theirs, and reducing a portion
// takes all of that off.
TEST_F(StoreSimRoutesTest, SideLinesCarryTheirLinesPriceAndGoWithTheirPortion) {
    const Json placed = post("/order/submitOrderByEnt.action",
                             {{"orderData", R"({"orderSource":"21","orderType":0,"totalPrice":6300})"},
                              {"dishList", R"([{"dishId":"M001","num":2,"groupType":0,"attrCombo":"大份|微辣","dishPrice":2250,"dishType":0,
                                               "subDishList":[{"dishId":"A001","num":3,"groupType":0,"dishPrice":300,"dishType":0}]}])"}});
    ASSERT_EQ(placed.value("returnCode", ""), "00") << placed.dump();
    const std::string orderId = placed.value("orderId", "");
    auto detail = [&] { return post("/order/queryOrderInfoToEnt.action", {{"orderId", orderId}})["orderInfo"]; };
    const Json line = detail()["dishList"][0];
    EXPECT_EQ(line["subDishList"][0]["mainAndCurrentSubPrice"], 900);
    EXPECT_EQ(line["mainAndCurrentSubPrice"], 2250 + 900);

    const Json reduceData = {{"orderId", orderId},
                             {"reduceInfo", Json::array({{{"dishName", "沙茶面"}, {"price", 2250}, {"reduceNum", 1},
                                                          {"groupType", 0}, {"attrCombo", "大份|微辣"},
                                                          {"orderDishListId", ""},
                                                          {"dishListId", line.value("dishListId", "")}}})}};
    const std::string status = detail().value("status", "");
    ASSERT_EQ(post("/order/entReduceDishes.action", {{"orderStatus", status}, {"dishData", reduceData.dump()}})
                  .value("returnCode", ""),
              "00");
    EXPECT_EQ(detail()["totalPrice"], 6300 - 3150);
}

// A member's price request names the member's phone, hidden in its middle,
// and reads as one phrase when the order has no phone.
TEST_F(StoreSimRoutesTest, APriceRequestsTitleNamesThePhoneOnlyWhenThereIsOne) {
    struct Case {
        std::string orderId, title;
    };
    for (const Case& c : {Case{"201612140005", ""}, Case{"201612140007", "会员申请享受会员价"}}) {
        SCOPED_TRACE(c.orderId);
        ASSERT_FALSE(sim->askPriceChange({{"orderId", c.orderId}}).contains("error"));
        const Json asked = post("/order/getEntMemberPrivilege.action", {{"orderId", c.orderId}});
        ASSERT_EQ(asked.value("returnCode", ""), "00") << asked.dump();
        const std::string title = asked.value("title", "");
        if (!c.title.empty()) EXPECT_EQ(title, c.title);
        else EXPECT_NE(title.find("****"), std::string::npos) << title;
        EXPECT_EQ(title.find("  "), std::string::npos) << title;
    }
}

} // namespace
