#pragma once
// A row of the withdrawal history, 80 high: "提现金额: 15.00" at the top left,
// the time at the top right, "<kind>账号: <number>" below, a hairline at the
// bottom.

#include "Classes/report/MCSettleHistoryInfo.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class MCSettleHistoryCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCSettleHistoryCell";
    static constexpr double kHeight = 80;

    MCSettleHistoryCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<MCSettleHistoryCell> cellWithTableView(UITableView& tableView);

    // Fills the labels from the settlement and lays them out in the width.
    void setSettleInfo(const std::shared_ptr<MCSettleInfo>& info, double width);
    const std::shared_ptr<MCSettleInfo>& settleInfo() const { return info_; }

    UILabel* time() const { return time_.lock().get(); }
    UILabel* amount() const { return amount_.lock().get(); }
    UILabel* account() const { return account_.lock().get(); }

    // "提现金额: " and the settled amount in yuan.
    static std::string amountText(const MCSettleInfo& info);
    // "<thirdAccountType>账号: <thirdAccountNumber>" (a missing part is empty).
    static std::string accountText(const MCSettleInfo& info);

    std::string className() const override { return "MCSettleHistoryCell"; }

private:
    std::weak_ptr<UILabel> time_, amount_, account_;
    std::weak_ptr<UIView> line_;
    std::shared_ptr<MCSettleInfo> info_;
};
