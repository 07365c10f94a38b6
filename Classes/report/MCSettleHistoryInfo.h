/*
 * Models one page of the withdrawal history: page counters and a list of shared settlement
 * records, whose text fields stay unset until filled.
 */
#pragma once
// The settlement history, from the reply's "settleHistory".

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCSettleInfo : public KTObject {
public:
    std::optional<std::string> settlementId;
    std::optional<std::string> status;
    std::optional<std::string> settleAmount;
    std::optional<std::string> applyAmount;
    std::optional<std::string> checkTime;
    std::optional<std::string> createTime;
    std::optional<std::string> thirdAccountType;
    std::optional<std::string> thirdAccountNumber;
    std::optional<std::string> thirdAccountId;

    KT_RECORD(MCSettleInfo, KTObject, settlementId, status, settleAmount, applyAmount, checkTime, createTime,
              thirdAccountType, thirdAccountNumber, thirdAccountId)
};

class MCSettleHistoryInfo : public KTObject {
public:
    // Both counters start at 0, so a reply that sets neither satisfies page >= totalPage and
    // counts as the last page.
    std::int32_t totalPage = 0;
    std::int32_t page = 0;
    // May be unset, empty or hold null entries.
    std::optional<std::vector<std::shared_ptr<MCSettleInfo>>> settleList;

    KT_RECORD(MCSettleHistoryInfo, KTObject, totalPage, page, settleList)
};
