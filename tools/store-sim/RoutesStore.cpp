// Store paths: base settings, business hours, desk switch, store information
// and its update, today's figures, feedback and the ticket font. The
// return-coupon and account journal replies that never change live in
// fixtures/replies.

#include "Sim.h"

#include <cctype>

namespace sim {
namespace {

Json* sessionStore(Call& c, World& w) { return w.store(c.session->entId); }

Json storeBaseInfo(Call& c, World& w) {
    Json* st = sessionStore(c, w);
    if (!st) return fail("03", "门店不存在");
    return ok({{"data", st->value("settings", Json::object())}});
}

Json companyQuery(Call& c, World& w) {
    Json* st = sessionStore(c, w);
    if (!st) return fail("03", "门店不存在");
    Json result = st->value("companyInfo", Json::object());
    result["functions"] = st->value("functions", Json::array());
    result["deviceList"] = st->value("deviceList", Json::array());
    result["adminNo"] = st->value("adminNo", "");
    return ok({{"result", result}});
}

// Plain request (no ";jsessionid=" in the URL): the store is the one of the
// live session its JSESSIONID cookie names; an "entId" parameter, when given,
// must name that store. The app sends the profile fields as "info.<field>"
// (the area code without the prefix); a new short name also renames the store
// in the boss's company list.
Json companyUpdate(Call& c, World& w) {
    Session* session = c.cookieSessionId ? w.liveSession(*c.cookieSessionId) : nullptr;
    if (!session) return fail("111", "登录已过期，请重新登录");
    if (c.has("entId") && c.param("entId") != session->entId) return fail("03", "门店不存在");
    Json* st = w.store(session->entId);
    if (!st) return fail("03", "门店不存在");
    Json& info = (*st)["companyInfo"];
    for (const auto& [k, v] : c.params) {
        if (k == "entId") continue;
        const std::string field = k.rfind("info.", 0) == 0 ? k.substr(5) : k;
        if (field.empty()) continue;
        info[field] = v;
        if (field == "short_name") (*st)["shortName"] = v;
    }
    return ok();
}

bool isClock(const std::string& s) {
    return s.size() == 5 && std::isdigit(static_cast<unsigned char>(s[0])) &&
           std::isdigit(static_cast<unsigned char>(s[1])) && s[2] == ':' &&
           std::isdigit(static_cast<unsigned char>(s[3])) && std::isdigit(static_cast<unsigned char>(s[4]));
}

Json setBusinessTime(Call& c, World& w) {
    const std::string open = c.param("openTime"), close = c.param("closeTime");
    if (!isClock(open) || !isClock(close)) return fail("01", "营业时间格式不正确");
    Json* st = sessionStore(c, w);
    if (!st) return fail("03", "门店不存在");
    (*st)["settings"]["businessTime"] = {{"openTime", open}, {"closeTime", close}};
    return ok();
}

Json setDeskSwitch(Call& c, World& w) {
    const std::string status = c.param("status");
    if (status != "0" && status != "1") return fail("01", "参数错误");
    Json* st = sessionStore(c, w);
    if (!st) return fail("03", "门店不存在");
    (*st)["settings"]["deskSwitchStatus"] = status;
    return ok();
}

Json feedback(Call& c, World& w) {
    if (c.param("content").empty()) return fail("01", "反馈内容不能为空");
    Json entry = Json::object();
    for (const auto& [k, v] : c.params) entry[k] = v;
    w.data()["feedback"].push_back(entry);
    return ok();
}

Json printFont(Call& c, World& w) {
    Json* st = w.store(c.param("entId"));
    if (!st) return fail("03", "门店不存在");
    return ok({{"param", {{"fontSize", st->value("printFont", Json(0))}}}});
}

// The store's kitchen font, 0 standard or 1 large.
Json updatePrintFont(Call& c, World& w) {
    Json* st = w.store(c.param("entId"));
    if (!st) return fail("03", "门店不存在");
    if (c.param("businessParamKey") != "fontSize") return fail("01", "参数错误");
    const std::string value = c.param("businessParamValue");
    if (value != "0" && value != "1") return fail("01", "字体参数错误");
    (*st)["printFont"] = value == "1" ? 1 : 0;
    return ok();
}

// An order printed on one of the store's cloud terminals (its "deviceList"):
// the job is kept under "cloudPrints" with the fields as sent.
Json orderPrint(Call& c, World& w) {
    Json* st = sessionStore(c, w);
    if (!st) return fail("03", "门店不存在");
    if (c.param("orderId").empty()) return fail("01", "订单号不能为空");
    const std::string deviceNo = c.param("deviceNo");
    bool known = false;
    for (const auto& d : st->value("deviceList", Json::array()))
        if (d.is_string() && d.get<std::string>() == deviceNo) known = true;
    if (!known) return fail("04", "云打印机不存在");
    const std::string type = c.param("printType");
    if (type != "0" && type != "1") return fail("01", "打印类型错误");
    Json job = {{"entId", c.session->entId}};
    for (const auto& key : {"orderId", "deviceNo", "printType", "isPrintAll", "printNum", "authDeviceName",
                            "authDeviceModel"})
        job[key] = c.param(key);
    w.data()["cloudPrints"].push_back(job);
    return ok();
}

} // namespace

SIM_ROUTES({
    {"/order/updatePrintFont.action", Access::Session, updatePrintFont},
    {"/order/orderPrint.action", Access::Session, orderPrint},
    {"/web/catering/getStoreBaseInfo.action", Access::Session, storeBaseInfo},
    {"/web/companyInfo/query.action", Access::Session, companyQuery, "text/html;charset=UTF-8"},
    {"/web/companyInfo/update.action", Access::Plain, companyUpdate},
    {"/order/setBusinessTime.action", Access::Session, setBusinessTime},
    {"/order/setDeskSwitchStatus.action", Access::Session, setDeskSwitch},
    {"/web/catering/addFeedBack.action", Access::Session, feedback},
    {"/order/queryPrintFont.action", Access::Session, printFont},
});

} // namespace sim
