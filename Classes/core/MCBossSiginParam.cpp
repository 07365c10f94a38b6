/*
 * Expands the record macro for the login fields listed under KT_RECORD.
 */
#include "Classes/core/MCBossSiginParam.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCBossSiginParam)
