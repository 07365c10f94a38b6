/*
 * Supplies the record definition behind the reply envelope's KT_RECORD field list.
 */
#include "Classes/core/MCBaseJsonResult.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCBaseJsonResult)
