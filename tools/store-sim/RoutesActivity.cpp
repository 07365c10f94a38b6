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


std::optional<std::string> textField(const Json& o, const char* key) {
    if (!o.contains(key) || !o[key].is_string()) return std::nullopt;
    return o[key].get<std::string>();
}

bool inRange(const std::optional<std::string>& s, std::int64_t low, std::int64_t high) {
    if (!s) return false;
    const auto n = wholeNumber(*s, 9);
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
        if (!thresholds.insert(*wholeNumber(*textField(r, "amount"), 9)).second) {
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

// Chooses one of the store's templates; a published page takes it too and
// keeps its content.
Json changeTemplate(Call& c, World& w) {
    Json& store = activityStore(w, c.session->entId);
    Json& t = store["templates"];
    const std::string id = c.param("templateId");
    if (id.empty()) return fail("01", "模板不存在");
    for (const auto& entry : t.value("data", Json::array()))
        if (templateIdOf(entry) == id) {
            t["templateId"] = id;
            if (store.contains("page") && store["page"].is_object()) store["page"]["templateId"] = id;
            return ok();
        }
    return fail("01", "模板不存在");
}

// ---- the promotion page -------------------------------------------------
//
// Each store has one published page ("page": templateId, imageUrl,
// activityRule, news as a list of {"type", "content"}) and at most one draft
// ("draft", the same with a random "token"). A store that never saved one
// has the page of its template: the default header picture, the rule text
// and two blocks. Saving a draft answers its preview address; publishing
// ("saveReturnCouponWebTemplate") stores the page and puts it under review
// (showMicrowebAuditStatus "100"), during which further pages are refused
// with "-2"; "/__sim/review-page" ends the review ("101" passed, "102"
// refused). The page is served on the mobile site as HTML with a stylesheet
// and the page's pictures: "/m/promotion.html?entId=<id>" (published) or
// with "&draft=<token>" (the draft). Pages are "text/html; charset=utf-8".

// A picture path of the page: relative to the mobile site, plain characters
// only, no "..", no scheme.
bool relativePicturePath(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find("..") != std::string::npos || p.find("//") != std::string::npos)
        return false;
    for (unsigned char ch : p)
        if (!std::isalnum(ch) && ch != '_' && ch != '-' && ch != '.' && ch != '/') return false;
    return true;
}

Json defaultPage(Json& store) {
    const Json& t = store["templates"];
    const std::string id = t.value("templateId", "");
    std::string head;
    for (const auto& entry : t.value("data", Json::array()))
        if (templateIdOf(entry) == id) head = entry.value("headImageUrl", "");
    return {{"templateId", id},
            {"imageUrl", head},
            {"activityRule", t.value("activityRule", "")},
            {"news", Json::array({Json{{"type", "1"}, {"content", "凡到店消费满100元即返10元代金券，下次到店即可使用。"}},
                                  Json{{"type", "0"}, {"content", "pictures/page/dish1.png"}}})}};
}

Json& storedPage(Json& store) {
    if (!store.contains("page") || !store["page"].is_object()) store["page"] = defaultPage(store);
    return store["page"];
}

// The page sent by the app, checked; nullopt with the refusal in `refusal`.
std::optional<Json> checkedPage(Call& c, Json& store, Json& refusal) {
    const std::string id = c.param("templateId");
    bool known = false;
    for (const auto& entry : store["templates"].value("data", Json::array())) known = known || templateIdOf(entry) == id;
    if (!known) {
        refusal = fail("01", "模板不存在");
        return std::nullopt;
    }
    // No header picture is allowed; one that is given lies on the mobile site.
    const std::string image = c.param("imageUrl");
    if (!image.empty() && !relativePicturePath(image)) {
        refusal = fail("01", "宣传图不正确");
        return std::nullopt;
    }
    const Json news = Json::parse(c.param("news"), nullptr, false);
    if (!news.is_array()) {
        refusal = fail("01", "参数错误");
        return std::nullopt;
    }
    Json blocks = Json::array();
    for (const auto& b : news) {
        const auto type = b.is_object() ? textField(b, "type") : std::nullopt;
        const auto content = b.is_object() ? textField(b, "content") : std::nullopt;
        if (!type || !content || (*type != "0" && *type != "1") || (*type == "0" && !relativePicturePath(*content))) {
            refusal = fail("01", "广告页内容不正确");
            return std::nullopt;
        }
        blocks.push_back({{"type", *type}, {"content", *content}});
    }
    return Json{{"templateId", id}, {"imageUrl", image}, {"activityRule", c.param("activityRule")}, {"news", blocks}};
}

Json pageData(Call& c, World& w) { return ok({{"data", storedPage(activityStore(w, c.session->entId))}}); }

std::string pageAddress(World& w, const std::string& entId, const std::string& token) {
    std::string url = w.base() + "/m/promotion.html?entId=" + entId;
    if (!token.empty()) url += "&draft=" + token;
    return url;
}

Json saveDraft(Call& c, World& w) {
    Json& store = activityStore(w, c.session->entId);
    Json refusal;
    auto page = checkedPage(c, store, refusal);
    if (!page) return refusal;
    (*page)["token"] = w.randomHex(8);
    store["draft"] = *page;
    return ok({{"previewUrl", pageAddress(w, c.session->entId, (*page)["token"])}});
}

Json publishPage(Call& c, World& w) {
    Json& store = activityStore(w, c.session->entId);
    Json& activity = store["activity"];
    if (activity.value("showMicrowebAuditStatus", "") == "100") return fail("-2", "返券活动正在审核中");
    Json refusal;
    auto page = checkedPage(c, store, refusal);
    if (!page) return refusal;
    store["page"] = std::move(*page);
    store["templates"]["templateId"] = store["page"]["templateId"];
    store.erase("draft");
    activity["showMicrowebAuditStatus"] = "100";
    return ok();
}

Json previewAddress(Call& c, World& w) {
    storedPage(activityStore(w, c.session->entId));
    return ok({{"previewUrl", pageAddress(w, c.session->entId, "")}});
}

std::string escapeHtml(const std::string& s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += ch;
        }
    }
    return out;
}

