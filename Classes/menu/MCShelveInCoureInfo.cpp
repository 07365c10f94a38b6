/*
 * Defines the record support that KT_RECORD declares in the header.
 */
#include "Classes/menu/MCShelveInCoureInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCShelveInCoureInfo)
