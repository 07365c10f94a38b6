/*
 * Pairs the rename parameters' KT_RECORD declaration with its definition.
 */
#include "Classes/menu/MCRenameDishGroupParam.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCRenameDishGroupParam)
