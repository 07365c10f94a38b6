/*
 * Expands the record macro for this class; the fields are in the header.
 */
#include "Classes/order/MCPrivilegeDetail.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCPrivilegeDetail)
