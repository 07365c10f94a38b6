/*
 * Supplies the record definitions for the coupon report and its daily items.
 */
#include "Classes/report/MCBossReportInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCBossReportInfoItem)
KT_RECORD_DEFINE(MCBossReportInfo)
