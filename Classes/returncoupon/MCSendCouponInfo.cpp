#include "Classes/returncoupon/MCSendCouponInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCSendCouponInfo)
