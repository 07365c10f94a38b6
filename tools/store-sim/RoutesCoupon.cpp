// Return-coupon paths of the store server: the store's activity with its rules,
// the default activity offered to a store that never set one up, the
// returned-coupon records page by page, and sending coupons to a diner (which
// adds a record).
//
// Each store's data comes from fixtures/coupons/<entId>.json ("activity",
// "defaultActivity", "records"), read on first use; a store without a file has
// an activity that was never set up and no records.
//
// Record pages: the records whose version is greater than the "version" sent
// (compared as numbers), in rising version order, at most "pageSize" of them.
// The version is the cursor: the client asks again from the highest version it
// has stored, so "startIndex" (the client's page counter) does not move the
// window.

#include "Sim.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

namespace sim {
namespace {

Json defaultActivity() {
    return {{"showMicrowebAuditStatus", "0"}, {"showMicroweb", "0"}, {"isFirstExtension", "1"},
            {"deadlineDay", "30"},            {"status", "0"},       {"useLimitDetail", ""},
            {"useLimit", "0"},                {"auditStatus", "0"},  {"rules", Json::array()}};
}

bool plainId(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// The coupon data of one store, read from its fixture file on first use.
Json& couponStore(World& w, const std::string& entId) {
    Json& all = w.data()["couponStores"];
    if (!all.is_object()) all = Json::object();
    if (all.contains(entId)) return all[entId];
    Json data = {{"activity", {{"status", "0"}, {"rules", Json::array()}}},
                 {"defaultActivity", defaultActivity()},
                 {"records", Json::array()}};
    const auto file = std::filesystem::path(w.fixturesDir()) / "coupons" / (entId + ".json");
    if (plainId(entId) && std::filesystem::is_regular_file(file)) {
        std::ifstream in(file);
        Json loaded = Json::parse(in); // a broken fixture is the simulator's error (500)
        for (auto it = loaded.begin(); it != loaded.end(); ++it) data[it.key()] = it.value();
    }
    substituteBase(data, w.base());
    all[entId] = std::move(data);
    return all[entId];
}

// A whole number of at most 18 digits, else nothing.
std::optional<std::int64_t> wholeNumber(const std::string& s) {
    if (s.empty() || s.size() > 18) return std::nullopt;
    std::int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::int64_t versionOf(const Json& record) {
    const Json& v = record.contains("version") ? record["version"] : Json();
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_string()) return wholeNumber(v.get<std::string>()).value_or(0);
    return 0;
}

Json activityInfo(Call& c, World& w) {
    return ok({{"data", couponStore(w, c.session->entId)["activity"]}});
}

Json activityDefaultInfo(Call& c, World& w) {
    return ok({{"data", couponStore(w, c.session->entId)["defaultActivity"]}});
}

Json recordPage(Call& c, World& w) {
    const auto version = wholeNumber(c.param("version", "0"));
    const auto pageSize = wholeNumber(c.param("pageSize", "20"));
    const auto startIndex = wholeNumber(c.param("startIndex", "0"));
    if (!version || !pageSize || !startIndex || *pageSize < 1 || *pageSize > 100)
        return fail("01", "参数错误");
    std::vector<Json> newer;
    for (const auto& r : couponStore(w, c.session->entId)["records"])
        if (versionOf(r) > *version) newer.push_back(r);
    std::stable_sort(newer.begin(), newer.end(),
                     [](const Json& a, const Json& b) { return versionOf(a) < versionOf(b); });
    Json data = Json::array();
    for (size_t i = 0; i < newer.size() && data.size() < static_cast<size_t>(*pageSize); ++i)
        data.push_back(newer[i]);
    return ok({{"data", data}});
}

std::string chinaNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + 8 * 3600;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Sends coupons to a diner: "params" is {"data": [lines]}, each line with
// "couponContent" and "count" (and the diner's phone as "linkman_tel" or
// "linkmanTel"); the store gets a new record with the next version.
Json sendCoupons(Call& c, World& w) {
    Json params;
    try {
        params = Json::parse(c.param("params"));
    } catch (const Json::exception&) {
        return fail("01", "参数错误");
    }
    if (!params.is_object() || !params.contains("data") || !params["data"].is_array() || params["data"].empty())
        return fail("01", "参数错误");
    Json& store = couponStore(w, c.session->entId);
    std::int64_t top = 0;
    for (const auto& r : store["records"]) top = std::max(top, versionOf(r));
    Json coupons = Json::array();
    std::string phone;
    for (const auto& line : params["data"]) {
        if (!line.is_object()) return fail("01", "参数错误");
        auto text = [&](const char* key) {
            if (!line.contains(key)) return std::string();
            const Json& v = line[key];
            return v.is_string() ? v.get<std::string>() : v.is_number() ? v.dump() : std::string();
        };
        coupons.push_back({{"couponContent", text("couponContent")}, {"count", text("count")}});
        if (phone.empty()) phone = text("linkman_tel");
        if (phone.empty()) phone = text("linkmanTel");
    }
    const std::int64_t version = top + 1;
    store["records"].push_back({{"id", c.session->entId + "-S" + std::to_string(version)},
                                {"creatTime", chinaNow()},
                                {"linkmanName", ""},
                                {"linkmanTel", phone},
                                {"consumeCount", c.param("consumeAmount")},
                                {"version", std::to_string(version)},
                                {"coupons", coupons}});
    return ok();
}

} // namespace

SIM_ROUTES({
    {"/web/catering/getReturnCouponActivityInfo.action", Access::Session, activityInfo},
    {"/web/catering/returnCouponDefaultInfo.action", Access::Session, activityDefaultInfo},
    {"/web/catering/downloadCouponRuleRecord.action", Access::Session, recordPage},
    {"/web/catering/uploadCouponRuleRecord.action", Access::Session, sendCoupons},
});

} // namespace sim
