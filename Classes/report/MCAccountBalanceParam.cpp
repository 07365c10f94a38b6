/*
 * Expands the record definition once for the journal's paged request.
 */
#include "Classes/report/MCAccountBalanceParam.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCAccountBalanceParam)
