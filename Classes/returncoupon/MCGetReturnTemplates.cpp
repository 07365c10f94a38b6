/*
 * Supplies the definition that goes with the header's KT_RECORD line.
 */
#include "Classes/returncoupon/MCGetReturnTemplates.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCGetReturnTemplates)
