/*
 * Places the record's macro-generated definitions in this one source file.
 */
#include "Classes/core/MCSigninValidParma.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCSigninValidParma)
