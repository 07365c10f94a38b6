#pragma once
// A row of the returned-coupon list: the diner's phone, the time, the coupons
// returned (at most 5 lines) and "消费: ￥<amount>" as stored, placed by the
// row's frame, with a line at the bottom.

#include "Classes/coupon/MCReturnRecordFrame.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class MCReturnRecordCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCReturnRecordCell";

    MCReturnRecordCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    // A cell waiting in the table's pool, else a new default-style one.
    static std::shared_ptr<MCReturnRecordCell> cellWithTabelView(UITableView& tableView);

    const std::shared_ptr<MCReturnRecordFrame>& dataFrame() const { return dataFrame_; }
    void setDataFrame(const std::shared_ptr<MCReturnRecordFrame>& dataFrame);

    UILabel* phone() const { return phone_.lock().get(); }
    UILabel* time() const { return time_.lock().get(); }
    UILabel* cost() const { return cost_.lock().get(); }
    UILabel* content() const { return content_.lock().get(); }
    UIView* line() const { return line_.lock().get(); }

    std::string className() const override { return "MCReturnRecordCell"; }

private:
    std::weak_ptr<UILabel> phone_, time_, cost_, content_;
    std::weak_ptr<UIView> line_;
    std::shared_ptr<MCReturnRecordFrame> dataFrame_;
};
