/*
 * Expands the record macro once for each class the header declares.
 */
#include "Classes/report/MCTodaySumCouponDetail.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCTodaySumCouponDetailListItem)
KT_RECORD_DEFINE(MCTodaySumCouponDetail)
