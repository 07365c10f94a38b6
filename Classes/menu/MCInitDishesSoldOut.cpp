/*
 * Defines, once for the program, what KT_RECORD declares for both reply types.
 */
#include "Classes/menu/MCInitDishesSoldOut.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCInitDishesSoldOutDishes)
KT_RECORD_DEFINE(MCInitDishesSoldOut)
