#pragma once
// The layout of one journal row of the account balance, computed once when
// the frame gets its entry: the description at the top left and the amount
// at the top right; for a withdrawal ("oppositetype" "1") the fee
// ("手续费0.50") and the payout state on a second line; the time at the
// bottom left and the balance after the entry ("余额12.30") at the bottom
// right, placed `timeConstant` / `accountAmountConstant` below the
// description (35 for a withdrawal, 10 otherwise); a hairline at the bottom.
// A withdrawal row is 100 high, any other 80.

#include "Classes/kits/KQBaseCellFrame.h"
#include "Classes/report/MCAccountJournalResult.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

#include <memory>
#include <string>

class MCAccountBalanceCellFrame : public KQBaseCellFrame {
public:
    static constexpr double kWithdrawalHeight = 100;
    static constexpr double kEntryHeight = 80;

    static std::shared_ptr<MCAccountBalanceCellFrame> frameWithJournal(const std::shared_ptr<MCAccountJournal>& journal,
                                                                       double width);

    const std::shared_ptr<MCAccountJournal>& journal() const { return journal_; }
    // Keeps the entry and computes the texts and the layout.
    void setJournal(const std::shared_ptr<MCAccountJournal>& journal);

    bool isWithdrawal() const { return withdrawal_; }
    const std::string& descText() const { return descText_; }
    const std::string& moneyText() const { return moneyText_; }
    const UIColorPtr& moneyColor() const { return moneyColor_; }
    const std::string& timeText() const { return timeText_; }
    const std::string& brokerageText() const { return brokerageText_; }
    const std::string& refundStatusText() const { return refundStatusText_; }
    const std::string& accountAmountText() const { return accountAmountText_; }
    double timeConstant() const { return timeConstant_; }
    double accountAmountConstant() const { return accountAmountConstant_; }

    const CGRect& descF() const { return descF_; }
    const CGRect& moneyF() const { return moneyF_; }
    const CGRect& brokerageF() const { return brokerageF_; }
    const CGRect& refundStatusF() const { return refundStatusF_; }
    const CGRect& timeF() const { return timeF_; }
    const CGRect& accountAmountF() const { return accountAmountF_; }
    const CGRect& lineF() const { return lineF_; }
    double cellHeight() const { return height(); }

    // The payout state of a withdrawal: "0" or empty "正在打款", "1" "已成功",
    // "2" "不成功，已退款至账户余额"; any other state (or none) the empty text.
    static std::string refundStatusTextFor(const std::optional<std::string>& status);

    static UIFontPtr descFont();
    static UIFontPtr moneyFont();
    static UIFontPtr detailFont();
    static UIColorPtr incomeColor();
    static UIColorPtr descColor();
    static UIColorPtr detailColor();
    static UIColorPtr lineColor();

private:
    void setupFrames();

    std::shared_ptr<MCAccountJournal> journal_;
    bool withdrawal_ = false;
    std::string descText_, moneyText_, timeText_, brokerageText_, refundStatusText_, accountAmountText_;
    UIColorPtr moneyColor_;
    double timeConstant_ = 10, accountAmountConstant_ = 10;
    CGRect descF_ = CGRectZero, moneyF_ = CGRectZero, brokerageF_ = CGRectZero, refundStatusF_ = CGRectZero,
           timeF_ = CGRectZero, accountAmountF_ = CGRectZero, lineF_ = CGRectZero;
};
