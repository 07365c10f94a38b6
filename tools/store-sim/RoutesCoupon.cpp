// Coupon paths of the store server (the return-coupon activity itself is in
// RoutesActivity.cpp): the returned-coupon records page by page, sending
// coupons to a diner (which adds a record); coupon queries by coupon code or by a diner's mobile number,
// verification (which uses the coupons and adds a verification record) and
// the verification records page by page.
//
// Each store's data comes from fixtures/coupons/<entId>.json ("records",
// "dinerCoupons", "dinerDesks", "verifyRecords"), read on first use; a store
// without a file has no records and no coupons.
//
// Record pages: a download is a run of pages, "startIndex" its page number
// from 0 and "pageSize" records a page. Page 0 starts the run: its records
// are those whose version is greater than the "version" sent then (compared
// as numbers), in rising version order, as they stand at that moment; page k
// is the k-th slice of that list, less any record not newer than the
// "version" sent with it. So a client that goes on counting pages after new
// records came, instead of starting again from page 0, asks past them (the
// run's list does not hold them) and finds nothing. The run is kept per
// session; a page asked for without one takes the records as they stand,
// from version 0.

#include "CouponStore.h"
#include "OrderStore.h"
#include "Sim.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace sim {

// The coupon data of one store, read from its fixture file on first use.
Json& couponStore(World& w, const std::string& entId) {
    Json& all = w.data()["couponStores"];
    if (!all.is_object()) all = Json::object();
    if (all.contains(entId)) return all[entId];
    Json data = {{"records", Json::array()},
                 {"dinerCoupons", Json::array()},
                 {"dinerDesks", Json::object()},
                 {"verifyRecords", Json::array()}};
    const auto file = std::filesystem::path(w.fixturesDir()) / "coupons" / (entId + ".json");
    if (plainId(entId) && std::filesystem::is_regular_file(file)) {
        std::ifstream in(file);
        Json loaded = Json::parse(in); // a broken fixture is the simulator's error (500)
        for (auto it = loaded.begin(); it != loaded.end(); ++it)
            if (it.key() != "activity" && it.key() != "defaultActivity") data[it.key()] = it.value();
    }
    substituteBase(data, w.base());
    all[entId] = std::move(data);
    return all[entId];
}

namespace {


// An amount typed by the staff: digits with at most two decimals.
bool wholeOrDecimal(const std::string& s) {
    const auto point = s.find('.');
    const std::string whole = s.substr(0, point);
    const std::string decimals = point == std::string::npos ? "" : s.substr(point + 1);
    return wholeNumber(whole).has_value() && decimals.size() <= 2 &&
           std::all_of(decimals.begin(), decimals.end(), [](unsigned char ch) { return std::isdigit(ch); });
}

std::int64_t versionOf(const Json& record) {
    const Json& v = record.contains("version") ? record["version"] : Json();
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_string()) return wholeNumber(v.get<std::string>()).value_or(0);
    return 0;
}

std::vector<Json> recordsNewerThan(const Json& records, std::int64_t version) {
    std::vector<Json> newer;
    for (const auto& r : records)
        if (versionOf(r) > version) newer.push_back(r);
    std::stable_sort(newer.begin(), newer.end(),
                     [](const Json& a, const Json& b) { return versionOf(a) < versionOf(b); });
    return newer;
}

Json recordPage(Call& c, World& w) {
    const auto version = wholeNumber(c.param("version"));
    const auto pageSize = wholeNumber(c.param("pageSize"));
    const auto startIndex = wholeNumber(c.param("startIndex"), 9);
    if (!version || !pageSize || !startIndex || *pageSize < 1 || *pageSize > 100)
        return fail("01", "参数错误");
    Json& store = couponStore(w, c.session->entId);
    Json& runs = store["downloadRuns"];
    if (!runs.is_object()) runs = Json::object();
    const std::string session = c.session->id;
    if (*startIndex == 0 || !runs.contains(session)) {
        // The run's list: the ids of the records newer than the version sent
        // with its first page (version 0 when the first page was never asked
        // for), as they stand now.
        Json ids = Json::array();
        for (const auto& r : recordsNewerThan(store["records"], *startIndex == 0 ? *version : 0))
            ids.push_back(versionOf(r));
        runs[session] = ids;
    }
    const Json& run = runs[session];
    Json data = Json::array();
    const std::int64_t first = *startIndex * *pageSize;
    for (std::int64_t i = first; i < first + *pageSize && i < static_cast<std::int64_t>(run.size()); ++i) {
        const std::int64_t v = run[static_cast<std::size_t>(i)].get<std::int64_t>();
        if (v <= *version) continue; // the client has it already
        for (const auto& r : store["records"])
            if (versionOf(r) == v) {
                data.push_back(r);
                break;
            }
    }
    return ok({{"data", data}});
}


