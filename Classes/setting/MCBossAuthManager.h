#pragma once
// The boss's side of device authorisation: the device behind a scanned code,
// granting it, and listing, changing and removing authorised devices.
//
// Every request is a session POST (40 s) to the session's store server. Its
// block runs once on the main thread with the reply's returnCode, whatever it
// is, or on a transport failure with the error's code as text ("-501" without
// network, "-999" after a failed silent re-login). Nothing is sent, and no
// block runs, while nobody is signed in (the call returns NothingSent) or
// after a refused re-login. Rights
// and names always go out as texts; a missing field goes out empty. The
// three changes (a grant, a device's rights, a removal) are sent only under
// a send permit (MCSendPermit, from a change()'s reply).

#include "Classes/core/MCSendPermit.h"
#include "Classes/core/MCSentRequest.h"
#include "Classes/setting/MCAuthorizedDevice.h"
#include "Platform/Foundation/HTTPClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCBossAuthManager {
public:
    using Operation = MCSentRequest;
    using CodeCallback = std::function<void(const std::string& code)>;
    // (code, device name, device model); names nil where the reply has none.
    using DeviceInfoCallback = std::function<void(const std::string& code, const std::optional<std::string>& deviceName,
                                                  const std::optional<std::string>& deviceModel)>;
    // (code, devices); nil on a transport failure, empty when the reply has none.
    using DeviceListCallback = std::function<void(
        const std::string& code, const std::optional<std::vector<std::shared_ptr<MCAuthorizedDevice>>>& devices)>;

    static std::shared_ptr<MCBossAuthManager> sharedInstance();
    static void resetForTesting();

    Operation getAuthDeviceInfoWithAuthId(const std::optional<std::string>& authId,
                                          const std::optional<std::string>& regId, DeviceInfoCallback callback);
    Operation getAllAuthorisedDevicesWithCallback(DeviceListCallback callback);
    Operation removeAuthorisedDeviceByAuthId(const MCSendPermit& permit, const std::optional<std::string>& authId,
                                             CodeCallback callback);
    Operation motifyAuthorisedDevice(const MCSendPermit& permit, const MCAuthorizedDevice& device,
                                     CodeCallback callback);
    Operation authorDevice(const MCSendPermit& permit, const MCAuthorizedDevice& device,
                           const std::optional<std::string>& regId, CodeCallback callback);

    static constexpr double kTimeout = 40.0;

private:
    Operation post(const std::string& path, const Json& params, std::function<void(const Json&)> onReply,
                   std::function<void(const std::string& code)> onFail);
    // A change: the same, under the permit.
    Operation change(const MCSendPermit& permit, const std::string& path, const Json& params,
                     CodeCallback callback);
};
