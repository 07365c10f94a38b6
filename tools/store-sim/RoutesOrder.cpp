// Order paths of the store server: the current orders page by page, the search
// by order number, desk or phone, the history, one order's detail, the
// recommended desks, the serving labels, the desk behind a scanned desk code,
// a member's price-change request and the store's menu; and the actions the
// order list sends: taking an order without a desk, the diner leaving, and the
// store's answer to a member's price-change request. The actions change the
// order in the world, so the next list reply shows its new state.
//
// Each store's orders come from fixtures/orders/<entId>.json, read on the first
// request that needs them and kept in the world under "orderStores" (a reset
// drops them, so the next request reads the file again). A store without a file
// has no orders, desks, labels or dishes. Texts "{today}" and "{yesterday}" in
// the file become those dates (China time), so the demo always shows today's
// orders.

#include "OrderStore.h"
#include "Sim.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace sim {
namespace {

std::string chinaDate(int daysBack) {
    // China keeps UTC+8 all year.
    const auto now = std::chrono::system_clock::now() + std::chrono::hours(8) - std::chrono::hours(24 * daysBack);
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

} // namespace

// Now in China time, "yyyy-MM-dd HH:mm:ss".
std::string chinaNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + std::chrono::hours(8));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

void orderChanged(const Call& c, World& w, const std::string& orderId) {
    if (!c.session) return;
    pushToOtherDevices(w, *c.session,
                       {{"aps", {{"content-available", 1}}}, {"data", {{"bizType", 1113}, {"orderId", orderId}}}});
}

namespace {

void substituteDates(Json& j, const std::string& today, const std::string& yesterday) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        bool changed = false;
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{today}", today}, {"{yesterday}", yesterday}}) {
            for (size_t pos = s.find(key); pos != std::string::npos; pos = s.find(key, pos + value.size())) {
                s.replace(pos, key.size(), value);
                changed = true;
            }
        }
        if (changed) j = s;
    } else if (j.is_array() || j.is_object()) {
        for (auto& v : j) substituteDates(v, today, yesterday);
    }
}

Json emptyOrderStore() {
    return {{"pageSize", 10},
            {"entPhone", ""},
            {"orders", Json::array()},
            {"detailCoupons", Json::object()},
            {"privileges", Json::object()},
            {"desks", {{"commonDeskInfo", Json::array()}, {"otherDeskInfo", Json::array()}}},
            {"deskResources", Json::array()},
            {"serving", {{"isOpen", "0"}, {"servingList", Json::array()}}}};
}

} // namespace

// The order data of one store, read from its fixture file on first use.
Json& orderStore(World& w, const std::string& entId) {
    Json& all = w.data()["orderStores"];
    if (!all.is_object()) all = Json::object();
    if (all.contains(entId)) return all[entId];
    Json data = emptyOrderStore();
    // Only plain store ids name files (no path separators or dots).
    const bool plainId = !entId.empty() && std::all_of(entId.begin(), entId.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
    const auto file = std::filesystem::path(w.fixturesDir()) / "orders" / (entId + ".json");
    if (plainId && std::filesystem::is_regular_file(file)) {
        std::ifstream in(file);
        Json loaded = Json::parse(in); // a broken fixture is the simulator's error (500)
        for (auto it = loaded.begin(); it != loaded.end(); ++it) data[it.key()] = it.value();
    }
    substituteDates(data, chinaDate(0), chinaDate(1));
    substituteBase(data, w.base());
    all[entId] = std::move(data);
    return all[entId];
}

namespace {

bool isCurrent(const Json& o) {
    const std::string st = o.value("status", "");
    return st == "00" || st == "01" || st == "05";
}

bool isHistory(const Json& o) {
    const std::string st = o.value("status", "");
    return st == "06" || st == "10";
}

// Newest first, by the time the order was created.
std::vector<Json> ordersWhere(const Json& store, bool (*keep)(const Json&)) {
    std::vector<Json> out;
    for (const auto& o : store["orders"])
        if (keep(o)) out.push_back(o);
    std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
        return a.value("createTime", "") > b.value("createTime", "");
    });
    return out;
}

// A page number as the form carries it: whole and at least 1, else 0.
int pageNumber(const std::string& text) {
    if (text.empty() || text.size() > 6) return 0;
    for (unsigned char c : text)
        if (!std::isdigit(c)) return 0;
    return std::stoi(text);
}

struct Page {
    Json orders = Json::array();
    int totalPage = 0;
};

Page slice(const std::vector<Json>& orders, int page, int pageSize) {
    Page p;
    if (pageSize < 1) pageSize = 10;
    p.totalPage = static_cast<int>((orders.size() + pageSize - 1) / pageSize);
    const size_t from = static_cast<size_t>(page - 1) * pageSize;
    for (size_t i = from; i < orders.size() && i < from + pageSize; ++i) p.orders.push_back(orders[i]);
    return p;
}

} // namespace

Json* findOrder(Json& store, const std::string& orderId) {
    if (orderId.empty()) return nullptr;
    for (auto& o : store["orders"])
        if (o.value("orderId", "") == orderId) return &o;
    return nullptr;
}

namespace {

Json& sessionOrders(Call& c, World& w) { return orderStore(w, c.session->entId); }

Json currentOrders(Call& c, World& w) {
    if (c.param("groupStatus") != "0") return fail("01", "参数错误");
    const int page = pageNumber(c.param("page"));
    if (page < 1) return fail("01", "参数错误");
    Json& store = sessionOrders(c, w);
    Page p = slice(ordersWhere(store, isCurrent), page, store.value("pageSize", 10));
    if (p.orders.empty()) return fail("20", "暂无订单");
    return ok({{"orderList", p.orders}, {"page", page}, {"totalPage", p.totalPage}});
}

Json historyOrders(Call& c, World& w) {
    const int page = pageNumber(c.param("page"));
    if (page < 1) return fail("01", "参数错误");
    Json& store = sessionOrders(c, w);
    Page p = slice(ordersWhere(store, isHistory), page, store.value("pageSize", 10));
    if (p.orders.empty()) return fail("20", "暂无数据");
    return ok({{"orderList", p.orders}, {"page", std::to_string(page)}, {"totalPage", std::to_string(p.totalPage)}});
}

// The search box takes an order number, a desk number or a phone number (or
// its last digits).
Json searchOrders(Call& c, World& w) {
    const std::string text = c.param("searchNum");
    if (text.empty()) return fail("01", "请输入订单号或桌号");
    Json& store = sessionOrders(c, w);
    std::vector<Json> found;
    for (const auto& o : ordersWhere(store, [](const Json&) { return true; })) {
        const std::string orderNo = o.value("orderNo", "");
        const std::string phone = o.value("userPhone", "");
        const bool byNo = orderNo.find(text) != std::string::npos;
        const bool byDesk = o.value("deskNo", "") == text;
        const bool byPhone = text.size() >= 4 && phone.size() >= text.size() &&
                             phone.compare(phone.size() - text.size(), text.size(), text) == 0;
        if (byNo || byDesk || byPhone) found.push_back(o);
    }
    if (found.empty()) return fail("20", "没有找到相关订单");
    return ok({{"orderList", found}, {"page", 1}, {"totalPage", 1}});
}

Json orderDetail(Call& c, World& w) {
    Json& store = sessionOrders(c, w);
    Json* order = findOrder(store, c.param("orderId"));
    if (!order) return fail("02", "订单不存在");
    const std::string entId = c.session->entId;
    const Json* st = w.store(entId);
    const Json coupons = store["detailCoupons"].value(c.param("orderId"), Json::object());
    std::string address;
    if (st && st->contains("companyInfo")) address = (*st)["companyInfo"].value("address", "");
    return ok({{"entName", st ? st->value("shortName", "") : ""},
               {"entAddress", address},
               {"entPhone", store.value("entPhone", "")},
               {"orderInfo", *order},
               {"orderCoupon", coupons.value("orderCoupon", Json::array())},
               {"orderCouponItems", coupons.value("orderCouponItems", Json::array())}});
}

Json recommendDesks(Call& c, World& w) { return ok(sessionOrders(c, w)["desks"]); }

Json servingLabels(Call& c, World& w) { return ok(sessionOrders(c, w)["serving"]); }

// Plain request from a scanned desk code: the store and the desk resource.
Json deskById(Call& c, World& w) {
    const std::string entId = c.param("entId");
    const std::string resourceId = c.param("resourceId");
    if (entId.empty() || resourceId.empty()) return fail("01", "参数错误");
    if (!w.store(entId)) return fail("03", "门店不存在");
    for (const auto& desk : orderStore(w, entId)["deskResources"]) {
        if (desk.value("resourceId", "") != resourceId) continue;
        return ok({{"entName", w.storeText(entId, "shortName")},
                   {"entId", entId},
                   {"deskType", desk.value("deskType", "")},
                   {"deskNumber", desk.value("deskNumber", "")},
                   {"orderInRestaurant", "1"}});
    }
    return fail("02", "桌台不存在");
}

Json memberPrivilege(Call& c, World& w) {
    Json& store = sessionOrders(c, w);
    const std::string orderId = c.param("orderId");
    Json* order = findOrder(store, orderId);
    if (!order) return fail("02", "订单不存在");
    const std::string grant = order->value("grantStatus", "");
    if ((grant != "1" && grant != "4") || !store["privileges"].contains(orderId))
        return fail("02", "该订单没有待处理的改价申请");
    const Json& request = store["privileges"][orderId];
    return ok({{"title", request.value("title", "")},
               {"orderInfo", *order},
               {"privilegeDetail", request.value("privilegeDetail", Json::array())}});
}

Json dishMenu(Call& c, World& w) {
    const std::string entId = c.param("entId");
    if (entId.empty()) return fail("01", "参数错误");
    if (entId != c.session->entId || !w.store(entId)) return fail("03", "门店不存在");
    return ok(orderingMenu(w, entId));
}

// The order an action names, when the status the app sent is the one the
// order has; "01" when either field is missing, "03" (already handled) for
// an order in another state.
Json* actionOrder(Call& c, World& w, Json& failure) {
    if (c.param("orderId").empty() || c.param("orderStatus").empty()) {
        failure = fail("01", "参数错误");
        return nullptr;
    }
    Json& store = sessionOrders(c, w);
    Json* order = findOrder(store, c.param("orderId"));
    if (!order) {
        failure = fail("02", "订单不存在");
        return nullptr;
    }
    if (c.param("orderStatus") != order->value("status", "")) {
        failure = fail("03", "订单已被处理");
        return nullptr;
    }
    return order;
}

// Seats the diner without a desk: a waiting order ("00", "01") is being eaten
// and gets the next queue number of the store.
Json queueNumber(Call& c, World& w) {
    Json failure;
    Json* order = actionOrder(c, w, failure);
    if (!order) return failure;
    const std::string st = order->value("status", "");
    if (st != "00" && st != "01") return fail("03", "订单已被处理");
    Json& store = sessionOrders(c, w);
    const int num = store.value("queueNumber", 0) + 1;
    store["queueNumber"] = num;
    const std::string now = chinaNow();
    (*order)["status"] = "05";
    (*order)["isArrived"] = "1";
    (*order)["arrivedTime"] = now;
    (*order)["updateTime"] = now;
    orderChanged(c, w, order->value("orderId", ""));
    return ok({{"num", num}});
}

// The diner has left: an order being eaten is finished.
Json rockOver(Call& c, World& w) {
    Json failure;
    Json* order = actionOrder(c, w, failure);
    if (!order) return failure;
    if (order->value("status", "") != "05") return fail("03", "订单已被处理");
    const std::string now = chinaNow();
    (*order)["status"] = "06";
    (*order)["leaveShopTime"] = now;
    (*order)["updateTime"] = now;
    orderChanged(c, w, order->value("orderId", ""));
    return ok();
}

// The store answers a member's price-change request: 2 grants grantPrice (fen)
// as what the diner pays (the order's total stays; the difference is the
// order's discount, payDiscount, and leaves what is unpaid), 3 declines (the
// full price stands), 4 withdraws it.
Json grantStatus(Call& c, World& w) {
    // Every field is checked before anything changes.
    const std::string dealType = c.param("dealType");
    const std::string flag = c.param("twoWeeksFlag");
    if (c.param("orderId").empty() || (flag != "0" && flag != "1")) return fail("01", "参数错误");
    if (dealType != "2" && dealType != "3" && dealType != "4") return fail("01", "参数错误");
    const int price = pageNumber(c.param("grantPrice"));
    if (dealType == "2" && c.param("grantPrice") != "0" && price < 1) return fail("01", "参数错误");
    Json& store = sessionOrders(c, w);
    Json* order = findOrder(store, c.param("orderId"));
    if (!order) return fail("02", "订单不存在");
    // A finished or cancelled order has nothing left to answer, whatever
    // its request still says.
    const std::string grant = order->value("grantStatus", "");
    if (grant != "1" && grant != "4") return fail("03", "订单已被处理");
    if (isHistory(*order)) return fail("03", "订单已被处理");
    if (dealType == "2") {
        const long long discount = fenOf(*order, "summaryPriceByFen") - price;
        const long long change = discount - fenOf(*order, "payDiscount");
        (*order)["payDiscount"] = discount;
        (*order)["unPayAmount"] = std::max(0LL, fenOf(*order, "unPayAmount") - change);
        (*order)["grantStatus"] = "2";
    } else {
        (*order)["grantStatus"] = dealType;
    }
    if (c.param("twoWeeksFlag") == "1" && !order->value("userPhone", "").empty())
        store["membersWithoutConfirmation"][order->value("userPhone", "")] = true;
    (*order)["updateTime"] = chinaNow();
    store["privileges"].erase(c.param("orderId"));
    orderChanged(c, w, c.param("orderId"));
    return ok();
}

} // namespace

SIM_ROUTES({
    {"/order/getQueueNumber.action", Access::Session, queueNumber},
    {"/order/entRockOver.action", Access::Session, rockOver},
    {"/order/updateGrantStatus.action", Access::Session, grantStatus},
    {"/order/queryOrderListByGroupStatus.action", Access::Session, currentOrders},
    {"/order/queryOrderListByUserPhone.action", Access::Session, searchOrders},
    {"/order/queryHistoryOrderList.action", Access::Session, historyOrders},
    {"/order/queryOrderInfoToEnt.action", Access::Session, orderDetail},
    {"/web/catering/getRecommendWords.action", Access::Session, recommendDesks},
    {"/order/queryEntIsOpenServing.action", Access::Session, servingLabels},
    {"/order/getDeskInfoById.action", Access::Plain, deskById},
    {"/order/getEntMemberPrivilege.action", Access::Session, memberPrivilege},
    {"/order/queryEntDishMenus.action", Access::Session, dishMenu},
});

} // namespace sim
