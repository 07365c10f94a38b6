#pragma once
// What a screen opened by a push takes (MCRemotePushNotificationManager
// hands it over); a header of its own, so that a screen implementing it
// does not include the push handling.

#include <memory>
#include <string>

class MCGetEntMemberPrivilegeResult;
class MCOrderInfo;

// A screen a push opens for one order: the order detail takes the order (a
// record holding only its id), the payment result its id. The screens
// implement what they take.
class MCPushOrderScreen {
public:
    virtual ~MCPushOrderScreen() = default;
    virtual void setPushedOrderInfo(const std::shared_ptr<MCOrderInfo>& /*orderInfo*/) {}
    virtual void setPushedOrderId(const std::string& /*orderId*/) {}
    // The member price-change screen takes the loaded request.
    virtual void setPushedPrivilegeResult(const std::shared_ptr<MCGetEntMemberPrivilegeResult>& /*result*/) {}
};
