#pragma once
// One row of today's store coupons handed out: the coupon with its count and
// the time on the first line, the phone ("等N个用户" for a coupon handed to
// several users) on the second.

#include "Classes/coupon/MCSendCouponRecordInfoSumaryDetail.h"
#include "Classes/report/MCTodaySummaryCell.h"

#include <memory>

class MCTodayCouponSendCell : public MCTodaySummaryCell {
public:
    static constexpr const char* kReuseIdentifier = "MCTodayCouponSendCell";
    static constexpr double kRowHeight = 64;

    MCTodayCouponSendCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    std::weak_ptr<UILabel> couponLabel, timeLabel, phoneLabel;
    const std::shared_ptr<MCSendCouponRecordInfoSumaryDetail>& data() const { return data_; }
    void setData(const std::shared_ptr<MCSendCouponRecordInfoSumaryDetail>& data);

    void layoutSubviews() override;
    std::string className() const override { return "MCTodayCouponSendCell"; }

private:
    std::shared_ptr<MCSendCouponRecordInfoSumaryDetail> data_;
};
