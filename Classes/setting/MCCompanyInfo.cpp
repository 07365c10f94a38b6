/*
 * Holds the record definition that belongs to MCCompanyInfo's KT_RECORD list.
 */
#include "Classes/setting/MCCompanyInfo.h"

#include "Classes/kits/KTRecordDefinition.h"
#include "Platform/Foundation/Json.h"

KT_RECORD_DEFINE(MCCompanyInfo)
