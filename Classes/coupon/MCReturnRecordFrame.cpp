/*
 * Turns a returned-coupon record into the rectangles and text of its row, and into the whole
 * numbers that the day totals add up. The layout and the coupon count both go through
 * MCReturnRecordCouponLines, so they leave out the same entries.
 */
#include "Classes/coupon/MCReturnRecordFrame.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/Foundation/Json.h"

#include <cmath>
#include <limits>

namespace {

std::string textOf(const Json& line, const char* key) {
    if (!line.contains(key)) return "";
    return kt::textFromJson(line[key]).value_or("");
}

// Reads a count that may come as text or as a number; null, booleans, lists and objects give 0.
NSInteger wholeNumber(const Json& value) {
    if (value.is_string()) return kt::leadingInteger(value.get_ref<const std::string&>());
    if (value.is_number_integer()) {
        // Capped at the largest NSInteger, so that a huge unsigned value does not turn negative in
        // the cast.
        if (value.is_number_unsigned())
            return static_cast<NSInteger>(std::min<std::uint64_t>(value.get<std::uint64_t>(),
                                                                   std::numeric_limits<NSInteger>::max()));
        return value.get<NSInteger>();
    }
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // Casting a double outside the integer range is undefined. The negated test also catches
        // NaN, which fails both comparisons; 2.9 passes and gives 2.
        if (!(d > -9.2e18 && d < 9.2e18)) return 0;
        return static_cast<NSInteger>(d);
    }
    return 0;
}


} // namespace

Json MCReturnRecordCouponLines(const MCSendCouponInfo& info) {
    Json list;
    if (info.coupons.is_string()) list = JSONValue(info.coupons.get<std::string>()).value_or(Json());
    else list = info.coupons;
    Json lines = Json::array();
    if (!list.is_array()) return lines;
    for (const auto& line : list)
        if (line.is_object()) lines.push_back(line);
    return lines;
}

NSInteger MCReturnRecordCouponCount(const MCSendCouponInfo& info) {
    NSInteger count = 0;
    for (const auto& line : MCReturnRecordCouponLines(info))
        if (line.contains("count")) count = saturatingAdd(count, wholeNumber(line["count"]));
    return count;
}

NSInteger MCReturnRecordConsumeCount(const MCSendCouponInfo& info) {
    return info.consumeCount ? kt::leadingInteger(*info.consumeCount) : 0;
}

void MCReturnRecordFrame::setInfo(const std::shared_ptr<MCSendCouponInfo>& info) {
    info_ = info;
    setupFrames();
}

// The order matters: costF_ hangs 10 under contentF_ and the line is placed from costF_. Content
// ending at 70 puts the amount at 80 to 95.
void MCReturnRecordFrame::setupFrames() {
    phoneF_ = CGRectMake(10, 15, 100, 15);
    placeTime(info_ ? info_->creatTime.value_or("") : "");

    content_.clear();
    if (info_) {
        for (const auto& line : MCReturnRecordCouponLines(*info_))
            content_ += textOf(line, "couponContent") + "元代金券 x" + textOf(line, "count") + "  ";
    }
    placeContent(40);
    costF_ = CGRectMake(10, CGRectGetMaxY(contentF_) + 10, 200, 15);
    placeLine(costF_);
}
