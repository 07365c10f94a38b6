/*
 * Supplies the out-of-line half of the record declared with KT_RECORD.
 */
#include "Classes/ordering/MCMerchantMenuDishSubPropertyItem.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCMerchantMenuDishSubPropertyItem)
