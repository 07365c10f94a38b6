// The store simulator between the devices of one store, as a store server:
// a change one device makes to an order reaches the others (push 1113), a
// device removed by the boss loses its sessions and its sign-in, a grant
// from the control API keeps the device's push token, a sold-out dish is
// refused, and an override with a status alone fails before the route runs.

#include "Platform/Foundation/Json.h"
#include "Tests/support/StoreSim.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kDeviceA = "5A1F0C7E2B9D4E6F8A3C1D2E4F5A6B7C"; // 前台收银 of E1001
constexpr const char* kDeviceB = "9C3E5A7B1D2F4E6A8B0C2D4E6F8A1B3C"; // 后厨平板 of E1001
constexpr const char* kBossPhoneDevice = "0B055000000000000000000000000001";

class StoreSimDevicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim = std::make_unique<StoreSim>(); }
    static void TearDownTestSuite() { sim.reset(); }
    void SetUp() override {
        sim->reset();
        seen.clear();
    }

    // A form POST as the app sends it: on E1001's node (the service root for
    // the sign-in, push and "/helpdesk/" paths), with ";jsessionid=" when a
    // session is given and the JSESSIONID cookie when one is given. Answers
    // the reply, or {"httpStatus", "body"} for a status other than 200.
    static Json post(const std::string& path, const httplib::Params& form, const std::string& session = "",
                     const std::string& cookie = "") {
        httplib::Client client("127.0.0.1", sim->port());
        client.set_url_encode(false);
        const bool root = path.rfind("/helpdesk/", 0) == 0 || path.rfind("/sdm/", 0) == 0 ||
                          path.rfind("/wpnq/", 0) == 0 || path.rfind("/lhmc/login", 0) == 0;
        std::string target = root ? path : "/s1" + path;
        if (!session.empty()) target += ";jsessionid=" + session;
        httplib::Headers headers;
        if (!cookie.empty()) headers.emplace("Cookie", "JSESSIONID=" + cookie);
        auto res = client.Post(target.c_str(), headers, httplib::detail::params_to_query_str(form),
                               "application/x-www-form-urlencoded; charset=UTF-8");
        if (!res) return Json{{"httpStatus", -1}};
        if (res->status != 200) return Json{{"httpStatus", res->status}, {"body", res->body}};
        return Json::parse(res->body, nullptr, false);
    }
    static std::string code(const Json& reply) { return reply.value("returnCode", "?"); }

    static std::string newestSession(const std::string& key, const std::string& value) {
        std::string id;
        for (const auto& s : sim->sessions())
            if (s.value(key, "") == value && !s.value("expired", false)) id = s.value("id", "");
        return id;
    }
    static std::string bossSignIn() {
        const Json verified = post("/sdm/vcode/verifyCode.action",
                                   {{"phone", StoreSim::kOneStoreBossPhone}, {"code", StoreSim::kOneStoreBossSmsCode}});
        const Json login = post("/lhmc/login.action", {{"phone", StoreSim::kOneStoreBossPhone},
                                                       {"entId", "E1001"},
                                                       {"tokenId", verified["data"].value("tokenId", "")}});
        EXPECT_EQ(code(login), "00") << login.dump();
        return newestSession("phone", StoreSim::kOneStoreBossPhone);
    }
    static Json deviceLogin(const std::string& deviceId) {
        return post("/wxLogin/deviceLogin.action", {{"deviceId", deviceId}, {"product", "lhmc"}, {"entId", "E1001"}});
    }
    static std::string deviceSignIn(const std::string& deviceId) {
        const Json login = deviceLogin(deviceId);
        EXPECT_EQ(code(login), "00") << login.dump();
        return newestSession("deviceId", deviceId);
    }
    // The push registration the app sends after its sign-in, under its session's cookie.
    static void registerPush(const std::string& regId, const std::string& deviceId, const std::string& entId,
                             const std::string& session) {
        const Json reply = post("/wpnq/registerLHMC.action",
                                {{"alias", deviceId}, {"regId", regId}, {"userAcount", entId}, {"osType", "linux"}}, "",
                                session);
        ASSERT_EQ(code(reply), "00") << reply.dump();
    }

    // The messages queued for a token since this test last looked.
    std::vector<Json> newPushes(const std::string& regId) {
        httplib::Client client("127.0.0.1", sim->port());
        const std::string target = "/push/poll?regId=" + regId + "&after=" + std::to_string(seen[regId]) + "&wait=0";
        auto res = client.Get(target.c_str());
        std::vector<Json> out;
        if (!res || res->status != 200) {
            ADD_FAILURE() << "poll " << target << ": " << (res ? res->status : -1) << " " << (res ? res->body : "");
            return out;
        }
        const Json reply = Json::parse(res->body);
        for (const auto& m : reply["messages"]) {
            seen[regId] = m["seq"].get<std::uint64_t>();
            out.push_back(m["userInfo"]["data"]);
        }
        return out;
    }
    // The order ids of the 1113 pushes a token got since the last look.
    std::vector<std::string> statusChanges(const std::string& regId) {
        std::vector<std::string> ids;
        for (const auto& d : newPushes(regId))
            if (d.value("bizType", 0) == 1113) ids.push_back(d.value("orderId", ""));
        return ids;
    }

    static Json currentOrder(const std::string& session, const std::string& orderId) {
        return post("/order/queryOrderInfoToEnt.action", {{"orderId", orderId}}, session);
    }

    static std::unique_ptr<StoreSim> sim;
    std::map<std::string, std::uint64_t> seen;
};

std::unique_ptr<StoreSim> StoreSimDevicesTest::sim;

const std::string kReduce =
    R"({"orderId":"201612140005","reduceInfo":[{"dishName":"姜母鸭","price":6800,"reduceNum":1,"groupType":0,)"
    R"("attrCombo":"整只","orderDishListId":"","dishListId":"L5026"}]})";

// One portion of a dish as the cart sends it; added dishes carry an empty dishListId.
std::string cartOf(const std::string& dishId, long long price, bool added = false) {
    Json line = {{"dishId", dishId}, {"num", 1},   {"groupType", 0}, {"attrCombo", ""}, {"dishPrice", price},
                 {"subDishList", Json::array()}, {"dishType", 0}};
    if (added) line["dishListId"] = "";
    return Json::array({line}).dump();
}
std::string orderDataOf(long long total) {
    return Json{{"orderSource", "3"}, {"orderType", 1}, {"totalPrice", total}, {"deskNo", "9"}, {"deskType", "1"}}.dump();
}

// Every change one device makes to an order reaches every other device of
// the store as push 1113 with the order's id; not the device that made it,
// not another store's devices, and nothing for a refused action.
TEST_F(StoreSimDevicesTest, AChangeToAnOrderReachesTheStoresOtherDevices) {
    const std::string boss = bossSignIn();
    const std::string a = deviceSignIn(kDeviceA);
    const std::string b = deviceSignIn(kDeviceB);
    registerPush("b055", kBossPhoneDevice, "E1001", boss);
    registerPush("a1", kDeviceA, "E1001", a);
    registerPush("b2", kDeviceB, "E1001", b);
    registerPush("e2", "0E2000000000000000000000000000E2", "E2001", "");
    const std::map<std::string, std::string> tokenOf = {{boss, "b055"}, {a, "a1"}, {b, "b2"}};

    struct Case {
        const char* what;
        std::string session;
        std::string path;
        httplib::Params form;
        std::string orderId; // "" for the new order the reply names
    };
    const std::vector<Case> cases = {
        {"seat at a desk", a, "/order/saveSeatInfo.action",
         {{"orderId", "201612140001"}, {"orderStatus", "00"}, {"deskType", "1"}, {"deskNo", "9"}}, "201612140001"},
        {"seat without a desk", b, "/order/getQueueNumber.action", {{"orderId", "201612140002"}, {"orderStatus", "01"}},
         "201612140002"},
        {"move to another desk", boss, "/order/saveSeatInfo.action",
         {{"orderId", "201612140004"}, {"orderStatus", "05"}, {"deskType", "1"}, {"deskNo", "2"}}, "201612140004"},
        {"the diner left", a, "/order/entRockOver.action", {{"orderId", "201612140003"}, {"orderStatus", "05"}},
         "201612140003"},
        {"cancel", boss, "/order/entCancleOrder.action", {{"orderId", "201612140007"}, {"orderStatus", "00"}},
         "201612140007"},
        {"reduce a dish", a, "/order/entReduceDishes.action", {{"orderStatus", "05"}, {"dishData", kReduce}},
         "201612140005"},
        {"the store's note", b, "/order/addOrModifyOrderNotes.action",
         {{"orderId", "201612140006"}, {"orderStatus", "05"}, {"note", "少辣"}, {"servingId", ""}}, "201612140006"},
        {"added dishes", a, "/helpdesk/order/addDishToOrderByEnt.action",
         {{"orderId", "201612140006"}, {"orderStatus", "05"}, {"remark", ""},
          {"dishList", cartOf("M001", 1800, true)}},
         "201612140006"},
        {"a new order", a, "/order/submitOrderByEnt.action",
         {{"orderData", orderDataOf(1800)}, {"dishList", cartOf("M001", 1800)}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Json reply = post(c.path, c.form, c.session);
        ASSERT_EQ(code(reply), "00") << reply.dump();
        const std::string orderId = c.orderId.empty() ? reply.value("orderId", "") : c.orderId;
        for (const auto& [session, token] : tokenOf) {
            const auto changes = statusChanges(token);
            if (session == c.session)
                EXPECT_TRUE(changes.empty()) << token << " made the change itself";
            else
                EXPECT_EQ(changes, std::vector<std::string>{orderId}) << token;
        }
        EXPECT_TRUE(statusChanges("e2").empty()) << "another store's device";
    }

    // Refused ("03": the order was finished above): nothing changed, nothing told.
    const Json again = post("/order/entRockOver.action", {{"orderId", "201612140003"}, {"orderStatus", "05"}}, b);
    EXPECT_EQ(code(again), "03");
    for (const auto& [session, token] : tokenOf) EXPECT_TRUE(statusChanges(token).empty()) << token;
}

// A device granted through the control API keeps the push token of the
// authorisation code it shows, as the boss's scan keeps it: the rights
// change (1104) and the removal (1103) reach it. The removal ends its
// sessions ("111", as for an expired one) and refuses its sign-in ("-2", so
// the app's silent re-login ends the session).
TEST_F(StoreSimDevicesTest, AGrantedDeviceIsToldOfChangesAndARemovedOneIsRefused) {
    const std::string device = "0123456789ABCDEF0123456789ABCDEF";
    const Json url = post("/sdm/web/wx/authUrl.action", {{"deviceId", device}, {"regId", "c0ffee"}, {"deviceModel", "PC"}});
    ASSERT_EQ(code(url), "00") << url.dump();
    sim->authoriseDevice(device, "E1001", "收银台");
    ASSERT_EQ(newPushes("c0ffee").size(), 1u); // the grant (1101)

    const std::string staff = deviceSignIn(device);
    const std::string boss = bossSignIn();
    const Json list = post("/lhmc/authDeviceList.action", {}, boss);
    std::string authId;
    for (const auto& d : list["data"])
        if (d.value("deviceName", "") == "收银台") authId = d.value("id", "");
    ASSERT_FALSE(authId.empty()) << list.dump();

    const Json changed = post("/lhmc/updateAuth.action", {{"authId", authId}, {"deviceName", "收银台"},
                                                          {"returnCouponRight", "1"}, {"verifyCouponRight", "1"},
                                                          {"orderRight", "0"}},
                              boss);
    ASSERT_EQ(code(changed), "00") << changed.dump();
    auto pushes = newPushes("c0ffee");
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].value("bizType", 0), 1104);
    EXPECT_EQ(pushes[0].value("orderRight", ""), "0");

    EXPECT_EQ(code(post("/order/queryOrderListByGroupStatus.action", {{"groupStatus", "0"}, {"page", "1"}}, staff)),
              "00");
    ASSERT_EQ(code(post("/lhmc/cancelAuth.action", {{"authId", authId}}, boss)), "00");
    pushes = newPushes("c0ffee");
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].value("bizType", 0), 1103);
    // Its session is over, for every request, and it cannot sign in again.
    EXPECT_EQ(code(post("/order/queryOrderListByGroupStatus.action", {{"groupStatus", "0"}, {"page", "1"}}, staff)),
              "111");
    EXPECT_EQ(code(post("/order/submitOrderByEnt.action",
                        {{"orderData", orderDataOf(1800)}, {"dishList", cartOf("M001", 1800)}}, staff)),
              "111");
    EXPECT_EQ(code(deviceLogin(device)), "-2");
    // The boss and the store's other devices go on.
    EXPECT_EQ(code(post("/order/queryOrderListByGroupStatus.action", {{"groupStatus", "0"}, {"page", "1"}}, boss)),
              "00");
    EXPECT_EQ(code(deviceLogin(kDeviceA)), "00");
}

