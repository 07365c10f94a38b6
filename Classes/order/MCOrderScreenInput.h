#pragma once
// What a screen opened for one order takes from the screen that opens it:
// the order record (detail, desk choice, remarks, payment, menu) or only the
// order's id (member price change). The order screens hand it over after
// making the screen through the storyboard "Order" (by identifier or by a
// segue); each screen implements what it takes.

#include "Classes/order/MCOrderInfo.h"

#include <memory>
#include <string>

class MCOrderScreenInput {
public:
    virtual ~MCOrderScreenInput() = default;
    virtual void setOrderInfo(const std::shared_ptr<MCOrderInfo>& /*orderInfo*/) {}
    virtual void setOrderId(const std::string& /*orderId*/) {}
    // The order detail: its back step returns to the root of the stack.
    virtual void setIsBackToRoot(bool /*isBackToRoot*/) {}
};
