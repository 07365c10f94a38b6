/*
 * Supplies the definitions behind the KT_RECORD declaration of MCAuthEmployeeParam.
 */
#include "Classes/setting/MCAuthEmployeeParam.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCAuthEmployeeParam)
