/*
 * Invokes the record-defining macro for MCOrderCouponItem outside the header.
 */
#include "Classes/coupon/MCOrderCouponItem.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCOrderCouponItem)
