// Report paths: the boss statistics of coupons and orders (14 days, newest
// first), their paged histories over the past year, the effect statistics,
// the unused returned coupons with the expiry reminder, and today's summary
// with its detail lists.
//
// The orders of today and yesterday, the two days the store's order data
// covers, are counted from those orders (cancelled ones aside; each comes to
// its total less what was refunded), so the boss home, the statistics, today's
// summary and the order list agree. The coupons of those two days are counted
// from the store's coupon data in the same way: returned coupons given out
// from the returned-coupon records, the store's coupons given out from the
// diners' coupons by their sending time, and coupons verified from the
// verification records (a line marked "isReturnCoupon" "1" is a returned
// coupon). Every other figure of a day is made from the store, the kind and
// the date alone, so a date shows the same figures in every reply and after a
// restart; days are counted back from today in China time. Reminders sent are
// kept in the world ("reportReminders").

#include "CouponStore.h"
#include "OrderStore.h"
#include "Sim.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace sim {
namespace {

constexpr int kHistoryDays = 365;

// Days since 1970-01-01 of today in China time (UTC+8).
long long chinaToday() { return (static_cast<long long>(std::time(nullptr)) + 8 * 3600) / 86400; }

// "yyyyMMdd" of a day number (civil-from-days).
std::string dayText(long long z, bool withDay = true) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
    char buf[48];
    if (withDay) std::snprintf(buf, sizeof buf, "%04lld%02u%02u", y, m, d);
    else std::snprintf(buf, sizeof buf, "%04lld%02u", y, m);
    return buf;
}

// A figure from 0 to range-1 for the store, the kind and the day.
long long figure(const std::string& entId, const std::string& kind, long long day, long long range) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const std::string& s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    };
    mix(entId);
    mix(kind);
    mix(std::to_string(day));
    h ^= h >> 29;
    return static_cast<long long>(h % static_cast<std::uint64_t>(range));
}

std::string storeOf(Call& c) { return c.session ? c.session->entId : std::string(); }

long long number(Call& c, const std::string& key, long long def) {
    const std::string text = c.param(key);
    if (text.empty()) return def;
    try {
        std::size_t used = 0;
        const long long v = std::stoll(text, &used);
        return used == text.size() ? v : def;
    } catch (...) {
        return def;
    }
}

// "yyyy-MM-dd" of a day number.
std::string dateText(long long day) {
    const std::string t = dayText(day);
    return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2);
}

// Today and yesterday come from the store's own records; earlier days are made up.
bool fromRecords(long long day) { return day >= chinaToday() - 1; }

bool onDay(const Json& record, const char* timeKey, const std::string& date) {
    const auto it = record.find(timeKey);
    return it != record.end() && it->is_string() && it->get<std::string>().rfind(date, 0) == 0;
}

long long countOf(const Json& v) {
    if (v.is_number_integer()) return std::max<long long>(0, v.get<long long>());
    if (v.is_string()) return wholeNumber(v.get<std::string>()).value_or(0);
    return 0;
}

// The returned-coupon records of a day (coupons returned to diners after a
// meal), oldest first.
std::vector<const Json*> returnRecordsOn(World& w, const std::string& entId, long long day) {
    const std::string date = dateText(day);
    std::vector<const Json*> out;
    for (const auto& r : couponStore(w, entId)["records"])
        if (r.is_object() && onDay(r, "creatTime", date)) out.push_back(&r);
    std::stable_sort(out.begin(), out.end(),
                     [](const Json* a, const Json* b) { return a->value("creatTime", "") < b->value("creatTime", ""); });
    return out;
}

long long recordCouponCount(const Json& record) {
    long long n = 0;
    if (const auto it = record.find("coupons"); it != record.end() && it->is_array())
        for (const auto& line : *it)
            if (line.is_object() && line.contains("count")) n += countOf(line["count"]);
    return n;
}

