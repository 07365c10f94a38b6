/*
 * Holds the record definition that belongs to MCAuthorizedDevice's KT_RECORD list.
 */
#include "Classes/setting/MCAuthorizedDevice.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCAuthorizedDevice)
