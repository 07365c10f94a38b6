#pragma once
// One row of today's returned coupons handed out: the diner's phone and the
// time on the first line, the coupons and the consumption that earned them on
// the second.

#include "Classes/coupon/MCSendCouponRecordInfoSumaryDetail.h"
#include "Classes/report/MCTodaySummaryCell.h"

#include <memory>

class MCTodayReturnSendCell : public MCTodaySummaryCell {
public:
    static constexpr const char* kReuseIdentifier = "MCTodayReturnSendCell";
    static constexpr double kRowHeight = 70;

    MCTodayReturnSendCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    std::weak_ptr<UILabel> phoneLabel, timeLabel, couponLabel, amountLabel;
    const std::shared_ptr<MCSendCouponRecordInfoSumaryDetail>& data() const { return data_; }
    void setData(const std::shared_ptr<MCSendCouponRecordInfoSumaryDetail>& data);

    void layoutSubviews() override;
    std::string className() const override { return "MCTodayReturnSendCell"; }

private:
    std::shared_ptr<MCSendCouponRecordInfoSumaryDetail> data_;
};
