/*
 * Turns a record into fixed rectangles and one coupon text, top to bottom, since each position
 * builds on the one above.
 */
#include "Classes/coupon/MCCheckRecordFrame.h"

void MCCheckRecordFrame::setInfo(const std::shared_ptr<MCVertifyCouponInfo>& info) {
    info_ = info;
    setupFrames();
}

void MCCheckRecordFrame::setupFrames() {
    deskF_ = CGRectMake(10, 15, 100, 15);
    placeTime(info_ ? info_->useTime.value_or("") : "");
    phoneF_ = info_ && info_->deskNo ? CGRectMake(10, CGRectGetMaxY(deskF_) + 10, 200, 15) : CGRectZero;

    content_.clear();
    if (info_ && info_->couponDesc)
        for (const auto& rule : *info_->couponDesc)
            if (rule) content_ += rule->title.value_or("(null)") + " x" + rule->count.value_or("(null)") + "  ";
    const bool desk = info_ && info_->deskNo && !info_->deskNo->empty();
    placeContent(desk ? CGRectGetMaxY(phoneF_) + 10 : CGRectGetMaxY(deskF_) + 10);
    placeLine(contentF_);
}
