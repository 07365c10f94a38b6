/*
 * Expands the record macro for the class in the header.
 */
#include "Classes/report/MCTodaySummaryOrderDetail.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCTodaySummaryOrderDetail)
