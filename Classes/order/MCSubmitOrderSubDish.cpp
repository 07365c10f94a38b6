/*
 * Supplies the record definition for the field list in the header.
 */
#include "Classes/order/MCSubmitOrderSubDish.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCSubmitOrderSubDish)
