/*
 * Expands the record definition once for the fields listed in KT_RECORD.
 */
#include "Classes/coupon/MCVertifyCouponInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCVertifyCouponInfo)
