// The store's return-coupon activity: fetching it and the default activity
// offered to a store that never set one up, starting and stopping it,
// updating its rules, validity and use description, and the promotion page
// templates with the one chosen.
//
// Each store's activity is state of the world ("activityStores" / <entId>),
// taken on first use from "activity", "defaultActivity" and "templates" of
// fixtures/coupons/<entId>.json; a store without them has an activity that was
// never set up (status "0", no rules) and the two built-in templates.
//
// Rules travel in "params" as a JSON array of {"id", "amount",
// "couponContent", "consumeAmountLimit", "isDeleted"}; the whole list is sent
// each time. The rules in force become the activity's rules in the order
// sent; rules sent as deleted ("1") are kept behind them marked deleted, as
// the server keeps them. A rule without an id gets one. Amounts are whole
// yuan: threshold and coupon value 1 to 99999, least spending 0 to 99999; two
// rules in force with the same threshold (as numbers) are refused ("02").

#include "Sim.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

namespace sim {
namespace {

// The default activity has no status: the phone takes that as the store's
// first start of the activity.
Json builtInDefaultActivity() {
    return {{"showMicrowebAuditStatus", "0"}, {"showMicroweb", "0"}, {"isFirstExtension", "1"},
            {"deadlineDay", "30"},            {"useLimitDetail", ""}, {"useLimit", "0"},
            {"auditStatus", "0"},             {"rules", Json::array()}};
}

// The templates offered to every store, T1 chosen. Large pictures and
// thumbnails are paths on the store's server (its node), header pictures and
// rule icons paths on the mobile site; both serve fixtures/pictures.
Json builtInTemplates() {
    const auto entry = [](const char* id, const char* name, const char* base, const char* edit, const char* font) {
        const std::string p = std::string("pictures/templates/") + id;
        return Json{{"id", id},
                    {"themeName", name},
                    {"templateImageUrl", p + "-large.png"},
                    {"iconImageUrl", p + "-icon.png"},
                    {"headImageUrl", p + "-head.png"},
                    {"activityRuleIconUrl", p + "-rule.png"},
                    {"baseColor", base},
                    {"editTextColor", edit},
                    {"fontColor", font}};
    };
    return {{"templateId", "T1"},
            {"activityRule", "1.每桌限用一张\n2.不与其他优惠同享"},
            {"data", Json::array({entry("T1", "春意", "#F6F1E7", "#E8D9B5", "#333333"),
                                  entry("T2", "夜宴", "#1B1B2F", "#3A3A5C", "#FFFFFF")})}};
}

// A template's id: "id" (as the server sends it), or "templateId" in state
// written by an older simulator.
std::string templateIdOf(const Json& entry) {
    if (!entry.is_object()) return "";
    if (entry.contains("id") && entry["id"].is_string()) return entry["id"].get<std::string>();
    return entry.value("templateId", "");
}

bool plainId(const std::string& id) {
    if (id.empty()) return false;
    for (unsigned char ch : id)
        if (!std::isalnum(ch) && ch != '_' && ch != '-') return false;
    return true;
}

// The activity state of one store.
Json& activityStore(World& w, const std::string& entId) {
    Json& all = w.data()["activityStores"];
    if (!all.is_object()) all = Json::object();
    if (all.contains(entId)) {
        Json& kept = all[entId];
        // State from before the templates had pictures: the built-in ones,
        // with the template chosen then.
        Json& t = kept["templates"];
        const bool old = t.is_object() && t.contains("data") && t["data"].is_array() && !t["data"].empty() &&
                         !t["data"][0].contains("id");
        if (old) {
            Json fresh = builtInTemplates();
            if (t.contains("templateId")) fresh["templateId"] = t["templateId"];
            if (t.contains("activityRule")) fresh["activityRule"] = t["activityRule"];
            t = std::move(fresh);
        }
        // State from before the default activity lost its status.
        if (kept["defaultActivity"].is_object()) kept["defaultActivity"].erase("status");
        return kept;
    }
    Json data = {{"activity", {{"status", "0"}, {"rules", Json::array()}}},
                 {"defaultActivity", builtInDefaultActivity()},
                 {"templates", builtInTemplates()}};
    const auto file = std::filesystem::path(w.fixturesDir()) / "coupons" / (entId + ".json");
    if (plainId(entId) && std::filesystem::is_regular_file(file)) {
        std::ifstream in(file);
        Json loaded = Json::parse(in); // a broken fixture is the simulator's error (500)
        for (const char* key : {"activity", "defaultActivity", "templates"})
            if (loaded.contains(key)) data[key] = loaded[key];
        if (data["defaultActivity"].is_object()) data["defaultActivity"].erase("status");
    }
    substituteBase(data, w.base());
    all[entId] = std::move(data);
    return all[entId];
}

// A whole number of at most 9 digits (leading zeros allowed), else nothing.
std::optional<std::int64_t> wholeNumber(const std::string& s) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    std::int64_t n = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return std::nullopt;
        n = n * 10 + (ch - '0');
    }
    return n;
}

std::optional<std::string> textField(const Json& o, const char* key) {
    if (!o.contains(key) || !o[key].is_string()) return std::nullopt;
    return o[key].get<std::string>();
}

bool inRange(const std::optional<std::string>& s, std::int64_t low, std::int64_t high) {
    if (!s) return false;
    const auto n = wholeNumber(*s);
    return n && *n >= low && *n <= high;
}

Json activityInfo(Call& c, World& w) { return ok({{"data", activityStore(w, c.session->entId)["activity"]}}); }

Json activityDefaultInfo(Call& c, World& w) {
    return ok({{"data", activityStore(w, c.session->entId)["defaultActivity"]}});
}