// The store's own coupons (not returned ones) sent to diners on a day.
std::vector<const Json*> storeCouponsSentOn(World& w, const std::string& entId, long long day) {
    const std::string date = dateText(day);
    std::vector<const Json*> out;
    for (const auto& c : couponStore(w, entId)["dinerCoupons"])
        if (c.is_object() && onDay(c, "sendTime", date) && c.value("returnCouponId", "").empty()) out.push_back(&c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Json* a, const Json* b) { return a->value("sendTime", "") < b->value("sendTime", ""); });
    return out;
}

// A verification of a day cut to the lines of one kind (returned coupons or
// the store's), with its count of them; verifications without such lines are
// left out. Oldest first.
struct Verification {
    const Json* record;
    Json lines;
    long long count;
};
std::vector<Verification> verificationsOn(World& w, const std::string& entId, long long day, bool returned) {
    const std::string date = dateText(day);
    std::vector<Verification> out;
    for (const auto& r : couponStore(w, entId)["verifyRecords"]) {
        if (!r.is_object() || !onDay(r, "useTime", date)) continue;
        Verification v{&r, Json::array(), 0};
        if (const auto it = r.find("couponDesc"); it != r.end() && it->is_array())
            for (const auto& line : *it) {
                if (!line.is_object() || (line.value("isReturnCoupon", "0") == "1") != returned) continue;
                const long long n = line.contains("count") ? countOf(line["count"]) : 0;
                v.lines.push_back({{"title", line.value("title", "")}, {"count", n},
                                   {"couponType", countOf(line.value("couponType", Json("0")))}});
                v.count += n;
            }
        if (v.count > 0) out.push_back(std::move(v));
    }
    std::stable_sort(out.begin(), out.end(), [](const Verification& a, const Verification& b) {
        return a.record->value("useTime", "") < b.record->value("useTime", "");
    });
    return out;
}

// A day's coupon figures of a kind: "2" returned coupons, "1" the store's.
Json couponDay(World& w, const std::string& entId, const std::string& type, long long day) {
    long long send = 0, verify = 0;
    if (fromRecords(day)) {
        const bool returned = type == "2";
        if (returned)
            for (const Json* r : returnRecordsOn(w, entId, day)) send += recordCouponCount(*r);
        else
            send = static_cast<long long>(storeCouponsSentOn(w, entId, day).size());
        for (const auto& v : verificationsOn(w, entId, day, returned)) verify += v.count;
    } else {
        send = figure(entId, "send" + type, day, 40);
        verify = std::min(send, figure(entId, "verify" + type, day, 30));
    }
    return {{"dateTime", dayText(day)},
            {"sendNum", send},
            {"verifyNum", verify},
            {"verifyRate", send ? verify * 100 / send : 0}};
}

long long fenField(const Json& order, const char* key) {
    const auto it = order.find(key);
    if (it == order.end()) return 0;
    if (it->is_number_integer()) return it->get<long long>();
    if (it->is_string()) return wholeNumber(it->get<std::string>()).value_or(0);
    return 0;
}

// What an order comes to: its total (added dishes in, reduced ones out) less
// what was refunded.
long long orderFen(const Json& order) { return fenField(order, "totalPrice") - fenField(order, "refundAmount"); }

// The store's orders of a day that count (not cancelled), oldest first.
std::vector<const Json*> ordersOn(World& w, const std::string& entId, long long day) {
    const std::string text = dayText(day);
    const std::string date = text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2);
    std::vector<const Json*> out;
    const Json& orders = orderStore(w, entId)["orders"];
    if (!orders.is_array()) return out;
    for (const auto& o : orders)
        if (o.is_object() && o.value("status", "") != "10" && o.value("createTime", "").rfind(date, 0) == 0)
            out.push_back(&o);
    std::sort(out.begin(), out.end(),
              [](const Json* a, const Json* b) { return a->value("createTime", "") < b->value("createTime", ""); });
    return out;
}

// Today and yesterday come from the orders; earlier days are made up.
bool fromOrders(long long day) { return day >= chinaToday() - 1; }

