/*
 * Supplies the record definitions behind the two older account journal types.
 */
#include "Classes/report/MCAccountJournalListInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCAccountJournalInfo)
KT_RECORD_DEFINE(MCAccountJournalListInfo)
