#include "Classes/coupon/MCCheckRecordFrame.h"

#include "Classes/coupon/MCCouponRecordLayout.h"
#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/UIScreen.h"

std::shared_ptr<MCCheckRecordFrame> MCCheckRecordFrame::frameWithCellWidth(double cellWidth) {
    auto frame = std::make_shared<MCCheckRecordFrame>();
    frame->cellWidth_ = cellWidth;
    return frame;
}

void MCCheckRecordFrame::setInfo(const std::shared_ptr<MCVertifyCouponInfo>& info) {
    info_ = info;
    setupFrames();
}

void MCCheckRecordFrame::setupFrames() {
    const double W = UIScreen::mainScreen().bounds().size.width;
    const auto font = MCCouponRecordLayout::textFont();
    deskF_ = CGRectMake(10, 15, 100, 15);
    time_ = MCCouponRecordLayout::timeText(info_ ? info_->useTime.value_or("") : "",
                                           MCDateUtil::sharedInstance()->currentDateWithLineFormat());
    const double tw = kt_sizeWithFont(time_, font).width;
    timeF_ = CGRectMake(W - tw - 10, 15, tw, 15);
    phoneF_ = info_ && info_->deskNo ? CGRectMake(10, CGRectGetMaxY(deskF_) + 10, 200, 15) : CGRectZero;

    content_.clear();
    if (info_ && info_->couponDesc)
        for (const auto& rule : *info_->couponDesc)
            if (rule) content_ += rule->title.value_or("(null)") + " x" + rule->count.value_or("(null)") + "  ";
    const double available = W - tw - 20;
    const double height = MCCouponRecordLayout::contentHeight(kt_sizeWithFont(content_, font).width, available);
    const bool desk = info_ && info_->deskNo && !info_->deskNo->empty();
    const double y = desk ? CGRectGetMaxY(phoneF_) + 10 : CGRectGetMaxY(deskF_) + 10;
    contentF_ = CGRectMake(10, y, available, height);
    lineF_ = CGRectMake(0, CGRectGetMaxY(contentF_) + 10, W, 1);
    cellHeight_ = CGRectGetMaxY(lineF_);
}
