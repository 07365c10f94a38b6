// Sign-in, device and push paths: the SMS code and its verification (web host),
// the boss login, the staff device's authorisation URL and login, push
// registration, staff sign-out and the new-order alert switch.

#include "Sim.h"

#include <algorithm>
#include <cctype>

namespace sim {
namespace {

// Keeps sign-in and push state in the world's JSON and checks each step against what an earlier
// one left there. A boss goes through verifyCode, which stores a token under the phone, and then
// bossLogin, which needs that token to open a session. A staff device needs a device record that
// is authorised for the store before deviceLogin opens its session. registerPush ties a push id to
// the session named by the caller's cookie, so it has to follow the login. pushToOtherDevices
// reads those registrations to leave out the sender's own devices.
bool isPhone(const std::string& s) {
    return s.size() == 11 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The default code applies only to phones without a boss record. A boss without "smsCode" gets an
// empty string, not the default.
std::string smsCodeFor(World& w, const std::string& phone) {
    if (Json* b = w.boss(phone)) return b->value("smsCode", "");
    return w.data().value("defaultSmsCode", "");
}

Json generateCode(Call& c, World& w) {
    const std::string phone = c.param("phone");
    if (!isPhone(phone)) return fail("01", "手机号码格式不正确");
    auto& sent = w.data()["smsSent"];
    // Only the request is counted (0 + 1 = 1 the first time); the code itself comes from
    // smsCodeFor.
    sent[phone] = sent.value(phone, 0) + 1;
    return ok({{"returnMsg", "验证码已发送"}});
}

Json verifyCode(Call& c, World& w) {
    const std::string phone = c.param("phone");
    const std::string code = c.param("code");
    if (!isPhone(phone)) return fail("01", "手机号码格式不正确");
    // The empty check comes first because smsCodeFor may return an empty string, which an empty
    // entry would match.
    if (code.empty() || code != smsCodeFor(w, phone)) return fail("02", "验证码错误");
    Json* boss = w.boss(phone);
    if (!boss) return fail("03", "该手机号尚未开通商户");
    const std::string token = w.randomHex(16);
    // One token per phone: verifying again replaces it, and bossLogin then refuses the earlier
    // one.
    w.data()["tokens"][phone] = token;
    Json companies = Json::array();
    for (const auto& entId : boss->value("stores", Json::array())) {
        Json* st = w.store(entId.get<std::string>());
        // A store id without a store is left out of the list; the sign-in still succeeds.
        if (!st) continue;
        companies.push_back({{"entId", entId},
                             {"helpdeskUrl", st->value("helpdeskUrl", "")},
                             {"shortName", st->value("shortName", "")},
                             {"isBefore", st->value("isBefore", false)},
                             {"functions", st->value("functions", Json::array())}});
    }
    return ok({{"data", {{"tokenId", token}, {"companyInfo", companies}}}});
}

Json bossLogin(Call& c, World& w) {
    const std::string phone = c.param("phone");
    const std::string entId = c.param("entId");
    const std::string token = c.param("tokenId");
    const Json& tokens = w.data()["tokens"];
    // contains() must come before the lookup, since indexing a const Json with a missing key is
    // undefined. The token is not used up, so it serves further logins.
    if (token.empty() || !tokens.contains(phone) || tokens[phone] != token)
        return fail("-2", "登录信息已失效，请重新登录");
    Json* boss = w.boss(phone);
    // Without a boss record the list is empty, so the search fails and the answer is "04".
    const Json stores = boss ? boss->value("stores", Json::array()) : Json::array();
    if (std::find(stores.begin(), stores.end(), Json(entId)) == stores.end())
        return fail("04", "您不是该门店的管理员");
    Session& s = w.openSession("boss", entId);
    // registerPush copies this phone into the registration, where pushToOtherDevices compares it.
    s.phone = phone;
    c.replyHeaders.emplace_back("Set-Cookie", "JSESSIONID=" + s.id + "; Path=/; HttpOnly");
    return ok({{"tokenId", token}});
}

Json authUrl(Call& c, World& w) {
    const std::string deviceId = c.param("deviceId");
    const std::string regId = c.param("regId");
    if (deviceId.empty()) return fail("01", "缺少设备标识");
    const std::string authId = w.randomHex(8);
    w.data()["pendingAuths"][authId] = {{"deviceId", deviceId},
                                        {"regId", regId},
                                        {"deviceModel", c.param("deviceModel")}};
    // The boss's scanner reads authId and regId after the second "?".
    return ok({{"qrUrl", w.base() + "/sdm/wx/auth.html?from=lhmc?authId=" + authId + "&regId=" + regId}});
}

Json deviceLogin(Call& c, World& w) {
    const std::string deviceId = c.param("deviceId");
    const std::string entId = c.param("entId");
    Json* dev = w.device(deviceId);
    // An unknown device and one belonging to another store get the same answer; "-2" is reached
    // only when the record names this store.
    if (!dev || dev->value("entId", "") != entId) return fail("02", "设备未授权");
    // Removed from the store since: refused, which ends the session of a
    // device signing in again silently.
    if (!dev->value("authorised", false)) return fail("-2", "设备授权已取消");
    Json* st = w.store(entId);
    if (!st) return fail("03", "门店不存在");
    Session& s = w.openSession("device", entId);
    s.deviceId = deviceId;
    c.replyHeaders.emplace_back("Set-Cookie", "JSESSIONID=" + s.id + "; Path=/; HttpOnly");
    // The reply key is "short_name", while the state and verifyCode's reply use "shortName".
    return ok({{"companyInfo", {{"short_name", st->value("shortName", "")}, {"entId", entId}}},
               {"tenant", {{"adminNo", st->value("adminNo", "")}}}});
}

Json registerPush(Call& c, World& w) {
    const std::string regId = c.param("regId");
    if (regId.empty()) return fail("01", "regId不能为空");
    Json reg = {{"alias", c.param("alias")},
                {"userAcount", c.param("userAcount")},
                {"deviceModel", c.param("deviceModel")},
                {"osType", c.param("osType")}};
    // The session the device registers under (its cookie): whose device it is.
    if (c.cookieSessionId)
        if (const Session* s = w.liveSession(*c.cookieSessionId)) {
            reg["sessionKind"] = s->kind;
            if (s->kind == "boss") reg["phone"] = s->phone;
        }
    // Registering a regId again replaces the whole entry, including the kind and phone of an
    // earlier session.
    w.data()["push"][regId] = reg;
    return ok();
}

Json unregisterPush(Call& c, World& w) {
    w.data()["push"].erase(c.param("regId"));
    return ok();
}

Json staffLoginOut(Call& c, World& w) {
    // The session is used without a null check, so the route must keep Access::Session. Push
    // registrations stay in place.
    w.closeSession(c.session->id);
    return ok();
}

Json sendMsgSwitch(Call& c, World& w) {
    const std::string value = c.param("sendMsgSwitch");
    if (value != "0" && value != "1") return fail("01", "参数错误");
    if (c.param("bizId").empty()) return fail("01", "参数错误");
    w.data()["sendMsgSwitch"][c.param("bizId")] = value;
    return ok();
}

// Test equipment: answers with what it received (parameters and the parts of
// a multipart body, in order), for the transport tests of the HTTP client.
Json echo(Call& c, World&) {
    Json params = Json::array();
    // Pairs in an array keep order and repeated names, which an object could not.
    for (const auto& [k, v] : c.params) params.push_back({k, v});
    Json parts = Json::array();
    for (const auto& p : c.parts) parts.push_back({{"name", p.name}, {"filename", p.filename}, {"size", p.content.size()}});
    return ok({{"params", params}, {"parts", parts}});
}

} // namespace

int pushToOtherDevices(World& w, const Session& from, const Json& userInfo) {
    int n = 0;
    for (const auto& [regId, reg] : w.data()["push"].items()) {
        if (!reg.is_object() || reg.value("userAcount", "") != from.entId) continue;
        // A device is recognised by its alias, a boss by session kind and phone together, so every
        // registration made under that boss's phone is skipped.
        const bool own = from.kind == "device" ? reg.value("alias", "") == from.deviceId
                                               : reg.value("sessionKind", "") == "boss" && reg.value("phone", "") == from.phone;
        // Own registrations never reach queuePush, and only those it accepts are counted.
        if (!own && queuePush(regId, userInfo)) ++n;
    }
    return n;
}

SIM_ROUTES({
    {"/sdm/vcode/generateCode.action", Access::Plain, generateCode, "text/html;charset=UTF-8"},
    {"/sdm/vcode/verifyCode.action", Access::Plain, verifyCode, "text/html;charset=UTF-8"},
    {"/sdm/web/wx/authUrl.action", Access::Plain, authUrl, "text/html;charset=UTF-8"},
    {"/lhmc/login.action", Access::Plain, bossLogin},
    {"/wxLogin/deviceLogin.action", Access::Plain, deviceLogin},
    {"/wpnq/registerLHMC.action", Access::Plain, registerPush, "text/plain;charset=UTF-8"},
    {"/wpnq/unRegisterClient.action", Access::Plain, unregisterPush, "text/plain;charset=UTF-8"},
    {"/lhmc/staffLoginOut.action", Access::Session, staffLoginOut},
    {"/order/updateSendMsgSwitch.action", Access::Plain, sendMsgSwitch},
    {"/sim/echo.action", Access::Plain, echo},
});

} // namespace sim
