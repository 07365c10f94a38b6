/*
 * Expands the record definition macro for MCCompanyFunction, whose fields the header lists.
 */
#include "Classes/core/MCCompanyFunction.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCCompanyFunction)
