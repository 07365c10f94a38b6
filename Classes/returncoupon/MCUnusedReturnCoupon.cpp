/*
 * Supplies the definitions behind the KT_RECORD declaration of MCUnusedReturnCoupon.
 */
#include "Classes/returncoupon/MCUnusedReturnCoupon.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCUnusedReturnCoupon)
