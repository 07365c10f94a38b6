/*
 * Supplies the single out-of-line definition matching the KT_RECORD list in the header.
 */
#include "Classes/order/MCGetOrderDetailResult.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCGetOrderDetailResult)