// A device granted that shows no code (it signed in before) is found by its
// push registration.
TEST_F(StoreSimDevicesTest, AGrantWithoutAWaitingCodeTakesTheDevicesRegistration) {
    const std::string device = "00112233445566778899AABBCCDDEEFF";
    registerPush("beef01", device, "E1001", "");
    sim->authoriseDevice("00112233-4455-6677-8899-aabbccddeeff", "E1001", "吧台");
    const Json devices = sim->state("/devices");
    const auto granted = std::find_if(devices.begin(), devices.end(),
                                      [&](const Json& d) { return d.value("deviceId", "") == device; });
    ASSERT_NE(granted, devices.end()) << devices.dump();
    EXPECT_EQ(granted->value("regId", ""), "beef01") << granted->dump();
    EXPECT_TRUE(granted->value("authorised", false));
}

// An order holding a dish sold out since the cart was filled is refused with
// the dish named; nothing is added. The same order without it goes through.
TEST_F(StoreSimDevicesTest, AnOrderWithASoldOutDishIsRefused) {
    const std::string staff = deviceSignIn(kDeviceA);
    const auto orders = [&] {
        return sim->state("/orderStores/E1001/orders").size();
    };
    post("/order/queryOrderListByGroupStatus.action", {{"groupStatus", "0"}, {"page", "1"}}, staff);
    const auto before = orders();

    const Json refused = post("/order/submitOrderByEnt.action",
                              {{"orderData", orderDataOf(4800)}, {"dishList", cartOf("M009", 4800)}}, staff);
    EXPECT_EQ(code(refused), "10") << refused.dump();
    EXPECT_EQ(refused.value("returnMsg", ""), "红烧肉已售罄");
    EXPECT_EQ(orders(), before);

    // Sold out by the boss meanwhile: a dish that was on sale when it was chosen.
    const std::string boss = bossSignIn();
    ASSERT_EQ(code(post("/helpdesk/dishManage/initDishesSoldOut.action",
                        {{"dishId", "M001"}, {"type", "1"}, {"forceUpdate", "1"}}, boss)),
              "00");
    EXPECT_EQ(code(post("/order/submitOrderByEnt.action",
                        {{"orderData", orderDataOf(1800)}, {"dishList", cartOf("M001", 1800)}}, staff)),
              "10");
    EXPECT_EQ(orders(), before);
    EXPECT_EQ(code(post("/order/submitOrderByEnt.action",
                        {{"orderData", orderDataOf(4200)}, {"dishList", cartOf("M005", 4200)}}, staff)),
              "00");
    EXPECT_EQ(orders(), before + 1);
}

