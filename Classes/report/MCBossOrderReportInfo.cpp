/*
 * Supplies the record definitions for the order report and its daily items.
 */
#include "Classes/report/MCBossOrderReportInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCOrderReportItemInfo)
KT_RECORD_DEFINE(MCConsumeAmountData)
KT_RECORD_DEFINE(MCBossOrderReportInfo)
