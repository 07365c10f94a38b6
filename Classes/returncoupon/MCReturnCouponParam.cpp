/*
 * Holds the out-of-line part of the update record's field support.
 */
#include "Classes/returncoupon/MCReturnCouponParam.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCReturnCouponParam)
