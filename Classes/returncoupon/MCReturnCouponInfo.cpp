/*
 * Holds the out-of-line part of the activity record's field support.
 */
#include "Classes/returncoupon/MCReturnCouponInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCReturnCouponInfo)
