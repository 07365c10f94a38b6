/*
 * Expands the record macro for the add-group parameters declared in the header.
 */
#include "Classes/menu/MCAddDishGroupParam.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCAddDishGroupParam)
