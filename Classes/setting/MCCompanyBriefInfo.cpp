/*
 * Holds the record definition that belongs to MCCompanyBriefInfo's KT_RECORD list.
 */
#include "Classes/setting/MCCompanyBriefInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCCompanyBriefInfo)
