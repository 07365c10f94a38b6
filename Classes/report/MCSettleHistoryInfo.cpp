/*
 * Supplies the KT_RECORD_DEFINE part of the two settlement history records.
 */
#include "Classes/report/MCSettleHistoryInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCSettleInfo)
KT_RECORD_DEFINE(MCSettleHistoryInfo)