long long orderCount(World& w, const std::string& entId, long long day) {
    if (fromOrders(day)) return static_cast<long long>(ordersOn(w, entId, day).size());
    return figure(entId, "orders", day, 30);
}
long long consumeFen(World& w, const std::string& entId, long long day) {
    if (fromOrders(day)) {
        long long fen = 0;
        for (const Json* o : ordersOn(w, entId, day)) fen += orderFen(*o);
        return fen;
    }
    return figure(entId, "orders", day, 30) * (3000 + figure(entId, "fee", day, 9000));
}

// The checked paging of a history: startIndex from 1, pageSize 1 to 100.
bool paging(Call& c, long long& start, long long& size) {
    start = number(c, "startIndex", 0);
    size = number(c, "pageSize", 0);
    return start >= 1 && size >= 1 && size <= 100;
}

Json bossStatistics(Call& c, World& w) {
    const std::string type = c.param("couponType");
    if (type != "1" && type != "2") return fail("01", "参数错误");
    const std::string entId = storeOf(c);
    const long long today = chinaToday();
    Json days = Json::array();
    long long todaySend = 0, todayVerify = 0, weekSend = 0, weekVerify = 0;
    for (long long i = 0; i < 14; ++i) {
        Json d = couponDay(w, entId, type, today - i);
        if (i == 0) {
            todaySend = d["sendNum"];
            todayVerify = d["verifyNum"];
        }
        if (i < 7) {
            weekSend += d["sendNum"].get<long long>();
            weekVerify += d["verifyNum"].get<long long>();
        }
        days.push_back(std::move(d));
    }
    return ok({{"todaySendNum", todaySend},
               {"todayVerifyNum", todayVerify},
               {"weekSendNum", weekSend},
               {"weekVerifyNum", weekVerify},
               {"data", days}});
}

Json orderStatistics(Call& c, World& w) {
    const std::string entId = storeOf(c);
    const long long today = chinaToday();
    Json orders = Json::array(), amounts = Json::array();
    long long weekOrders = 0, weekFen = 0;
    for (long long i = 0; i < 14; ++i) {
        const long long day = today - i;
        orders.push_back({{"statisticsDate", dayText(day)}, {"orderCount", orderCount(w, entId, day)}});
        amounts.push_back({{"statisticsDate", dayText(day)}, {"consumeAmountByFen", consumeFen(w, entId, day)}});
        if (i < 7) {
            weekOrders += orderCount(w, entId, day);
            weekFen += consumeFen(w, entId, day);
        }
    }
    return ok({{"todayOrderCount", orderCount(w, entId, today)},
               {"todayConsumeAmountByFen", std::to_string(consumeFen(w, entId, today))},
               {"thisWeekOrderCount", weekOrders},
               {"thisWeekConsumeAmountByFen", std::to_string(weekFen)},
               {"orderData", orders},
               {"consumeAmountData", amounts}});
}

Json couponHistory(Call& c, World& w) {
    const std::string type = c.param("couponType");
    if (type != "1" && type != "2") return fail("01", "参数错误");
    long long start = 0, size = 0;
    if (!paging(c, start, size)) return fail("01", "参数错误");
    const std::string entId = storeOf(c);
    const long long today = chinaToday();
    Json days = Json::array();
    for (long long i = start - 1; i < start - 1 + size && i < kHistoryDays; ++i)
        days.push_back(couponDay(w, entId, type, today - i));
    return ok({{"data", days}});
}

Json orderHistory(Call& c, World& w) {
    long long start = 0, size = 0;
    if (!paging(c, start, size)) return fail("01", "参数错误");
    const std::string entId = storeOf(c);
    const long long today = chinaToday();
    Json days = Json::array();
    for (long long i = start - 1; i < start - 1 + size && i < kHistoryDays; ++i)
        days.push_back({{"dateTime", dayText(today - i)},
                        {"orderCount", orderCount(w, entId, today - i)},
                        {"consumeAmountByFen", std::to_string(consumeFen(w, entId, today - i))}});
    return ok({{"data", days}});
}

