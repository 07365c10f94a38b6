/*
 * Provides the record definition that goes with the header's KT_RECORD declaration.
 */
#include "Classes/menu/MCSortDishList.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCSortDishList)
