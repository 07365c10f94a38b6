/*
 * Expands the record macro's definitions for the coupon figures declared in the header.
 */
#include "Classes/report/MCCouponEffectStatisticsItem.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCCouponEffectStatisticsItem)
