/*
 * Models a reply as a list record that carries balance figures and page numbers and shares
 * ownership of its journal entries. Each class names its fields a second time in KT_RECORD, so a
 * field added, renamed or removed has to change in both places.
 */
#pragma once
// The older account journal reply (whole reply); the settings screens read the
// balance from it.

#include "Classes/kits/NSObject+KTKeyValues.h"

// Amounts, time and status are all optional text, so an absent value stays distinct from an empty
// one and callers must parse before calculating.
class MCAccountJournalInfo : public KTObject {
public:
    std::optional<std::string> actualAmount;
    std::optional<std::string> inOrOut;
    std::optional<std::string> accountAmount;
    std::optional<std::string> createTime;
    std::optional<std::string> oppositeAccount;
    std::optional<std::string> oppositeType;
    std::optional<std::string> oppositeAccountTypeName;
    std::optional<std::string> oppositeAccountNumber;
    std::optional<std::string> info;
    std::optional<std::string> originAmount;
    std::optional<std::string> serviceCharge;
    std::optional<std::string> status;

    KT_RECORD(MCAccountJournalInfo, KTObject, actualAmount, inOrOut, accountAmount, createTime, oppositeAccount,
              oppositeType, oppositeAccountTypeName, oppositeAccountNumber, info, originAmount, serviceCharge, status)
};

class MCAccountJournalListInfo : public KTObject {
public:
    std::optional<NSDecimalNumber> withdrawalMoney; // exact, as the server sends it
    std::optional<NSNumber> currentAmount; // fen
    // Unlike the optional fields around them, the two page numbers read 0 on a record that was
    // never filled.
    std::int32_t totalPage = 0;
    std::int32_t page = 0;
    std::optional<std::vector<std::shared_ptr<MCAccountJournalInfo>>> accountJournal;

    KT_RECORD(MCAccountJournalListInfo, KTObject, withdrawalMoney, currentAmount, totalPage, page, accountJournal)
};
