/*
 * Expands the record definition matching the header's KT_RECORD list of paging fields.
 */
#include "Classes/coupon/GetReturnCouponRecordParam.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(GetReturnCouponRecordParam)
