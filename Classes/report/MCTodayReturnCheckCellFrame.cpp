/*
 * Turns one verification record into display texts and label rectangles, stacked from top to
 * bottom. The caller sets contentSize.width before setData, which keeps that width and writes the
 * resulting row height back into contentSize.
 */
#include "Classes/report/MCTodayReturnCheckCellFrame.h"

#include "Classes/kits/MCFigure.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/UIFont.h"

#include <algorithm>
#include <limits>

void MCTodayReturnCheckCellFrame::setData(const std::shared_ptr<MCVerifyCouponRecordInfoSummaryDetail>& data) {
    data_ = data;
    // Stands in for null data, so that case takes the same path and yields empty texts instead of
    // stale ones.
    const MCVerifyCouponRecordInfoSummaryDetail empty;
    const auto& d = data ? *data : empty;
    const double W = contentSize.width;
    const UIFontPtr font = UIFont::systemFontOfSize(kFontSize);

    fCouponLabelText_.clear();
    fVerifyCouponCount_ = 0;
    if (d.couponDesc) {
        bool first = true;
        for (const auto& line : *d.couponDesc) {
            if (!line) continue;
            if (!first) fCouponLabelText_ += ",";
            first = false;
            // Lines "A" with 2 and "B" with 1 give "Ax2,Bx1" and a total of 3. Null lines add
            // neither text nor comma.
            fCouponLabelText_ += line->title.value_or("") + "x" + figureText(line->count);
            fVerifyCouponCount_ = checkedAdd(fVerifyCouponCount_, line->count);
        }
    }
    fTimeLabelText_ = d.fUseTime().value_or("");
    fPhoneLabelText_ = d.phone.value_or("");
    if (d.phoneList && d.phoneList->size() > 1) fPhoneLabelText_ += "等" + std::to_string(d.phoneList->size()) + "位顾客";

    const CGSize time = kt_sizeWithFont(fTimeLabelText_, font);
    // At W 320 a time 100 wide starts at 210 and ends 10 short of the right edge.
    fTimeLabelFrame_ = CGRectMake(W - time.width - 10, 10, time.width, time.height);

    const std::string desk = d.deskNo.value_or("");
    const CGSize deskSize = kt_sizeWithFont(desk, font);
    // With that time the desk is capped at 195, so it ends at 205, 5 before the time.
    fDeskLabelFrame_ = deskSize.width == 0
                           ? CGRectZero
                           : CGRectMake(10, 10, std::min(deskSize.width, W - 20 - time.width - 5), deskSize.height);
    const double y = fDeskLabelFrame_.size.height == 0 ? 10 : CGRectGetMaxY(fDeskLabelFrame_) + 10;

    fPhoneLabelFrame_ = CGRectMake(10, y, W - 20, kt_sizeWithFont(fPhoneLabelText_, font).height);
    NSTextAttributes attributes;
    attributes.font = font;
    // Height is left unbounded so that only the width decides the wrapping.
    const double couponHeight =
        kt_sizeWithMaxSize(fCouponLabelText_, CGSizeMake(W - 20, std::numeric_limits<double>::max()), attributes).height;
    fCouponLabelFrame_ = CGRectMake(10, CGRectGetMaxY(fPhoneLabelFrame_) + 10, W - 20, couponHeight);
    fUnderLineFrame_ = CGRectMake(10, CGRectGetMaxY(fCouponLabelFrame_) + 10, W - 10, 0.5);
    contentSize = CGSizeMake(W, CGRectGetMaxY(fUnderLineFrame_));
}
