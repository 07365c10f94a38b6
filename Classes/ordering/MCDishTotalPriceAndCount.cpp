/*
 * Expands the definition macro for the record declared in the header.
 */
#include "Classes/ordering/MCDishTotalPriceAndCount.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCDishTotalPriceAndCount)
