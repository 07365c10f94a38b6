#pragma once
// One row of the coupon choice: the coupon it stands for (whose `count` is how
// many alike coupons the row merges), the choice kept on it and the places of
// the ticket's views. The ticket is 280 wide, centred on the main screen; the
// plus/minus line lies below `cellHeight` (113) and shows only on a chosen
// row of more than one coupon, which the result screen makes 134 high.

#include "Classes/coupon/MCCouponQueryResultBean.h"
#include "Platform/UIKit/CGGeometry.h"

#include <cstdint>
#include <memory>

class MCCheckCouponFrame {
public:
    MCCheckCouponFrame() = default;
    explicit MCCheckCouponFrame(double cellWidth) : cellWidth_(cellWidth) {}
    static std::shared_ptr<MCCheckCouponFrame> frameWithCellWidth(double cellWidth);
    double cellWidth() const { return cellWidth_; }

    const std::shared_ptr<MCCouponQueryResultBean>& info() const { return info_; }
    // Keeps the coupon and computes every rectangle from the screen width.
    void setInfo(const std::shared_ptr<MCCouponQueryResultBean>& info);

    const CGRect& bgF() const { return bgF_; }
    const CGRect& contentF() const { return contentF_; }
    const CGRect& selectF() const { return selectF_; }
    const CGRect& typeF() const { return typeF_; }
    const CGRect& countF() const { return countF_; }
    const CGRect& lineF() const { return lineF_; }
    const CGRect& plusAndReduceF() const { return plusAndReduceF_; }
    const CGRect& plusF() const { return plusF_; }
    const CGRect& reduceF() const { return reduceF_; }
    const CGRect& labelF() const { return labelF_; }
    const CGRect& verifyTypeF() const { return verifyTypeF_; }
    double cellHeight() const { return cellHeight_; }

    bool isClick = false;            // the row is chosen
    bool isGray = false;             // another row of its one-of list is the choice
    std::int32_t selectCount = 0;    // coupons of the row chosen
    std::int32_t type = 0;           // 0 combinable rows, 1 one-of rows

private:
    void setupFrames();

    double cellWidth_ = 0;
    std::shared_ptr<MCCouponQueryResultBean> info_;
    CGRect bgF_ = CGRectZero, contentF_ = CGRectZero, selectF_ = CGRectZero, typeF_ = CGRectZero,
           countF_ = CGRectZero, lineF_ = CGRectZero, plusAndReduceF_ = CGRectZero, plusF_ = CGRectZero,
           reduceF_ = CGRectZero, labelF_ = CGRectZero, verifyTypeF_ = CGRectZero;
    double cellHeight_ = 0;
};

// The whole-number value of a coupon's `count` ("3" gives 3; none, or a text
// that is no number, gives 0), kept within 32 bits.
std::int32_t MCCouponCountValue(const MCCouponQueryResultBean& coupon);
