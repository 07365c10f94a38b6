/*
 * Keeps the displayed fee in step with the amount in fen, whether it arrives through the setter or
 * from a dictionary.
 */
#include "Classes/report/MCSummaryDetailOrderRecordInfo.h"

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/KTRecordDefinition.h"

std::string MCSummaryDetailOrderRecordInfo::consumeAmountText(const std::optional<NSNumber>& fen) {
    // Shifting the decimal point avoids the rounding of a binary division by 100.
    const NSDecimalNumber yuan = fen ? fen->decimalValue().multiplyingByPowerOf10(-2) : NSDecimalNumber::zero();
    return "+" + kq_toDecimalString(NSNumber(yuan));
}

void MCSummaryDetailOrderRecordInfo::setConsumeAmountByFen(const std::optional<NSNumber>& fen) {
    consumeAmountByFen_ = fen;
    fConsumeAmount_ = consumeAmountText(fen);
}

// Without the key, fConsumeAmount_ keeps its earlier value, which is unset in a new record.
void MCSummaryDetailOrderRecordInfo::kt_didSetValues(const Json& dictionary) {
    // The key counts as set even when it holds null or no number: the fee is 0.
    if (dictionary.contains("consumeAmountByFen")) fConsumeAmount_ = consumeAmountText(consumeAmountByFen_);
}

KT_RECORD_DEFINE(MCSummaryDetailOrderRecordInfo)
