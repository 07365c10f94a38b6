/*
 * Writes only the set fields; money goes out as text, 2550 fen as "2550".
 */
#include "Classes/order/MCGatheringCodeParam.h"

#include "Platform/Foundation/Json.h"

Json MCGatheringCodeParam::formParameters() const {
    Json form = Json::object();
    if (orderId) form["orderId"] = *orderId;
    if (money) form["money"] = money->stringValue();
    return form;
}
