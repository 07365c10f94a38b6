#pragma once
// The whole reply of a member price-change request: its own result code, a
// heading, the order concerned and the privileges offered, in server order.

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCPrivilegeDetail.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCGetEntMemberPrivilegeResult : public KTObject {
public:
    std::optional<std::string> returnCode; // "00" success
    std::optional<std::string> returnMsg;
    std::optional<std::string> title;
    std::shared_ptr<MCOrderInfo> orderInfo;
    std::optional<std::vector<std::shared_ptr<MCPrivilegeDetail>>> privilegeDetail;

    KT_RECORD(MCGetEntMemberPrivilegeResult, KTObject, returnCode, returnMsg, title, orderInfo, privilegeDetail)
};
