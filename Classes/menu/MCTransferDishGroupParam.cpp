/*
 * Defines the record support that the header's KT_RECORD line declares.
 */
#include "Classes/menu/MCTransferDishGroupParam.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCTransferDishGroupParam)
