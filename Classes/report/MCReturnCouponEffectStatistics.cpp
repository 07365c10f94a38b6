/*
 * Expands the record definitions for the two types declared with KT_RECORD.
 */
#include "Classes/report/MCReturnCouponEffectStatistics.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCReturnCouponStatisticsInfoItem)
KT_RECORD_DEFINE(MCReturnCouponEffectStatistics)
