#pragma once
// A serving label the store offers for an order's remark ("先上凉菜",
// "打包带走"); its id (reply key "id") is sent as servingId.

#include "Classes/kits/NSObject+KTKeyValues.h"

#include <optional>
#include <string>

class MCRemarkLabelInfo : public KTObject {
public:
    std::optional<std::string> idStr;
    std::optional<std::string> servingInfo;
    std::optional<std::string> createTime;
    NSInteger sort = 0;

    KT_RECORD(MCRemarkLabelInfo, KTObject, idStr, servingInfo, createTime, sort)
};
