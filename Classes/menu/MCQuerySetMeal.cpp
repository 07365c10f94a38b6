/*
 * Pairs the KT_RECORD declaration of each set-meal class with its definition.
 */
#include "Classes/menu/MCQuerySetMeal.h"

#include "Classes/kits/KTRecordDefinition.h"

KT_RECORD_DEFINE(MCQuerySetMealmodel)
KT_RECORD_DEFINE(MCQuerySetMeal)
