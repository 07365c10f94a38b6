/*
 * Holds the definitions that KT_RECORD_DEFINE generates for the record type
 * MCGetReturnCouponDataInfo.
 */
#include "Classes/returncoupon/MCGetReturnCouponDataInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCGetReturnCouponDataInfo)
