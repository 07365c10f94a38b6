/*
 * Defines the record for one block's type and content.
 */
#include "Classes/returncoupon/MCSavePreviewInfo.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCSavePreviewInfo)
