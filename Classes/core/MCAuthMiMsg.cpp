/*
 * Supplies the record definition that pairs with MCAuthMiMsg's KT_RECORD field list.
 */
#include "Classes/core/MCAuthMiMsg.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCAuthMiMsg)
