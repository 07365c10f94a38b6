#pragma once
// One day of the account journal laid out for the table: the day header's
// four texts and frames (the day at the left; "收入:…", "支出:-…" and
// "结算:…" packed flush right, 5 points apart, 10 from the edge; each
// sized to its text, 20 high, at y 10) and one row frame per entry.

#include "Classes/report/MCAccountBalanceCellFrame.h"
#include "Classes/report/MCAccountJournalResult.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class MCAccountBalanceSectionFrame {
public:
    static constexpr double kHeaderHeight = 40;
    static constexpr double kFooterHeight = 0.1;

    static std::shared_ptr<MCAccountBalanceSectionFrame> frameWithDay(const std::shared_ptr<MCAccountJournalDay>& day,
                                                                      double width);

    const std::shared_ptr<MCAccountJournalDay>& day() const { return day_; }
    // The header texts in the order day, income, payments out, settlement.
    const std::array<std::string, 4>& headerTexts() const { return headerTexts_; }
    const std::array<CGRect, 4>& headerFrames() const { return headerFrames_; }
    const std::vector<std::shared_ptr<MCAccountBalanceCellFrame>>& rows() const { return rows_; }

    static UIFontPtr headerFont();
    static UIColorPtr headerTextColor();
    static UIColorPtr headerBackgroundColor();

private:
    std::shared_ptr<MCAccountJournalDay> day_;
    std::array<std::string, 4> headerTexts_;
    std::array<CGRect, 4> headerFrames_{};
    std::vector<std::shared_ptr<MCAccountBalanceCellFrame>> rows_;
};