// Sends coupons to a diner: "params" is {"data": [lines]}, each line with
// "coupon_content" (or "couponContent") and "count" (and the diner's phone as
// "linkman_tel" or "linkmanTel"); the store gets a new record with the next
// version.
Json sendCoupons(Call& c, World& w) {
    if (c.param("isReturnCouponActivity") != "1" || !wholeOrDecimal(c.param("consumeAmount")))
        return fail("01", "参数错误");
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
        // The phone sends its lines in snake case ("coupon_content").
        std::string content = text("coupon_content");
        if (content.empty()) content = text("couponContent");
        coupons.push_back({{"couponContent", content}, {"count", text("count")}});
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

// ---- coupon queries and verification ----------------------------------------

std::string textOf(const Json& o, const char* key) {
    if (!o.is_object() || !o.contains(key)) return "";
    const Json& v = o[key];
    return v.is_string() ? v.get<std::string>() : v.is_number() ? v.dump() : std::string();
}

bool isMobile(const std::string& s) {
    return s.size() == 11 && s[0] == '1' && std::all_of(s.begin(), s.end(), [](unsigned char c) {
               return std::isdigit(c);
           });
}

// A coupon as the server answers it (without the simulator's own fields).
Json couponReply(const Json& coupon) {
    Json out = coupon;
    out.erase("deskOf");
    return out;
}

// "coupons": a coupon code (the coupon's couponsValue) or a diner's mobile
// number. A code answers "couponInfo" (one coupon, "02" for an unknown code);
// a number answers the diner's coupons (and those of others at the diner's
// desk) by state: "1" usable, "2" used, any other unusable, with their counts
// and the diner's desk when one is known.
Json queryCoupons(Call& c, World& w) {
    const std::string key = c.param("coupons");
    if (key.empty()) return fail("01", "参数错误");
    Json& store = couponStore(w, c.session->entId);
    if (!isMobile(key)) {
        for (const auto& coupon : store["dinerCoupons"])
            if (textOf(coupon, "couponsValue") == key)
                return ok({{"data", {{"couponInfo", Json::array({couponReply(coupon)})}}}});
        return fail("02", "未查询到该优惠券");
    }
    Json usable = Json::array(), unusable = Json::array(), used = Json::array();
    for (const auto& coupon : store["dinerCoupons"]) {
        if (textOf(coupon, "phone") != key && textOf(coupon, "deskOf") != key) continue;
        const std::string status = textOf(coupon, "useStatus");
        (status == "1" ? usable : status == "2" ? used : unusable).push_back(couponReply(coupon));
    }
    Json data = {{"usableCoupons", usable},
                 {"unusableCoupons", unusable},
                 {"usedCoupons", used},
                 {"usableCount", usable.size()},
                 {"unusableCount", unusable.size()},
                 {"usedCount", used.size()}};
    if (store["dinerDesks"].contains(key)) data["deskInfo"] = store["dinerDesks"][key];
    return ok({{"data", data}});
}

// "data": the verification text {"actkeys": [{"actkeyId", "verifyType",
// "couponsType", "rockoverTime"}, ...]}: "2" marks a coupon used now, "4"
// another net coupon offered. Optional "deskType" ("1" room, "2" hall) with
// "deskNo". A malformed text or desk answers "01", an unknown coupon "02", a
// coupon used now that is not usable (or named twice) "03"; then nothing
// changes. Otherwise the coupons used become used and a verification record
// is added.
Json verifyCoupons(Call& c, World& w) {
    Json text;
    try {
        text = Json::parse(c.param("data"));
    } catch (const Json::exception&) {
        return fail("01", "参数错误");
    }
    if (!text.is_object() || !text.contains("actkeys") || !text["actkeys"].is_array() || text["actkeys"].empty())
        return fail("01", "参数错误");
    if (c.has("deskType") != c.has("deskNo")) return fail("01", "参数错误");
    if (c.has("deskType") && c.param("deskType") != "1" && c.param("deskType") != "2") return fail("01", "参数错误");
    Json& store = couponStore(w, c.session->entId);
    Json& coupons = store["dinerCoupons"];
    std::vector<size_t> usedNow;
    for (const auto& entry : text["actkeys"]) {
        if (!entry.is_object()) return fail("01", "参数错误");
        for (const char* key : {"actkeyId", "verifyType", "couponsType", "rockoverTime"})
            if (!entry.contains(key) || !entry[key].is_string()) return fail("01", "参数错误");
        const std::string kind = entry["couponsType"].get<std::string>();
        if ((kind != "2" && kind != "4") || entry["rockoverTime"].get<std::string>().size() != 19)
            return fail("01", "参数错误");
        const std::string id = entry["actkeyId"].get<std::string>();
        std::optional<size_t> found;
        for (size_t i = 0; i < coupons.size(); ++i)
            if (textOf(coupons[i], "id") == id) found = i;
        if (!found) return fail("02", "优惠券不存在");
        if (kind != "2") continue;
        if (textOf(coupons[*found], "useStatus") != "1" ||
            std::find(usedNow.begin(), usedNow.end(), *found) != usedNow.end())
            return fail("03", "优惠券不可用");
        usedNow.push_back(*found);
    }
    if (usedNow.empty()) return fail("01", "参数错误");

    Json lines = Json::array();
    Json phones = Json::array();
    for (size_t i : usedNow) {
        Json& coupon = coupons[i];
        coupon["useStatus"] = "2";
        const std::string title = textOf(coupon, "title");
        const std::string returned = textOf(coupon, "returnCouponId").empty() ? "0" : "1";
        auto line = std::find_if(lines.begin(), lines.end(), [&](const Json& l) {
            return l["title"] == title && l["isReturnCoupon"] == returned;
        });
        // A returned coupon (one the return-coupon activity gave) names its
        // activity; the reports count it apart from the store's coupons.
        if (line == lines.end())
            lines.push_back({{"title", title}, {"count", "1"}, {"couponType", textOf(coupon, "couponType")},
                             {"isReturnCoupon", returned}});
        else
            (*line)["count"] = std::to_string(std::stoi((*line)["count"].get<std::string>()) + 1);
        const std::string phone = textOf(coupon, "phone");
        if (std::find(phones.begin(), phones.end(), phone) == phones.end()) phones.push_back(phone);
    }
    store["verifyRecords"].push_back({{"phone", phones.empty() ? "" : phones[0].get<std::string>()},
                                      {"useTime", chinaNow()},
                                      {"deskNo", c.param("deskNo")},
                                      {"couponCount", std::to_string(usedNow.size())},
                                      {"couponDesc", lines},
                                      {"phoneList", phones}});
    return ok();
}

// "startIndex" (a record offset) and "pageSize" (1 to 100): the store's
// verifications newest first, each with the number of coupons verified on
// its day ("sameDaycouponCount").
Json verifyRecordPage(Call& c, World& w) {
    const auto startIndex = wholeNumber(c.param("startIndex"));
    const auto pageSize = wholeNumber(c.param("pageSize"));
    if (!startIndex || !pageSize || *pageSize < 1 || *pageSize > 100) return fail("01", "参数错误");
    std::vector<Json> records;
    std::map<std::string, std::int64_t> perDay;
    for (const auto& r : couponStore(w, c.session->entId)["verifyRecords"]) {
        records.push_back(r);
        perDay[textOf(r, "useTime").substr(0, 10)] += wholeNumber(textOf(r, "couponCount")).value_or(0);
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const Json& a, const Json& b) { return textOf(a, "useTime") > textOf(b, "useTime"); });
    Json data = Json::array();
    for (size_t i = static_cast<size_t>(*startIndex);
         i < records.size() && data.size() < static_cast<size_t>(*pageSize); ++i) {
        Json r = records[i];
        r["sameDaycouponCount"] = std::to_string(perDay[textOf(r, "useTime").substr(0, 10)]);
        data.push_back(std::move(r));
    }
    return ok({{"data", data}});
}

} // namespace

SIM_ROUTES({
    {"/web/catering/checkCoupons.action", Access::Session, queryCoupons},
    {"/web/catering/useMarketingCouponsNewForReturnCoupon.action", Access::Session, verifyCoupons},
    {"/web/catering/queryVerifyCouponRecord.action", Access::Session, verifyRecordPage},
    {"/web/catering/downloadCouponRuleRecord.action", Access::Session, recordPage},
    {"/web/catering/uploadCouponRuleRecord.action", Access::Session, sendCoupons},
});

} // namespace sim
