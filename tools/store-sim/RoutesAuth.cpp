// Device authorisation, the boss's side: the device behind a scanned
// authorisation code, granting it (which pushes 1101 to the waiting device,
// so it can sign in), and the list of authorised devices with renaming,
// changing rights (push 1104) and removal (push 1103, which also ends the
// device's sessions).
//
// A waiting device is one that asked for its authorisation URL
// (pendingAuths[authId] = deviceId, regId, deviceModel). Authorised devices
// are the fixture's "devices" entries with "authorised": true; granting adds
// or replaces the device's entry with its authorisation id, store, name,
// model, rights and push token.

#include "Sim.h"

#include <algorithm>

namespace sim {
namespace {

bool isRight(const std::string& v) { return v == "0" || v == "1"; }

std::string nodeOf(World& w, const std::string& entId) {
    const Json* st = w.store(entId);
    std::string node = st ? st->value("helpdeskUrl", "") : "";
    if (const auto at = node.find("{base}"); at != std::string::npos) node.replace(at, 6, w.base());
    return node;
}

std::string deskSwitchOf(World& w, const std::string& entId) {
    const Json* st = w.store(entId);
    if (!st || !st->contains("settings")) return "0";
    return st->at("settings").value("deskSwitchStatus", "0");
}

Json deviceView(const Json& d) {
    return {{"id", d.value("id", d.value("deviceId", ""))},
            {"deviceModel", d.value("deviceModel", "")},
            {"deviceName", d.value("deviceName", "")},
            {"returnCouponRight", d.value("returnCouponRight", "1")},
            {"verifyCouponRight", d.value("verifyCouponRight", "1")},
            {"orderRight", d.value("orderRight", "1")}};
}

Json storeDevices(World& w, const std::string& entId) {
    Json list = Json::array();
    for (const auto& d : w.data()["devices"])
        if (d.value("authorised", false) && d.value("entId", "") == entId) list.push_back(deviceView(d));
    return list;
}

// The authorised device of the session's store with that authorisation id.
Json* storeDevice(World& w, const std::string& entId, const std::string& authId) {
    for (auto& d : w.data()["devices"])
        if (d.value("authorised", false) && d.value("entId", "") == entId &&
            d.value("id", d.value("deviceId", "")) == authId)
            return &d;
    return nullptr;
}

Json rightsData(World& w, const Json& d, int bizType) {
    const std::string entId = d.value("entId", "");
    return {{"bizType", bizType},
            {"entId", entId},
            {"appNodeUrl", nodeOf(w, entId)},
            {"deviceName", d.value("deviceName", "")},
            {"verifyCouponRight", d.value("verifyCouponRight", "1")},
            {"returnCouponRight", d.value("returnCouponRight", "1")},
            {"orderRight", d.value("orderRight", "1")},
            {"deskSwitchStatus", deskSwitchOf(w, entId)}};
}

Json* pendingAuth(World& w, const std::string& authId, const std::string& regId) {
    Json& pending = w.data()["pendingAuths"];
    if (!pending.is_object() || authId.empty() || !pending.contains(authId)) return nullptr;
    Json& p = pending[authId];
    if (p.value("regId", "") != regId) return nullptr;
    return &p;
}

Json deviceInfo(Call& c, World& w) {
    if (c.session->kind != "boss") return fail("05", "无权操作");
    const Json* p = pendingAuth(w, c.param("authId"), c.param("regId"));
    if (!p) return fail("02", "授权信息已失效，请重新扫码");
    Json data = {{"deviceModel", p->value("deviceModel", "")}};
    // A device authorised before keeps its name.
    if (const Json* known = w.device(p->value("deviceId", ""))) data["deviceName"] = known->value("deviceName", "");
    return ok({{"data", data}});
}

Json authConfirm(Call& c, World& w) {
    if (c.session->kind != "boss") return fail("05", "无权操作");
    const std::string authId = c.param("authId"), regId = c.param("regId");
    const Json* p = pendingAuth(w, authId, regId);
    if (!p) return fail("02", "授权信息已失效，请重新扫码");
    const std::string rights[] = {c.param("returnCouponRight"), c.param("verifyCouponRight"), c.param("orderRight")};
    if (!std::all_of(std::begin(rights), std::end(rights), isRight)) return fail("01", "参数错误");
    if (std::none_of(std::begin(rights), std::end(rights), [](const std::string& r) { return r == "1"; }))
        return fail("01", "请至少授权一个功能");

    const Json pending = *p;
    Json dev = {{"id", authId},
                {"deviceId", pending.value("deviceId", "")},
                {"entId", c.session->entId},
                {"deviceName", c.param("deviceName")},
                {"deviceModel", pending.value("deviceModel", "")},
                {"returnCouponRight", rights[0]},
                {"verifyCouponRight", rights[1]},
                {"orderRight", rights[2]},
                {"regId", regId},
                {"authorised", true}};
    Json& devices = w.data()["devices"];
    bool replaced = false;
    for (auto& d : devices)
        if (d.value("deviceId", "") == dev["deviceId"]) {
            d = dev;
            replaced = true;
        }
    if (!replaced) devices.push_back(dev);
    w.data()["pendingAuths"].erase(authId);
    // The waiting device learns of the grant and signs itself in.
    queuePush(regId, deviceRightsPush(w, dev, 1101));
    return ok();
}

Json deviceList(Call& c, World& w) {
    if (c.session->kind != "boss") return fail("05", "无权操作");
    return ok({{"data", storeDevices(w, c.session->entId)}});
}

Json cancelAuth(Call& c, World& w) {
    if (c.session->kind != "boss") return fail("05", "无权操作");
    Json* d = storeDevice(w, c.session->entId, c.param("authId"));
    if (!d) return fail("02", "设备不存在");
    (*d)["authorised"] = false;
    // Its sessions end: its next request meets "111", and its silent
    // re-login is refused.
    w.expireDevice(d->value("deviceId", ""));
    if (const std::string regId = d->value("regId", ""); !regId.empty())
        queuePush(regId, {{"aps", {{"alert", "设备授权已取消"}}}, {"data", {{"bizType", 1103}}}});
    return ok({{"data", storeDevices(w, c.session->entId)}});
}

Json updateAuth(Call& c, World& w) {
    if (c.session->kind != "boss") return fail("05", "无权操作");
    Json* d = storeDevice(w, c.session->entId, c.param("authId"));
    if (!d) return fail("02", "设备不存在");
    for (const char* key : {"returnCouponRight", "verifyCouponRight", "orderRight"})
        if (!isRight(c.param(key))) return fail("01", "参数错误");
    (*d)["deviceName"] = c.param("deviceName");
    for (const char* key : {"returnCouponRight", "verifyCouponRight", "orderRight"}) (*d)[key] = c.param(key);
    if (const std::string regId = d->value("regId", ""); !regId.empty())
        queuePush(regId, deviceRightsPush(w, *d, 1104));
    return ok();
}

} // namespace

Json deviceRightsPush(World& w, const Json& device, int bizType) {
    return {{"aps", {{"alert", bizType == 1101 ? "设备已授权" : "设备权限已调整"}}}, {"data", rightsData(w, device, bizType)}};
}

SIM_ROUTES({
    {"/lhmc/authDeviceInfo.action", Access::Session, deviceInfo},
    {"/lhmc/authConfirm.action", Access::Session, authConfirm},
    {"/lhmc/authDeviceList.action", Access::Session, deviceList},
    {"/lhmc/cancelAuth.action", Access::Session, cancelAuth},
    {"/lhmc/updateAuth.action", Access::Session, updateAuth},
});

} // namespace sim
