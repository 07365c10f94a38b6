/*
 * Defines the record support that KT_RECORD declares for cycleDesc and count.
 */
#include "Classes/report/MCNotUsedReturnCouponStatisticsByCycle.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCNotUsedReturnCouponStatisticsByCycle)