Json updateStatus(Call& c, World& w) {
    const std::string status = c.param("status");
    if (status != "1" && status != "2") return fail("01", "参数错误");
    Json& store = activityStore(w, c.session->entId);
    Json& activity = store["activity"];
    if (activity.value("status", "0") == "0") {
        // The first start: the store takes the default activity for what it
        // has not set itself.
        const Json& defaults = store["defaultActivity"];
        for (auto it = defaults.begin(); it != defaults.end(); ++it) {
            if (it.key() == "rules") {
                if (!activity.contains("rules") || !activity["rules"].is_array() || activity["rules"].empty())
                    activity["rules"] = it.value();
            } else if (!activity.contains(it.key())) {
                activity[it.key()] = it.value();
            }
        }
    }
    activity["status"] = status;
    return ok();
}

// The rule list sent in "params", checked; nullopt with the refusal in `refusal`.
std::optional<Json> checkedRules(const std::string& text, const Json& oldRules, World& w, Json& refusal) {
    const Json sent = Json::parse(text, nullptr, false);
    if (!sent.is_array()) {
        refusal = fail("01", "参数错误");
        return std::nullopt;
    }
    Json inForce = Json::array(), deleted = Json::array();
    std::set<std::int64_t> thresholds;
    std::set<std::string> ids;
    for (const auto& r : sent) {
        if (!r.is_object()) {
            refusal = fail("01", "参数错误");
            return std::nullopt;
        }
        const auto isDeleted = textField(r, "isDeleted");
        std::string id = textField(r, "id").value_or("");
        if (isDeleted == "1") {
            if (!id.empty() && ids.insert(id).second) deleted.push_back(r);
            continue;
        }
        if (isDeleted != "0" || !inRange(textField(r, "amount"), 1, 99999) ||
            !inRange(textField(r, "couponContent"), 1, 99999) ||
            !inRange(textField(r, "consumeAmountLimit"), 0, 99999)) {
            refusal = fail("01", "返券规则不正确");
            return std::nullopt;
        }
        if (!thresholds.insert(*wholeNumber(*textField(r, "amount"))).second) {
            refusal = fail("02", "不能设置相同消费额的返券规则");
            return std::nullopt;
        }
        if (id.empty() || ids.count(id)) id = w.randomHex(16);
        ids.insert(id);
        Json rule = {{"id", id},
                     {"amount", *textField(r, "amount")},
                     {"couponContent", *textField(r, "couponContent")},
                     {"consumeAmountLimit", *textField(r, "consumeAmountLimit")},
                     {"isDeleted", "0"}};
        inForce.push_back(std::move(rule));
    }
    if (inForce.empty()) {
        refusal = fail("01", "至少保留一条返券规则");
        return std::nullopt;
    }
    // Rules deleted earlier stay deleted; those deleted now join them.
    Json result = inForce;
    for (const auto& r : deleted) {
        Json rule = r;
        rule["isDeleted"] = "1";
        result.push_back(std::move(rule));
    }
    if (oldRules.is_array())
        for (const auto& r : oldRules)
            if (r.is_object() && textField(r, "isDeleted") == "1" && !ids.count(textField(r, "id").value_or("")))
                result.push_back(r);
    return result;
}

Json updateActivity(Call& c, World& w) {
    Json& activity = activityStore(w, c.session->entId)["activity"];
    Json changed = activity;
    bool any = false;
    if (c.has("params")) {
        Json refusal;
        auto rules = checkedRules(c.param("params"), activity.value("rules", Json::array()), w, refusal);
        if (!rules) return refusal;
        changed["rules"] = std::move(*rules);
        any = true;
    }
    if (c.has("deadlineDay")) {
        if (!inRange(c.param("deadlineDay"), 1, 3650)) return fail("01", "有效期不正确");
        changed["deadlineDay"] = c.param("deadlineDay");
        any = true;
    }
    if (c.has("useLimit")) {
        if (c.param("useLimit") != "0" && c.param("useLimit") != "1") return fail("01", "参数错误");
        changed["useLimit"] = c.param("useLimit");
        any = true;
    }
    if (c.has("useLimitDetail")) {
        changed["useLimitDetail"] = c.param("useLimitDetail");
        any = true;
    }
    if (c.has("showMicroweb")) {
        changed["showMicroweb"] = c.param("showMicroweb") == "1" ? "1" : "0";
        any = true;
    }
    if (!any) return fail("01", "参数错误");
    activity = std::move(changed);
    return ok();
}

Json templates(Call& c, World& w) {
    Json reply = ok();
    for (const auto& [key, value] : activityStore(w, c.session->entId)["templates"].items()) reply[key] = value;
    return reply;
}

// Chooses one of the store's templates.
Json changeTemplate(Call& c, World& w) {
    Json& t = activityStore(w, c.session->entId)["templates"];
    const std::string id = c.param("templateId");
    if (id.empty()) return fail("01", "模板不存在");
    for (const auto& entry : t.value("data", Json::array()))
        if (templateIdOf(entry) == id) {
            t["templateId"] = id;
            return ok();
        }
    return fail("01", "模板不存在");
}

} // namespace

SIM_ROUTES({
    {"/web/catering/getReturnCouponActivityInfo.action", Access::Session, activityInfo},
    {"/web/catering/returnCouponDefaultInfo.action", Access::Session, activityDefaultInfo},
    {"/web/catering/updateReturnCouponActivityStatus.action", Access::Session, updateStatus},
    {"/web/catering/updateReturnCouponActivity.action", Access::Session, updateActivity},
    {"/web/catering/getReturnCouponTemplate.action", Access::Session, templates},
    {"/web/catering/updateActivityTemplate.action", Access::Session, changeTemplate},
});

} // namespace sim
