/*
 * Supplies the record definition for MCBossCompany's KT_RECORD list of fields.
 */
#include "Classes/core/MCBossCompany.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCBossCompany)
