#pragma once
// One row of the group chooser: a dish group and whether it is ticked.

#include "Classes/menu/MCDishCategoryGroupInfo.h"

#include <memory>

class MCDishCategoryCheckboxCellItem {
public:
    std::shared_ptr<MCDishCategoryGroupInfo> groupInfo;
    bool checked = false;
};
