/*
 * Supplies the KT_RECORD_DEFINE part of the coupon line record.
 */
#include "Classes/report/MCSummaryDetailCouponDesc.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCSummaryDetailCouponDesc)
