/*
 * Builds the order text from the record's fields; dishList is dropped there because it travels
 * separately.
 */
#include "Classes/order/MCSubmitOrder.h"

#include "Platform/Foundation/JsonValue.h"
#include "Classes/kits/KTRecordDefinition.h"

std::string MCSubmitOrder::orderData() const {
    Json data = kt_dictionary(*this);
    data.erase("dishList");
    return compactJsonString(data);
}

KT_RECORD_DEFINE(MCSubmitOrder)
