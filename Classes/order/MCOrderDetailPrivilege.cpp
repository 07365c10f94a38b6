/*
 * Defines, through one macro, what KT_RECORD declared in the class.
 */
#include "Classes/order/MCOrderDetailPrivilege.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCOrderDetailPrivilege)
