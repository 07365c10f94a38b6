#pragma once
// The layout of one verification row of today's summary (returned coupons
// and the store's coupons verified): the desk at the top left (none without
// a desk number: the phone line moves up to y 10), the time at the top right,
// the phone (with "等N位顾客" when several diners' phones were given), the
// coupons used ("titlexcount" joined by ",", wrapped) and an underline. Texts
// are measured in the 15-point system font within the content width.

#include "Classes/kits/KQBaseCellFrame.h"
#include "Classes/report/MCVerifyCouponRecordInfoSummaryDetail.h"

#include <memory>
#include <string>

class MCTodayReturnCheckCellFrame : public KQBaseCellFrame {
public:
    const std::shared_ptr<MCVerifyCouponRecordInfoSummaryDetail>& data() const { return data_; }
    void setData(const std::shared_ptr<MCVerifyCouponRecordInfoSummaryDetail>& data);

    const CGRect& fDeskLabelFrame() const { return fDeskLabelFrame_; }
    const CGRect& fTimeLabelFrame() const { return fTimeLabelFrame_; }
    const CGRect& fPhoneLabelFrame() const { return fPhoneLabelFrame_; }
    const CGRect& fCouponLabelFrame() const { return fCouponLabelFrame_; }
    const CGRect& fUnderLineFrame() const { return fUnderLineFrame_; }
    const std::string& fTimeLabelText() const { return fTimeLabelText_; }
    const std::string& fCouponLabelText() const { return fCouponLabelText_; }
    const std::string& fPhoneLabelText() const { return fPhoneLabelText_; }
    // nullopt when a line's count or the sum is past what a figure holds.
    std::optional<NSInteger> fVerifyCouponCount() const { return fVerifyCouponCount_; }

    static constexpr double kFontSize = 15;

private:
    std::shared_ptr<MCVerifyCouponRecordInfoSummaryDetail> data_;
    CGRect fDeskLabelFrame_{}, fTimeLabelFrame_{}, fPhoneLabelFrame_{}, fCouponLabelFrame_{}, fUnderLineFrame_{};
    std::string fTimeLabelText_, fCouponLabelText_, fPhoneLabelText_;
    std::optional<NSInteger> fVerifyCouponCount_ = 0;
};
