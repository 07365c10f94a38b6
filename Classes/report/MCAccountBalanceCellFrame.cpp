/*
 * Turns one journal entry into finished texts, colours and rectangles, so that a cell only has to
 * copy them. frameWithJournal fixes the width first; setJournal then derives the texts and, as its
 * last step, calls setupFrames, which measures those texts and places them. The withdrawal flag
 * steers both halves: it decides which texts exist, how far down the bottom line sits and how high
 * the row is.
 */
#include "Classes/report/MCAccountBalanceCellFrame.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/report/NSString+MCAmount.h"

#include <algorithm>

namespace {

constexpr double kMargin = 10;
constexpr double kLineHeight = 20;
// The first line covers y 10 to 30, so the second one starts 5 below it.
constexpr double kSecondLineY = 35;


} // namespace

std::shared_ptr<MCAccountBalanceCellFrame> MCAccountBalanceCellFrame::frameWithJournal(
    const std::shared_ptr<MCAccountJournal>& journal, double width) {
    // The width has to be in place before setJournal, which lays the row out at once from
    // contentSize.width.
    auto frame = cellFrameWithWillDisplayContentWidth<MCAccountBalanceCellFrame>(width);
    frame->setJournal(journal);
    return frame;
}

// setupFrames measures with moneyFont and detailFont, so a label drawn in a larger font could
// outgrow its frame.
UIFontPtr MCAccountBalanceCellFrame::descFont() { return UIFont::systemFontOfSize(15); }
UIFontPtr MCAccountBalanceCellFrame::moneyFont() { return UIFont::systemFontOfSize(17); }
UIFontPtr MCAccountBalanceCellFrame::detailFont() { return UIFont::systemFontOfSize(13); }
UIColorPtr MCAccountBalanceCellFrame::incomeColor() { return rgb(50, 177, 110); }
UIColorPtr MCAccountBalanceCellFrame::descColor() { return rgb(51, 51, 51); }
UIColorPtr MCAccountBalanceCellFrame::detailColor() { return rgb(150, 150, 150); }
UIColorPtr MCAccountBalanceCellFrame::lineColor() { return rgb(230, 230, 230); }

std::string MCAccountBalanceCellFrame::refundStatusTextFor(const std::optional<std::string>& status) {
    if (!status) return {};
    const std::string& s = *status;
    if (s.empty() || s == "0") return "正在打款";
    if (s == "1") return "已成功";
    if (s == "2") return "不成功，已退款至账户余额";
    return {};
}

void MCAccountBalanceCellFrame::setJournal(const std::shared_ptr<MCAccountJournal>& journal) {
    journal_ = journal;
    // Without an entry an empty record stands in: the row becomes an ordinary one, not a
    // withdrawal, with an empty description and time.
    const MCAccountJournal empty{};
    const MCAccountJournal& j = journal ? *journal : empty;
    withdrawal_ = j.oppositetype == "1";
    descText_ = j.accountJouralDesc.value_or("");
    timeText_ = j.createTime.value_or("");
    accountAmountText_ = "余额" + mc_yuanTextFromFenText(j.accountAmount);
    const std::string amount = mc_yuanTextFromFenText(j.accountJouralAmount);
    if (withdrawal_) {
        moneyText_ = amount;
        moneyColor_ = UIColor::redColor();
        brokerageText_ = "手续费" + mc_yuanTextFromFenText(j.serviceCharge);
        refundStatusText_ = refundStatusTextFor(j.status);
        timeConstant_ = accountAmountConstant_ = 35;
    } else {
        // The sign is added for income only: "12.30" becomes "+12.30" in green, while any other
        // direction, a missing one included, keeps the text as formatted and turns red.
        const bool income = j.inOrOut == "0";
        moneyText_ = income ? "+" + amount : amount;
        moneyColor_ = income ? incomeColor() : UIColor::redColor();
        // A frame can be given another entry, so the texts of an earlier withdrawal are dropped
        // here.
        brokerageText_.clear();
        refundStatusText_.clear();
        timeConstant_ = accountAmountConstant_ = 10;
    }
    // Comes last because the frames depend on the texts, the withdrawal flag and the two constants
    // set above.
    setupFrames();
}

void MCAccountBalanceCellFrame::setupFrames() {
    const double W = contentSize.width;
    const double moneyWidth = kt_sizeWithFont(moneyText_, moneyFont()).width;
    moneyF_ = CGRectMake(W - kMargin - moneyWidth, kMargin, moneyWidth, kLineHeight);
    // The description gets what the amount leaves, less a gap of 10: at width 320 an amount 60
    // wide starts at 250, and the description runs from 10 to 240. An amount wider than 290 would
    // make the width negative, hence the floor of 0.
    descF_ = CGRectMake(kMargin, kMargin, std::max(0.0, moneyF_.origin.x - 2 * kMargin), kLineHeight);
    if (withdrawal_) {
        const double feeWidth = kt_sizeWithFont(brokerageText_, detailFont()).width;
        brokerageF_ = CGRectMake(kMargin, kSecondLineY, feeWidth, kLineHeight);
        const double statusWidth = kt_sizeWithFont(refundStatusText_, detailFont()).width;
        refundStatusF_ = CGRectMake(W - kMargin - statusWidth, kSecondLineY, statusWidth, kLineHeight);
    } else {
        brokerageF_ = refundStatusF_ = CGRectZero;
    }
    const double timeWidth = kt_sizeWithFont(timeText_, detailFont()).width;
    // The description ends at y 30, so the time starts at 65 in a withdrawal, 10 below the second
    // line's end at 55, and at 40 in any other row.
    timeF_ = CGRectMake(kMargin, CGRectGetMaxY(descF_) + timeConstant_, timeWidth, kLineHeight);
    const double balanceWidth = kt_sizeWithFont(accountAmountText_, detailFont()).width;
    accountAmountF_ = CGRectMake(W - kMargin - balanceWidth, CGRectGetMaxY(descF_) + accountAmountConstant_,
                                 balanceWidth, kLineHeight);
    // The height is set before the hairline, which is placed from it: y 99.5 in a withdrawal, 79.5
    // otherwise.
    contentSize.height = withdrawal_ ? kWithdrawalHeight : kEntryHeight;
    lineF_ = CGRectMake(0, contentSize.height - 0.5, W, 0.5);
}
