// Report paths: the boss statistics of coupons and orders (14 days, newest
// first), their paged histories over the past year, the effect statistics,
// the unused returned coupons with the expiry reminder, and today's summary
// with its detail lists.
//
// The orders of today and yesterday, the two days the store's order data
// covers, are counted from those orders (cancelled ones aside; each comes to
// its total less what was refunded), so the boss home, the statistics, today's
// summary and the order list agree. Every other figure of a day is made from
// the store, the kind and the date alone, so a date shows the same figures in
// every reply and after a restart; days are counted back from today in China
// time. Today's coupon figures are the same in the boss home's brief and in
// today's summary. Reminders sent are kept in the world ("reportReminders").

#include "OrderStore.h"
#include "Sim.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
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

Json couponDay(const std::string& entId, const std::string& type, long long day) {
    const long long send = figure(entId, "send" + type, day, 40);
    const long long verify = std::min(send, figure(entId, "verify" + type, day, 30));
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

Json bossStatistics(Call& c, World&) {
    const std::string type = c.param("couponType");
    if (type != "1" && type != "2") return fail("01", "参数错误");
    const std::string entId = storeOf(c);
    const long long today = chinaToday();
    Json days = Json::array();
    long long todaySend = 0, todayVerify = 0, weekSend = 0, weekVerify = 0;
    for (long long i = 0; i < 14; ++i) {
        Json d = couponDay(entId, type, today - i);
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

Json couponHistory(Call& c, World&) {
    const std::string type = c.param("couponType");
    if (type != "1" && type != "2") return fail("01", "参数错误");
    long long start = 0, size = 0;
    if (!paging(c, start, size)) return fail("01", "参数错误");
    const std::string entId = storeOf(c);
    const long long today = chinaToday();
    Json days = Json::array();
    for (long long i = start - 1; i < start - 1 + size && i < kHistoryDays; ++i)
        days.push_back(couponDay(entId, type, today - i));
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

Json todaySum(Call& c, World& w) {
    const std::string entId = storeOf(c);
    const long long today = chinaToday();
    const Json ret = couponDay(entId, "2", today), cou = couponDay(entId, "1", today);
    return ok({{"returnCouponDetail",
                {{"sendNum", ret["sendNum"]}, {"verifyNum", ret["verifyNum"]}, {"consumeNum", 0},
                 {"consumeAmount", 0}, {"repeatUserNum", 0}}},
               {"couponDetail",
                {{"sendNum", cou["sendNum"]},
                 {"verifyNum", cou["verifyNum"]},
                 {"list", Json::array({{{"activityName", "开业满减"}, {"sendNum", cou["sendNum"]},
                                        {"verifyNum", cou["verifyNum"]}}})}}},
               {"orderDetail",
                {{"orderCount", orderCount(w, entId, today)}, {"totalExpanseByFen", consumeFen(w, entId, today)}}}});
}

// The boss home's figures of today (the brief): today's orders and coupons,
// the same figures as today's summary and the statistics.
Json todayBrief(Call& c, World& w) {
    const std::string entId = storeOf(c);
    if (!w.store(entId)) return fail("03", "门店不存在");
    const long long today = chinaToday();
    const Json ret = couponDay(entId, "2", today), cou = couponDay(entId, "1", today);
    return ok({{"orderCount", orderCount(w, entId, today)},
               {"consumeAmountByFen", std::to_string(consumeFen(w, entId, today))},
               {"returnCouponSendNum", ret["sendNum"]},
               {"returnCouponVerifyNum", ret["verifyNum"]},
               {"couponSendNum", cou["sendNum"]},
               {"couponVerifyNum", cou["verifyNum"]}});
}

// Today's detail lists add up to today's figures of todaySum: the coupons of
// the sent and verified lists are the day's send and verify numbers, and the
// orders are the day's orders with its total. Records run through the day,
// one every 17 minutes from 09:00; each sends or verifies one to three
// coupons. Verifications alternate with and without a desk, and every third
// one names three diners.
Json todayDetail(Call& c, World& w) {
    const std::string type = c.param("type");
    const std::string entId = storeOf(c);
    const long long today = chinaToday();
    const std::string day = dayText(today);
    const std::string date = day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2);
    auto timeOf = [&date](long long i) {
        const long long minutes = 9 * 60 + (i * 17) % (14 * 60);
        char buf[32];
        std::snprintf(buf, sizeof buf, " %02lld:%02lld:%02lld", minutes / 60, minutes % 60, (i * 7) % 60);
        return date + buf;
    };
    auto phoneOf = [](long long i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "139%08lld", 10001000 + i);
        return std::string(buf);
    };
    // Splits a total into parts of one to three.
    auto parts = [&entId, today](const std::string& kind, long long total) {
        std::vector<long long> out;
        for (long long i = 0; total > 0; ++i) {
            const long long n = std::min(total, 1 + figure(entId, kind + std::to_string(i), today, 3));
            out.push_back(n);
            total -= n;
        }
        return out;
    };
    const char* returnTitles[] = {"5元代金券", "满50减10券", "免费饮品券"};
    const char* storeTitles[] = {"开业满减券", "8.8折券", "招牌菜兑换券", "抽奖券"};
    Json data = Json::object();
    if (type == "1" || type == "3") {
        const bool returned = type == "1";
        const Json figures = couponDay(entId, returned ? "2" : "1", today);
        Json list = Json::array();
        long long i = 0;
        for (long long n : parts("sendParts" + type, figures["sendNum"].get<long long>())) {
            Json r = {{"phone", phoneOf(i)}, {"sendTime", timeOf(i)}, {"couponCount", n}};
            if (returned) {
                r["consumeAmount"] = 60 + figure(entId, "consume" + std::to_string(i), today, 200);
                r["couponDesc"] = Json::array({{{"title", returnTitles[i % 3]}, {"count", n}, {"couponType", 1}}});
            } else {
                r["title"] = storeTitles[i % 4];
                r["count"] = n;
            }
            list.push_back(std::move(r));
            ++i;
        }
        data[returned ? "returnCouponData" : "couponData"] = std::move(list);
    } else if (type == "2" || type == "4") {
        const bool returned = type == "2";
        const Json figures = couponDay(entId, returned ? "2" : "1", today);
        Json list = Json::array();
        long long i = 0;
        for (long long n : parts("verifyParts" + type, figures["verifyNum"].get<long long>())) {
            Json phones = Json::array({phoneOf(100 + i)});
            if (i % 3 == 2) phones = Json::array({phoneOf(100 + i), phoneOf(200 + i), phoneOf(300 + i)});
            Json desc = Json::array();
            if (returned) {
                desc.push_back({{"title", returnTitles[i % 3]}, {"count", n}, {"couponType", 1}});
            } else {
                // The store's coupons: a first kind and, for more than one coupon, a second.
                const long long first = n > 1 ? n - 1 : n;
                desc.push_back({{"title", storeTitles[i % 4]}, {"count", first}, {"couponType", 2 + i % 3}});
                if (n > 1) desc.push_back({{"title", storeTitles[(i + 1) % 4]}, {"count", 1}, {"couponType", 2 + (i + 1) % 3}});
            }
            Json r = {{"phone", phoneOf(100 + i)}, {"useTime", timeOf(i)}, {"couponCount", n},
                      {"phoneList", phones}, {"couponDesc", desc}};
            if (i % 2 == 0) {
                r["deskNo"] = std::string(i % 4 == 0 ? "A" : "B") + std::to_string(1 + i % 9);
                r["deskType"] = 1;
            }
            list.push_back(std::move(r));
            ++i;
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
