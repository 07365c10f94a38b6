#pragma once
// The special-dish list (the special dishes and the groups of the list),
// mapped from the whole reply. The reply has exactly the shape of the
// sold-out list, so its records are those of MCSoldOutDishes under the
// special list's names.

#include "Classes/menu/MCSoldOutDishes.h"

using MCSpecialDishesModelAllDishJaAuxiliary = MCSoldOutDishesAllDishJaAuxiliary;
using MCSpecialDishesModelAllDishJaPriceProps = MCSoldOutDishesAllDishJaPriceProps;
using MCSpecialDishesModelAllDishJaPropsListList = MCSoldOutDishesAllDishJaPropsListList;
using MCSpecialDishesModelAllDishJaPropsList = MCSoldOutDishesAllDishJaPropsList;
using MCSpecialDishesModelAllDishJa = MCSoldOutDishesAllDishJa;
using MCSpecialDishesModelGroupInfo = MCSoldOutDishesGroupInfo;
using MCSpecialDishesModel = MCSoldOutDishes;