// The unused returned coupons of a store, in three groups by the days they
// have left (the list's order), and the groups' summary: 300 in all, a few
// expiring within 3 days, more within a week, most later.
struct UnusedCoupons {
    Json all = Json::array();
    Json summary = Json::array();
};

UnusedCoupons unusedCouponsOf(const std::string& entId) {
    struct Group { const char* desc; int count; int fromDays; int spanDays; };
    const Group groups[] = {{"3天内过期", 12, 1, 3}, {"4-7天内过期", 38, 4, 4}, {"7天后过期", 250, 8, 53}};
    const long long today = chinaToday();
    UnusedCoupons out;
    int n = 0;
    for (const auto& g : groups) {
        out.summary.push_back({{"cycleDesc", g.desc}, {"count", g.count}});
        for (int i = 0; i < g.count; ++i, ++n) {
            // Sooner first within a group.
            const int left = g.fromDays + i * g.spanDays / g.count;
            const int kind = 1 + static_cast<int>(figure(entId, "ukind", n, 4));
            std::string detail;
            if (kind == 1) detail = std::to_string(5 + 5 * figure(entId, "uvalue", n, 4));
            else if (kind == 2) detail = figure(entId, "uvalue", n, 2) ? "8.8" : "9.5";
            else if (kind == 3) detail = figure(entId, "uvalue", n, 2) ? "饮料" : "卤蛋";
            char phone[32];
            std::snprintf(phone, sizeof phone, "139%08lld", 10000000 + figure(entId, "uphone", n, 89999999));
            const std::string last = dayText(today + left);
            out.all.push_back({{"couponType", kind},
                               {"couponDetail", detail},
                               {"validityPeriod", last.substr(0, 4) + "-" + last.substr(4, 2) + "-" + last.substr(6, 2)},
                               {"phone", phone},
                               {"expiredDays", left}});
        }
    }
    return out;
}

// "yyyyMM" of the month `back` months before this one (China time).
std::string monthText(long long back) {
    const std::string today = dayText(chinaToday());
    long long months = std::stoll(today.substr(0, 4)) * 12 + (std::stoll(today.substr(4, 2)) - 1) - back;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld%02lld", months / 12, months % 12 + 1);
    return buf;
}

// A year of months, newest first; this month's rate against the year's.
Json returnCouponEffect(Call& c, World&) {
    const std::string entId = storeOf(c);
    Json months = Json::array();
    long long sendAll = 0, verifyAll = 0;
    for (int m = 0; m < 12; ++m) {
        const std::string month = monthText(m);
        const long long key = std::stoll(month);
        const long long send = 100 + figure(entId, "msend", key, 400);
        const long long verify = send * (20 + figure(entId, "mrate", key, 60)) / 100;
        sendAll += send;
        verifyAll += verify;
        months.push_back({{"dateTime", month},
                          {"verifyRate", static_cast<double>(verify) / static_cast<double>(send)},
                          {"verifyNum", verify},
                          {"sendNum", send}});
    }
    const Json& first = months[0];
    return ok({{"presentMonthVerifyRate", first["verifyRate"]},
               {"notUsedNum", unusedCouponsOf(entId).all.size()},
               {"averageRate", static_cast<double>(verifyAll) / static_cast<double>(sendAll)},
               {"monthSendNum", first["sendNum"]},
               {"monthVerifyNum", first["verifyNum"]},
               {"data", months}});
}

Json couponEffect(Call&, World&) {
    const Json normal = Json::array({
        {{"activityName", "开业满减"}, {"couponType", 1}, {"couponDetail", "20"}, {"expiredDate", "2027-03-31"},
         {"sendNum", 320}, {"verifyNum", 128}, {"verifyRate", 0.4}},
        {{"activityName", "周末折扣"}, {"couponType", 2}, {"couponDetail", "8.8"}, {"expiredDate", "2027-01-31"},
         {"sendNum", 210}, {"verifyNum", 63}, {"verifyRate", 0.3}},
    });
    const Json expired = Json::array({
        {{"activityName", "招牌菜免费尝"}, {"couponType", 3}, {"couponDetail", "沙茶面"}, {"expiredDate", "2026-10-31"},
         {"sendNum", 150}, {"verifyNum", 90}, {"verifyRate", 0.6}},
    });
    return ok({{"nomalList", normal}, {"expiredList", expired}});
}

