#include "Classes/setting/MCCompanyInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCCompanyInfo)
