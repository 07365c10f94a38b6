#pragma once
// A row of the returned-coupon list: the diner's phone, the time, the coupons
// returned (at most 5 lines) and "消费: ￥<amount>" as stored, placed by the
// row's frame, with a line at the bottom.

#include "Classes/coupon/MCReturnRecordFrame.h"
#include "Classes/coupon/MCCouponRecordCell.h"

#include <memory>

class MCReturnRecordCell : public MCCouponRecordCell {
public:
    static constexpr const char* kReuseIdentifier = "MCReturnRecordCell";

    MCReturnRecordCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    // A cell waiting in the table's pool, else a new default-style one.
    static std::shared_ptr<MCReturnRecordCell> cellWithTabelView(UITableView& tableView);

    const std::shared_ptr<MCReturnRecordFrame>& dataFrame() const { return dataFrame_; }
    void setDataFrame(const std::shared_ptr<MCReturnRecordFrame>& dataFrame);

    UILabel* cost() const { return cost_.lock().get(); }

    std::string className() const override { return "MCReturnRecordCell"; }

private:
    std::weak_ptr<UILabel> cost_;
    std::shared_ptr<MCReturnRecordFrame> dataFrame_;
};
