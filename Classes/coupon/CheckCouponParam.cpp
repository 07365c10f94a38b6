/*
 * Expands the record definition that goes with the KT_RECORD field list in the header.
 */
#include "Classes/coupon/CheckCouponParam.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(CheckCouponParam)
