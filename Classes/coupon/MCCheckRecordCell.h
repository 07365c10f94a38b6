#pragma once
// A row of the verification records: the desk and the phone ("<phone>等N位顾客"
// for several diners) or, without a desk, the phone alone in the desk's
// place; the time, the coupon lines (at most 5 lines) and a bottom line,
// placed by the row's frame.

#include "Classes/coupon/MCCheckRecordFrame.h"
#include "Classes/coupon/MCCouponRecordCell.h"

#include <memory>

class MCCheckRecordCell : public MCCouponRecordCell {
public:
    static constexpr const char* kReuseIdentifier = "MCCheckRecordCell";

    MCCheckRecordCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<MCCheckRecordCell> cellWithTabelView(UITableView& tableView);

    const std::shared_ptr<MCCheckRecordFrame>& dataFrame() const { return dataFrame_; }
    void setDataFrame(const std::shared_ptr<MCCheckRecordFrame>& dataFrame);

    UILabel* desk() const { return desk_.lock().get(); }

    std::string className() const override { return "MCCheckRecordCell"; }

private:
    std::weak_ptr<UILabel> desk_;
    std::shared_ptr<MCCheckRecordFrame> dataFrame_;
};
