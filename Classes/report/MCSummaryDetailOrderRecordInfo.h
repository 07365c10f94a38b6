#pragma once
// One order of today (summary detail list 5). Setting consumeAmountByFen
// derives fConsumeAmount: "+" and the fee in yuan with exactly two decimals,
// computed exactly (1234 -> "+12.34", 5 -> "+0.05", nil -> "+0.00").

#include "Classes/kits/NSObject+KTKeyValues.h"

class MCSummaryDetailOrderRecordInfo : public KTObject {
public:
    std::optional<std::string> phone;
    std::optional<std::string> orderTime; // "yyyy-MM-dd HH:mm:ss"
    std::optional<std::string> deskNo;

    const std::optional<NSNumber>& consumeAmountByFen() const { return consumeAmountByFen_; }
    void setConsumeAmountByFen(const std::optional<NSNumber>& fen);
    const std::optional<std::string>& fConsumeAmount() const { return fConsumeAmount_; }

    // "+" and fen in yuan with two decimals; nil counts as 0.
    static std::string consumeAmountText(const std::optional<NSNumber>& fen);

    void kt_didSetValues(const Json& dictionary) override;

private:
    std::optional<NSNumber> consumeAmountByFen_;
    std::optional<std::string> fConsumeAmount_;

public:
    KT_RECORD(MCSummaryDetailOrderRecordInfo, KTObject, phone, orderTime, deskNo, consumeAmountByFen_)
};
