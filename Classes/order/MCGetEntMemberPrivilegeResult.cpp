/*
 * Supplies the single out-of-line definition that pairs with the header's KT_RECORD list.
 */
#include "Classes/order/MCGetEntMemberPrivilegeResult.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCGetEntMemberPrivilegeResult)
