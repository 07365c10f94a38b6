/*
 * Turns the device-authorisation actions into JSON posts and their replies into plain callbacks.
 * The two queries go through post(), the three changes through change(), which also hands the send
 * permit on. Both read the account's appNodeUrl at the moment of the call, so a request goes to
 * the store that is current then. Reply and failure end in the same callback with a code as text,
 * and the caller judges the outcome by that code. The shared object has no fields, so overlapping
 * calls do not disturb each other here.
 */
#include "Classes/setting/MCBossAuthManager.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/kits/NSError+KQExtension.h"
#include "Platform/Foundation/Json.h"

namespace {

// The static is a pointer rather than the object, so that resetForTesting() can drop it and the
// next sharedInstance() makes a new one.
std::shared_ptr<MCBossAuthManager>& instance() {
    static std::shared_ptr<MCBossAuthManager> shared;
    return shared;
}

// Brings the code into one form for comparing: the string "1" and the number 1 both give "1", and
// a missing or null code gives "". Strings are taken out with get, since dump() would leave the
// quotation marks on.
std::string replyCode(const Json& reply) {
    const Json code = kt_returnCode(reply);
    if (code.is_string()) return code.get<std::string>();
    if (code.is_null()) return "";
    return code.dump();
}

// Reads a text leniently: a number 12 becomes "12", while null, a boolean, an array or an object
// counts as absent. The first check covers a `data` that is no object at all.
std::optional<std::string> textAt(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return std::nullopt;
}

// Returns a reference, so use the result only while `reply` is alive, as both callers do inside
// their blocks.
const Json& dataOf(const Json& reply) { return kt_valueForKey(reply, "data"); }


// Shared by updateAuth and authConfirm, so a new field here goes out with both. deviceModel is not
// sent.
Json deviceParams(const MCAuthorizedDevice& device) {
    return {{"authId", text(device.idStr)},
            {"deviceName", text(device.deviceName)},
            {"returnCouponRight", text(device.returnCouponRight)},
            {"verifyCouponRight", text(device.verifyCouponRight)},
            {"orderRight", text(device.orderRight)}};
}

} // namespace

std::shared_ptr<MCBossAuthManager> MCBossAuthManager::sharedInstance() {
    auto& shared = instance();
    if (!shared) shared = std::make_shared<MCBossAuthManager>();
    return shared;
}

void MCBossAuthManager::resetForTesting() { instance().reset(); }

MCBossAuthManager::Operation MCBossAuthManager::post(const std::string& path, const Json& params,
                                                     std::function<void(const Json&)> onReply,
                                                     std::function<void(const std::string& code)> onFail) {
    const std::string url = MCHttpUtil::URLWithPath(MCAccount::currentAccount()->appNodeUrl.value_or(""), path);
    return MCHttpUtil::postRequestJsonNeedLogin(
        url, params, std::move(onReply),
        [onFail = std::move(onFail)](const std::shared_ptr<NSError>& error) { onFail(kq_codeStr(error)); }, kTimeout);
}

MCBossAuthManager::Operation MCBossAuthManager::getAuthDeviceInfoWithAuthId(const std::optional<std::string>& authId,
                                                                            const std::optional<std::string>& regId,
                                                                            DeviceInfoCallback callback) {
    return post(
        "/lhmc/authDeviceInfo.action", {{"authId", text(authId)}, {"regId", text(regId)}},
        [callback](const Json& reply) {
            if (!callback) return;
            const Json& data = dataOf(reply);
            // The names are passed on whatever the code says, so the caller has to look at the
            // code first.
            callback(replyCode(reply), textAt(data, "deviceName"), textAt(data, "deviceModel"));
        },
        [callback](const std::string& code) {
            if (callback) callback(code, std::nullopt, std::nullopt);
        });
}

MCBossAuthManager::Operation MCBossAuthManager::getAllAuthorisedDevicesWithCallback(DeviceListCallback callback) {
    return post(
        "/lhmc/authDeviceList.action", {{"product", "lhmc"}},
        [callback](const Json& reply) {
            if (!callback) return;
            std::vector<std::shared_ptr<MCAuthorizedDevice>> devices;
            const Json& data = dataOf(reply);
            // Elements that are not objects are skipped: [{…}, null, {…}] gives two devices. Data
            // that is no array leaves the list empty, which stays distinct from the nullopt of a
            // failed request.
            if (data.is_array())
                for (const Json& element : data)
                    if (element.is_object()) devices.push_back(MCAuthorizedDevice::kt_instanceWithDictionary(element));
            callback(replyCode(reply), devices);
        },
        [callback](const std::string& code) {
            if (callback) callback(code, std::nullopt);
        });
}

// The one way out for a grant, an edit and a removal, so none of them can be sent without a
// permit. Only the code is reported; a caller that needs the resulting state has to ask for the
// list.
MCBossAuthManager::Operation MCBossAuthManager::change(const MCSendPermit& permit, const std::string& path,
                                                       const Json& params, CodeCallback callback) {
    const std::string url = MCHttpUtil::URLWithPath(MCAccount::currentAccount()->appNodeUrl.value_or(""), path);
    return MCHttpUtil::postChangeJsonNeedLogin(
        permit, url, params,
        [callback](const Json& reply) {
            if (callback) callback(replyCode(reply));
        },
        [callback](const std::shared_ptr<NSError>& error) {
            if (callback) callback(kq_codeStr(error));
        },
        kTimeout);
}

MCBossAuthManager::Operation MCBossAuthManager::removeAuthorisedDeviceByAuthId(const MCSendPermit& permit,
                                                                               const std::optional<std::string>& authId,
                                                                               CodeCallback callback) {
    return change(permit, "/lhmc/cancelAuth.action", {{"authId", text(authId)}}, std::move(callback));
}

MCBossAuthManager::Operation MCBossAuthManager::motifyAuthorisedDevice(const MCSendPermit& permit,
                                                                       const MCAuthorizedDevice& device,
                                                                       CodeCallback callback) {
    return change(permit, "/lhmc/updateAuth.action", deviceParams(device), std::move(callback));
}

MCBossAuthManager::Operation MCBossAuthManager::authorDevice(const MCSendPermit& permit,
                                                             const MCAuthorizedDevice& device,
                                                             const std::optional<std::string>& regId,
                                                             CodeCallback callback) {
    // The grant carries the five fields of an edit plus regId, which ties it to the scanned code.
    Json params = deviceParams(device);
    params["regId"] = text(regId);
    return change(permit, "/lhmc/authConfirm.action", params, std::move(callback));
}
