/*
 * Defines the record machinery of MCOrderBlock out of line; its fields are listed only in the
 * header's KT_RECORD.
 */
#include "Classes/order/MCOrderBlock.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCOrderBlock)
