#pragma once
// A journal row of the account balance: description, amount, fee and payout
// state (withdrawals only), time and balance after the entry, placed by the
// row's frame. A reused cell takes every text, colour, frame and hidden
// state from its new frame, so nothing of an earlier row stays behind.

#include "Classes/report/MCAccountBalanceCellFrame.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class MCAccountBalanceCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCAccountBalanceCell";

    MCAccountBalanceCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    // A reused cell of the table, else a new one.
    static std::shared_ptr<MCAccountBalanceCell> cellWithTableView(UITableView& tableView);

    const std::shared_ptr<MCAccountBalanceCellFrame>& dataFrame() const { return dataFrame_; }
    void setDataFrame(const std::shared_ptr<MCAccountBalanceCellFrame>& dataFrame);

    UILabel* phoneOrPay() const { return phoneOrPay_.lock().get(); }
    UILabel* money() const { return money_.lock().get(); }
    UILabel* time() const { return time_.lock().get(); }
    UILabel* brokerage() const { return brokerage_.lock().get(); }
    UILabel* refundStatus() const { return refundStatus_.lock().get(); }
    UILabel* accountAmount() const { return accountAmount_.lock().get(); }
    UIView* line() const { return line_.lock().get(); }
    double timeConstant() const { return timeConstant_; }
    double accountAmountConstant() const { return accountAmountConstant_; }

    std::string className() const override { return "MCAccountBalanceCell"; }

private:
    std::weak_ptr<UILabel> phoneOrPay_, money_, time_, brokerage_, refundStatus_, accountAmount_;
    std::weak_ptr<UIView> line_;
    double timeConstant_ = 10, accountAmountConstant_ = 10;
    std::shared_ptr<MCAccountBalanceCellFrame> dataFrame_;
};
