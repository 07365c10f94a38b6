/*
 * Nests three records: a result holds days, and a day holds its entries, both as optional vectors
 * of shared pointers. Amounts, codes and page numbers stay text at every level, so parsing is left
 * to the reader of the record. The day record also maps two of its field names to different reply
 * keys.
 */
#pragma once
// One page of the account journal (whole reply).

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCAccountJournal : public KTObject {
public:
    std::optional<std::string> accountJouralDesc;
    std::optional<std::string> accountJouralAmount;
    std::optional<std::string> accountAmount;
    std::optional<std::string> createTime;
    std::optional<std::string> inOrOut;
    std::optional<std::string> oppositetype;
    std::optional<std::string> serviceCharge;
    std::optional<std::string> status;

    KT_RECORD(MCAccountJournal, KTObject, accountJouralDesc, accountJouralAmount, accountAmount, createTime, inOrOut,
              oppositetype, serviceCharge, status)
};

class MCAccountJournalDay : public KTObject {
public:
    std::optional<std::string> yearMonthDay;
    std::optional<std::string> inStr;  // key "in"
    std::optional<std::string> outStr; // key "out"
    std::optional<std::string> settlement;
    std::optional<std::vector<std::shared_ptr<MCAccountJournal>>> accountJournal;

    // Gives the reply key for a property name, with nullopt where no other key is set. Renaming
    // inStr or outStr means changing the literal compared here too; the compiler would not notice
    // a mismatch.
    static std::optional<std::string> kt_targetKeyPathFromPropertyName(const std::string& name) {
        if (name == "inStr") return std::string("in");
        if (name == "outStr") return std::string("out");
        return std::nullopt;
    }
    KT_RECORD(MCAccountJournalDay, KTObject, yearMonthDay, inStr, outStr, settlement, accountJournal)
};

class MCAccountJournalResult : public KTObject {
public:
    std::optional<std::string> returnCode;
    std::optional<std::string> returnMsg;
    std::optional<std::string> currentAccountAmount;
    // As text, "10" sorts before "9", so parse both page numbers before comparing them.
    std::optional<std::string> totalPage;
    std::optional<std::string> page;
    std::optional<std::vector<std::shared_ptr<MCAccountJournalDay>>> accountJournalDay;

    KT_RECORD(MCAccountJournalResult, KTObject, returnCode, returnMsg, currentAccountAmount, totalPage, page,
              accountJournalDay)
};