// An override with a status alone is a server failing before the route: the
// status with no body, and nothing changed or told; one with a body answers
// that body.
TEST_F(StoreSimDevicesTest, AStatusAloneFailsBeforeTheRouteRuns) {
    const std::string staff = deviceSignIn(kDeviceA);
    const std::string other = deviceSignIn(kDeviceB);
    registerPush("b2", kDeviceB, "E1001", other);
    const httplib::Params cancel = {{"orderId", "201612140007"}, {"orderStatus", "00"}};

    sim->overridePath("/order/entCancleOrder.action", {{"status", 500}});
    const Json failed = post("/order/entCancleOrder.action", cancel, staff);
    EXPECT_EQ(failed.value("httpStatus", 0), 500);
    EXPECT_EQ(failed.value("body", "?"), "");
    EXPECT_EQ(currentOrder(staff, "201612140007")["orderInfo"].value("status", ""), "00");
    EXPECT_TRUE(statusChanges("b2").empty());

    sim->overridePath("/order/entCancleOrder.action", {{"status", 503}, {"body", "busy"}, {"times", 1}});
    EXPECT_EQ(post("/order/entCancleOrder.action", cancel, staff).value("body", ""), "busy");
    sim->clearOverride("/order/entCancleOrder.action");
    EXPECT_EQ(code(post("/order/entCancleOrder.action", cancel, staff)), "00");
    EXPECT_EQ(statusChanges("b2"), std::vector<std::string>{"201612140007"});
}

} // namespace
