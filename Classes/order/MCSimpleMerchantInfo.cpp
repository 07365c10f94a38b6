/*
 * Expands the record macro for the fields listed in the header.
 */
#include "Classes/order/MCSimpleMerchantInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCSimpleMerchantInfo)