// A colour of a template as CSS: "#RRGGBB" only, else the fallback.
std::string cssColour(const std::string& given, const std::string& fallback) {
    std::string s = given;
    if (s.rfind("#", 0) == 0) s = s.substr(1);
    if (s.size() != 6) return fallback;
    for (unsigned char ch : s)
        if (!std::isxdigit(ch)) return fallback;
    return "#" + s;
}

std::string pageHtml(World& w, const std::string& entId, Json& store, const Json& page) {
    Json tmpl = Json::object();
    for (const auto& entry : store["templates"].value("data", Json::array()))
        if (templateIdOf(entry) == page.value("templateId", "")) tmpl = entry;
    const std::string base = cssColour(tmpl.value("baseColor", ""), "#FFFFFF");
    const std::string box = cssColour(tmpl.value("editTextColor", ""), "#EEEEEE");
    const std::string font = cssColour(tmpl.value("fontColor", ""), "#333333");
    std::string name = w.storeText(entId, "short_name");
    if (const Json* st = w.store(entId); name.empty() && st && st->contains("companyInfo"))
        name = st->at("companyInfo").value("short_name", "");
    std::string html = "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>" + escapeHtml(name) + " 返券活动</title>"
                       "<link rel=\"stylesheet\" href=\"promotion.css\"></head>\n"
                       "<body style=\"background:" + base + ";color:" + font + "\">\n";
    const std::string head = page.value("imageUrl", "");
    if (relativePicturePath(head)) html += "<img class=\"header\" src=\"" + escapeHtml(head) + "\" alt=\"\">\n";
    html += "<div class=\"box\" style=\"background:" + box + "\"><div class=\"inner\"><h2>活动规则</h2>";
    std::string rule = page.value("activityRule", "");
    std::size_t from = 0;
    while (from <= rule.size()) {
        const auto nl = rule.find('\n', from);
        const std::string line = rule.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        if (!line.empty()) html += "<p>" + escapeHtml(line) + "</p>";
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    html += "</div></div>\n";
    for (const auto& b : page.value("news", Json::array())) {
        const std::string type = b.value("type", ""), content = b.value("content", "");
        if (type == "1")
            html += "<div class=\"box\" style=\"background:" + box + "\"><div class=\"inner\"><p>" +
                    escapeHtml(content) + "</p></div></div>\n";
        else if (relativePicturePath(content))
            html += "<div class=\"box picture\" style=\"background:" + box + "\"><img src=\"" + escapeHtml(content) +
                    "\" alt=\"\"></div>\n";
    }
    html += "<footer>" + escapeHtml(name) + "</footer>\n</body></html>\n";
    return html;
}

Json promotionPage(Call& c, World& w) {
    const std::string entId = c.param("entId");
    const std::string token = c.param("draft");
    const bool known = plainId(entId) && w.store(entId) != nullptr;
    Json* page = nullptr;
    if (known) {
        Json& store = activityStore(w, entId);
        if (token.empty())
            page = &storedPage(store);
        else if (store.contains("draft") && store["draft"].value("token", "") == token)
            page = &store["draft"];
        if (page) {
            c.rawReply = std::make_pair(pageHtml(w, entId, store, *page), std::string("text/html; charset=utf-8"));
            return ok();
        }
    }
    c.rawStatus = 404;
    c.rawReply = std::make_pair(std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                                            "<body><p>页面不存在</p></body></html>"),
                                std::string("text/html; charset=utf-8"));
    return ok();
}

