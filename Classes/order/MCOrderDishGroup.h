#pragma once
// A dish section of the order detail ("已选菜品", each "加菜" batch, "退菜"):
// its rows are MCOrderDishCellFrame; the first draws the header's top line,
// the last carries the totals footer.

#include "Classes/kits/KQTableGroupData.h"
#include "Classes/order/MCOrderDishFooterFrame.h"

#include <memory>
#include <string>

class MCOrderDishGroup : public KQTableGroupData {
public:
    bool isFirst = false;
    bool isLast = false;
    std::string subTitle; // right of the header ("厨房单未打印" or empty)
    std::shared_ptr<MCOrderDishFooterFrame> footerFrame;
};
