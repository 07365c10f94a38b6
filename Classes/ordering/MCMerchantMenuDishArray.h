#pragma once
// The menu dish's list type, for headers that only pass dishes along
// (MCMerchantMenuDish.h holds the record itself).

#include <memory>
#include <vector>

class MCMerchantMenuDish;
using MCMerchantMenuDishArray = std::vector<std::shared_ptr<MCMerchantMenuDish>>;
