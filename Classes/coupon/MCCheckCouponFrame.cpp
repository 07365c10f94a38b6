/*
 * Storing a coupon in a row also computes the places of the ticket's views, which stay zero
 * rectangles until then, and a separate helper turns a coupon's count text into a bounded number.
 */
#include "Classes/coupon/MCCheckCouponFrame.h"

#include "Platform/UIKit/UIScreen.h"

#include <algorithm>
#include <limits>

std::shared_ptr<MCCheckCouponFrame> MCCheckCouponFrame::frameWithCellWidth(double cellWidth) {
    return std::make_shared<MCCheckCouponFrame>(cellWidth);
}

void MCCheckCouponFrame::setInfo(const std::shared_ptr<MCCouponQueryResultBean>& info) {
    info_ = info;
    setupFrames();
}

void MCCheckCouponFrame::setupFrames() {
    constexpr double kTicketWidth = 280;
    const double x0 = (UIScreen::mainScreen().bounds().size.width - kTicketWidth) / 2;

    bgF_ = CGRectMake(x0, 10, kTicketWidth, 93);
    selectF_ = CGRectMake(x0 - 6, 3, 28, 28);
    contentF_ = CGRectMake(x0 + 10, 32, 83, 29);
    lineF_ = CGRectMake(CGRectGetMaxX(contentF_) + 10, 25, 1, 63);
    // Measured from x0 the separator ends at 104, so the texts start at 124 and are 280 - 124 =
    // 156 wide, reaching the ticket's right edge.
    const double typeX = CGRectGetMaxX(lineF_) + 20;
    typeF_ = CGRectMake(typeX, 28, kTicketWidth - (typeX - x0), 22);
    countF_ = CGRectMake(typeX, CGRectGetMaxY(typeF_) + 4, typeF_.size.width, 16);
    verifyTypeF_ = CGRectMake(CGRectGetMaxX(bgF_) - 47, 18, 43, 14);
    // bgF_ ends at 103, so this line starts at 113, which is also cellHeight_: a row of that
    // height has no room for it.
    plusAndReduceF_ = CGRectMake(x0 + 214, CGRectGetMaxY(bgF_) + 10, 66, 21);
    reduceF_ = CGRectMake(plusAndReduceF_.origin.x - 0.5, plusAndReduceF_.origin.y - 0.5, 20, 20);
    labelF_ = CGRectMake(CGRectGetMaxX(reduceF_), reduceF_.origin.y, 25, 20);
    plusF_ = CGRectMake(CGRectGetMaxX(labelF_), reduceF_.origin.y, 20, 20);
    cellHeight_ = CGRectGetMaxY(bgF_) + 10;
}

std::int32_t MCCouponCountValue(const MCCouponQueryResultBean& coupon) {
    if (!coupon.count) return 0;
    // The clamp comes before the cast so that a huge count cannot wrap: 3000000000 becomes
    // 2147483647.
    const std::int64_t n = kt::leadingInteger(*coupon.count);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}
