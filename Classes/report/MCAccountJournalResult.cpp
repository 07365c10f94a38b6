/*
 * Supplies the record definitions for a journal result, its days and entries.
 */
#include "Classes/report/MCAccountJournalResult.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCAccountJournal)
KT_RECORD_DEFINE(MCAccountJournalDay)
KT_RECORD_DEFINE(MCAccountJournalResult)
