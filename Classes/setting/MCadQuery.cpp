/*
 * Gives the two ad record types their out-of-class record definitions.
 */
#include "Classes/setting/MCadQuery.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCadQuerymoedel)
KT_RECORD_DEFINE(MCadQuery)
