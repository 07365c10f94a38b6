/*
 * Defines the record support that KT_RECORD declares for the order day's fields.
 */
#include "Classes/report/MCOrderReportHistory.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCOrderReportHistory)
