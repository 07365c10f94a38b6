/*
 * Defines, through one macro, what KT_RECORD declares in the header.
 */
#include "Classes/returncoupon/MCSendCouponInfo.h"

#include "Classes/kits/KTRecordDefinition.h"
#include "Platform/Foundation/Json.h"

KT_RECORD_DEFINE(MCSendCouponInfo)
