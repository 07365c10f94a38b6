/*
 * Moves a record offset that is stored as decimal text: a step parses the text, shifts it by
 * kPageStep and writes it back. Absent text counts as 0.
 */
#include "Classes/coupon/GetVertifyCouponRecordParam.h"

#include <algorithm>
#include <limits>
#include "Classes/kits/KTRecordDefinition.h"

namespace {
// The text's leading whole number, 0 when it has none.
NSInteger integerValue(const std::optional<std::string>& text) { return text ? kt::leadingInteger(*text) : 0; }
} // namespace

void GetVertifyCouponRecordParam::resetPageIndex() { startIndex = "0"; }

void GetVertifyCouponRecordParam::nextPage() {
    const NSInteger index = integerValue(startIndex);
    // Adding past the largest NSInteger would overflow, so the offset then stays unchanged.
    if (index > std::numeric_limits<NSInteger>::max() - kPageStep) return;
    startIndex = std::to_string(index + kPageStep);
}

void GetVertifyCouponRecordParam::previousPage() {
    const NSInteger index = integerValue(startIndex);
    // A partial step stops at the start: "15" gives max(0, 15 - 20), so "0".
    if (index >= 1) startIndex = std::to_string(std::max<NSInteger>(0, index - kPageStep));
}

KT_RECORD_DEFINE(GetVertifyCouponRecordParam)
