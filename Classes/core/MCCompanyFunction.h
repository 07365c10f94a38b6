#pragma once
// A function of a store ("order", "electronicMenu", "pay"), with its
// sub-functions ("smallTicket" under "order": kitchen tickets are printed).

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCCompanyFunction : public KTObject {
public:
    std::optional<std::string> funName;
    std::optional<std::string> funType;
    NSInteger level = 0;
    std::optional<std::vector<std::shared_ptr<MCCompanyFunction>>> subFunction;

    static constexpr bool kt_archivable = true;
    KT_RECORD(MCCompanyFunction, KTObject, funName, funType, level, subFunction)
};