Json unusedCoupons(Call& c, World&) {
    long long start = 0, size = 0;
    if (!paging(c, start, size)) return fail("01", "参数错误");
    const UnusedCoupons coupons = unusedCouponsOf(storeOf(c));
    Json page = Json::array();
    for (long long i = start - 1; i < start - 1 + size && i < static_cast<long long>(coupons.all.size()); ++i)
        page.push_back(coupons.all[static_cast<std::size_t>(i)]);
    return ok({{"data", page}, {"summary", coupons.summary}});
}

Json remind(Call& c, World& w) {
    const std::string scope = c.param("remindScope");
    if (scope != "1" && scope != "2") return fail("01", "参数错误");
    w.data()["reportReminders"].push_back({{"entId", storeOf(c)}, {"remindScope", scope}});
    return ok();
}

// The store's coupons of today by title: how many were given out and verified.
Json couponsByTitle(World& w, const std::string& entId, long long day) {
    std::vector<std::string> order;
    std::map<std::string, std::pair<long long, long long>> byTitle;
    auto at = [&](const std::string& title) -> std::pair<long long, long long>& {
        if (!byTitle.count(title)) order.push_back(title);
        return byTitle[title];
    };
    for (const Json* c : storeCouponsSentOn(w, entId, day)) at(c->value("title", "")).first += 1;
    for (const auto& v : verificationsOn(w, entId, day, false))
        for (const auto& line : v.lines) at(line["title"].get<std::string>()).second += line["count"].get<long long>();
    Json list = Json::array();
    for (const auto& title : order)
        list.push_back({{"activityName", title}, {"sendNum", byTitle[title].first}, {"verifyNum", byTitle[title].second}});
    return list;
}

Json todaySum(Call& c, World& w) {
    const std::string entId = storeOf(c);
    const long long today = chinaToday();
    const Json ret = couponDay(w, entId, "2", today), cou = couponDay(w, entId, "1", today);
    return ok({{"returnCouponDetail",
                {{"sendNum", ret["sendNum"]}, {"verifyNum", ret["verifyNum"]}, {"consumeNum", 0},
                 {"consumeAmount", 0}, {"repeatUserNum", 0}}},
               {"couponDetail",
                {{"sendNum", cou["sendNum"]}, {"verifyNum", cou["verifyNum"]}, {"list", couponsByTitle(w, entId, today)}}},
               {"orderDetail",
                {{"orderCount", orderCount(w, entId, today)}, {"totalExpanseByFen", consumeFen(w, entId, today)}}}});
}

// The boss home's figures of today (the brief): today's orders and coupons,
// the same figures as today's summary and the statistics.
Json todayBrief(Call& c, World& w) {
    const std::string entId = storeOf(c);
    if (!w.store(entId)) return fail("03", "门店不存在");
    const long long today = chinaToday();
    const Json ret = couponDay(w, entId, "2", today), cou = couponDay(w, entId, "1", today);
    return ok({{"orderCount", orderCount(w, entId, today)},
               {"consumeAmountByFen", std::to_string(consumeFen(w, entId, today))},
               {"returnCouponSendNum", ret["sendNum"]},
               {"returnCouponVerifyNum", ret["verifyNum"]},
               {"couponSendNum", cou["sendNum"]},
               {"couponVerifyNum", cou["verifyNum"]}});
}

// An amount in yuan as the store's records keep it ("97" or "97.5") as a
// JSON number of the same digits; 0 when it is no amount.
Json yuanNumber(const std::string& text) {
    const Json n = Json::parse(text, nullptr, false);
    return n.is_number() ? n : Json(0);
}

