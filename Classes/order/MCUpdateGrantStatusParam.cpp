/*
 * Builds the form entry by entry, testing the optional fields one at a time; a record with nothing
 * set still yields dealType "0" and twoWeeksFlag "0".
 */
#include "Classes/order/MCUpdateGrantStatusParam.h"

#include "Platform/Foundation/Json.h"

Json MCUpdateGrantStatusParam::formParameters() const {
    Json form = Json::object();
    if (orderId) form["orderId"] = *orderId;
    form["dealType"] = std::to_string(dealType);
    if (grantPrice) form["grantPrice"] = *grantPrice;
    if (privilegeId) form["privilegeId"] = *privilegeId;
    if (totalPrice) form["totalPrice"] = totalPrice->stringValue();
    if (userPhone) form["userPhone"] = *userPhone;
    form["twoWeeksFlag"] = twoWeeksFlag ? "1" : "0";
    return form;
}
