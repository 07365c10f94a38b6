/*
 * Pairs the KT_RECORD declaration of the desk record with its KT_RECORD_DEFINE.
 */
#include "Classes/order/MCDeskInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCDeskInfo)
