/*
 * Defines the record support the header declares for idStr and name.
 */
#include "Classes/menu/MCCategaryIdAndNameInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCCategaryIdAndNameInfo)
