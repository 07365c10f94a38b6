/*
 * Expands the record macro for the fields the header lists.
 */
#include "Classes/setting/MCSendSuggestParam.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCSendSuggestParam)
