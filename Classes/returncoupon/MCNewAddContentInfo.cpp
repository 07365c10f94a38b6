/*
 * Supplies the definition behind the header's KT_RECORD, leaving image unmapped.
 */
#include "Classes/returncoupon/MCNewAddContentInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCNewAddContentInfo)
