/*
 * Works out where the parts of a record row go from the measured width of their texts. The order
 * of calls matters: placeContent() needs content_ and the time's width from placeTime(), and
 * placeLine() sets the row's height from the part above it.
 */
#include "Classes/coupon/MCCouponRecordFrame.h"

#include "Classes/coupon/MCCouponRecordLayout.h"
#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/UIScreen.h"

double MCCouponRecordFrame::screenWidth() { return UIScreen::mainScreen().bounds().size.width; }

void MCCouponRecordFrame::placeTime(const std::string& recordTime) {
    time_ = MCCouponRecordLayout::timeText(recordTime, MCDateUtil::sharedInstance()->currentDateWithLineFormat());
    const double tw = kt_sizeWithFont(time_, MCCouponRecordLayout::textFont()).width;
    timeF_ = CGRectMake(screenWidth() - tw - 10, 15, tw, 15);
}

void MCCouponRecordFrame::placeContent(double y) {
    // The 20 is a 10 pt margin at either side: on a 320 wide screen a time 30 wide leaves 270,
    // from x 10 to 280, where the time begins.
    const double available = screenWidth() - timeF_.size.width - 20;
    const double height = MCCouponRecordLayout::contentHeight(
        kt_sizeWithFont(content_, MCCouponRecordLayout::textFont()).width, available);
    contentF_ = CGRectMake(10, y, available, height);
}

void MCCouponRecordFrame::placeLine(const CGRect& above) {
    lineF_ = CGRectMake(0, CGRectGetMaxY(above) + 10, screenWidth(), 1);
    cellHeight_ = CGRectGetMaxY(lineF_);
}
