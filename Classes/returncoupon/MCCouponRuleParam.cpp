/*
 * Supplies the definition of the record declared in the header.
 */
#include "Classes/returncoupon/MCCouponRuleParam.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCCouponRuleParam)