Json promotionStyle(Call& c, World&) {
    c.rawReply = std::make_pair(std::string(R"(body { margin: 0; font-family: "WenQuanYi Micro Hei", sans-serif; font-size: 14px; }
img.header { display: block; width: 100%; }
.box { margin: 0 10px 10px; padding: 10px; border-radius: 4px; }
.box .inner { background: rgba(255, 255, 255, 0.3); padding: 12px 14px; border-radius: 4px; }
.box h2 { margin: 0 0 8px; font-size: 16px; }
.box p { margin: 4px 0; line-height: 1.5; }
.box.picture img { display: block; width: 100%; border-radius: 4px; }
footer { text-align: center; padding: 14px 0 24px; font-size: 12px; opacity: 0.7; }
)"),
                                std::string("text/css; charset=utf-8"));
    return ok();
}

} // namespace

// Ends the review of a store's published page: {"entId", "pass": true|false}.
Json reviewPage(World& w, const Json& in) {
    const std::string entId = in.is_object() ? in.value("entId", "") : "";
    if (!plainId(entId) || !w.store(entId)) return {{"error", "entId: a store of the fixtures"}};
    if (!in.contains("pass") || !in["pass"].is_boolean()) return {{"error", "pass: true or false"}};
    Json& activity = activityStore(w, entId)["activity"];
    activity["showMicrowebAuditStatus"] = in["pass"].get<bool>() ? "101" : "102";
    return {{"showMicrowebAuditStatus", activity["showMicrowebAuditStatus"]}};
}

SIM_ROUTES({
    {"/web/catering/getReturnCouponActivityInfo.action", Access::Session, activityInfo},
    {"/web/catering/returnCouponDefaultInfo.action", Access::Session, activityDefaultInfo},
    {"/web/catering/updateReturnCouponActivityStatus.action", Access::Session, updateStatus},
    {"/web/catering/updateReturnCouponActivity.action", Access::Session, updateActivity},
    {"/web/catering/getReturnCouponTemplate.action", Access::Session, templates},
    {"/web/catering/updateActivityTemplate.action", Access::Session, changeTemplate},
    {"/web/catering/getReturnCouponActivity.action", Access::Session, pageData},
    {"/web/catering/savePreview.action", Access::Session, saveDraft},
    {"/web/catering/saveReturnCouponWebTemplate.action", Access::Session, publishPage},
    {"/web/catering/getPreviewUrl.action", Access::Session, previewAddress},
    {"/m/promotion.html", Access::Plain, promotionPage},
    {"/m/promotion.css", Access::Plain, promotionStyle},
});

} // namespace sim
