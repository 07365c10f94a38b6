#pragma once
// One store of the boss, as the SMS-code verification lists it.

#include "Classes/core/MCCompanyFunction.h"

class MCBossCompany : public KTObject {
public:
    std::optional<std::string> entId;
    std::optional<std::string> helpdeskUrl; // that store's server base URL
    std::optional<std::string> shortName;
    bool isBefore = false;
    std::optional<std::vector<std::shared_ptr<MCCompanyFunction>>> functions;

    static constexpr bool kt_archivable = true;
    KT_RECORD(MCBossCompany, KTObject, entId, helpdeskUrl, shortName, isBefore, functions)
};
