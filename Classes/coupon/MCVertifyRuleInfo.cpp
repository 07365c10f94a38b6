/*
 * Expands the record definition once for title, count and couponType.
 */
#include "Classes/coupon/MCVertifyRuleInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCVertifyRuleInfo)