// Today's detail lists are today's records themselves, so they add up to the
// figures of todaySum and the brief: type 1 the returned-coupon records, 2
// the verifications of returned coupons, 3 the store's coupons given out, 4
// the verifications of the store's coupons, 5 the orders; oldest first.
Json todayDetail(Call& c, World& w) {
    const std::string type = c.param("type");
    const std::string entId = storeOf(c);
    const long long today = chinaToday();
    Json data = Json::object();
    if (type == "1") {
        Json list = Json::array();
        for (const Json* r : returnRecordsOn(w, entId, today)) {
            Json desc = Json::array();
            for (const auto& line : r->value("coupons", Json::array()))
                if (line.is_object())
                    desc.push_back({{"title", line.value("couponContent", "") + "元代金券"},
                                    {"count", countOf(line.value("count", Json("0")))},
                                    {"couponType", 1}});
            list.push_back({{"phone", r->value("linkmanTel", "")},
                            {"sendTime", r->value("creatTime", "")},
                            {"couponCount", recordCouponCount(*r)},
                            {"consumeAmount", yuanNumber(r->value("consumeCount", "0"))},
                            {"couponDesc", desc}});
        }
        data["returnCouponData"] = std::move(list);
    } else if (type == "3") {
        Json list = Json::array();
        for (const Json* coupon : storeCouponsSentOn(w, entId, today))
            list.push_back({{"phone", coupon->value("phone", "")},
                            {"sendTime", coupon->value("sendTime", "")},
                            {"couponCount", 1},
                            {"title", coupon->value("title", "")},
                            {"count", 1}});
        data["couponData"] = std::move(list);
    } else if (type == "2" || type == "4") {
        const bool returned = type == "2";
        Json list = Json::array();
        for (auto& v : verificationsOn(w, entId, today, returned)) {
            const Json& r = *v.record;
            Json r2 = {{"phone", r.value("phone", "")},
                       {"useTime", r.value("useTime", "")},
                       {"couponCount", v.count},
                       {"phoneList", r.value("phoneList", Json::array())},
                       {"couponDesc", std::move(v.lines)}};
            if (!r.value("deskNo", "").empty()) {
                r2["deskNo"] = r.value("deskNo", "");
                r2["deskType"] = 1;
            }
            list.push_back(std::move(r2));
        }
        data[returned ? "verifyReturnCouponData" : "verifyCouponData"] = std::move(list);
    } else if (type == "5") {
        // Today's orders themselves.
        Json list = Json::array();
        for (const Json* o : ordersOn(w, entId, today))
            list.push_back({{"phone", o->value("userPhone", "")}, {"orderTime", o->value("createTime", "")},
                            {"deskNo", o->value("deskNo", "")}, {"consumeAmountByFen", orderFen(*o)}});
        data["orderData"] = std::move(list);
    }
    return ok({{"data", data}});
}

} // namespace

SIM_ROUTES({
    {"/web/catering/getBossStatistics.action", Access::Session, bossStatistics},
    {"/web/catering/getOrderStatistics.action", Access::Session, orderStatistics},
    {"/web/catering/couponStatistics.action", Access::Session, couponHistory},
    {"/web/catering/getOrderHistory.action", Access::Session, orderHistory},
    {"/web/catering/returnCouponEffectStatistics.action", Access::Session, returnCouponEffect},
    {"/web/catering/couponEffectStatistics.action", Access::Session, couponEffect},
    {"/web/catering/getNotUsedReturnCouponList.action", Access::Session, unusedCoupons},
    {"/web/catering/remindReturnCouponEnd.action", Access::Session, remind},
    {"/web/catering/getTodaySum.action", Access::Session, todaySum},
    {"/web/catering/getTodayCouponStatistics.action", Access::Session, todayBrief},
    {"/web/catering/getTodaySummaryDetail.action", Access::Session, todayDetail},
});

} // namespace sim
