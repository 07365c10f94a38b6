/*
 * Expands the record definition once for the request's three optional fields.
 */
#include "Classes/coupon/SendCouponParam.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(SendCouponParam)
