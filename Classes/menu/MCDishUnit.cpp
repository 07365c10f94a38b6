/*
 * Expands KT_RECORD_DEFINE once for MCDishUnit, outside the header.
 */
#include "Classes/menu/MCDishUnit.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCDishUnit)
