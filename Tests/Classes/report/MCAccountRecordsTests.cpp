// The account records: the page counter, fen texts shown as yuan (exactly,
// past the 2^24 fen a single-precision float keeps), the journal rows' texts,
// colours and layout, the day headers, and the reply mapping.

#include "Classes/report/MCAccountBalanceCell.h"
#include "Classes/report/MCAccountBalanceParam.h"
#include "Classes/report/MCAccountBalanceSectionFrame.h"
#include "Classes/report/MCAccountJournalResult.h"
#include "Classes/report/MCSettleHistoryCell.h"
#include "Classes/report/NSString+MCAmount.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/UIKit/UITableView.h"

#include <gtest/gtest.h>

namespace {

// Checks the account records by themselves, without a window or the network. A journal entry is
// turned by its cell frame into texts, colours and rectangles for a given width; the cell then
// shows what the frame holds, and a section frame does the same for a day's header and builds one
// cell frame for each entry. The remaining tests cover the page counter kept as text, the
// conversion of fen to yuan that the rows rely on, the mapping of a JSON reply to these records,
// and the withdrawal history's texts.
TEST(MCAccountBalanceParam, PagesAsTextNeverBelowOne) {
    MCAccountBalanceParam p;
    EXPECT_EQ(p.page, "1");
    EXPECT_FALSE(p.entId);
    p.previousPage();
    EXPECT_EQ(p.page, "1") << "page 1 stays";
    p.nextPage();
    p.nextPage();
    EXPECT_EQ(p.page, "3");
    p.previousPage();
    EXPECT_EQ(p.page, "2");
    p.resetPage();
    EXPECT_EQ(p.page, "1");

    // The leading number counts, so "7x" is read as 7 and steps to 8 or 6. Going back from 1 or
    // less leaves the text untouched: "abc" stays "abc" and does not become "0". The 20-digit text
    // is held at 2147483646, so stepping forward gives 2147483647 without overflowing and stepping
    // back gives 2147483645.
    const struct {
        std::optional<std::string> page;
        const char* next;
        const char* previous;
    } cases[] = {
        {std::nullopt, "1", nullptr}, // unset reads as 0
        {"", "1", ""},
        {"abc", "1", "abc"},
        {"0", "1", "0"},
        {"-4", "-3", "-4"},
        {"7x", "8", "6"},
        {"99999999999999999999", "2147483647", "2147483645"}, // held within 32 bits
    };
    for (const auto& c : cases) {
        MCAccountBalanceParam n;
        n.page = c.page;
        n.nextPage();
        EXPECT_EQ(n.page, c.next) << c.page.value_or("nil");
        // A second record, because stepping back on the first would only undo the step forward.
        MCAccountBalanceParam b;
        b.page = c.page;
        b.previousPage();
        // A null here means that the page stays unset; it cannot go through the text comparison,
        // which needs a real string.
        if (c.previous) {
            EXPECT_EQ(b.page, c.previous) << c.page.value_or("nil");
        } else {
            EXPECT_FALSE(b.page);
        }
    }
}

TEST(MCAccountMoney, FenTextsAsYuanExactly) {
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, and 123456789012 does not
    // fit in 32 bits. Amounts under one yuan are padded, so "5" gives 0.05. An unset or empty
    // amount counts as zero, but a text that is no number gives "--", so that bad data is not
    // shown as a balance of nothing.
    const struct {
        std::optional<std::string> fen;
        const char* yuan;
    } cases[] = {
        {"1230", "12.30"},
        {"0", "0.00"},
        {"50", "0.50"},
        {"5", "0.05"},
        {"16777216", "167772.16"},
        {"16777217", "167772.17"}, // a float reads 16777216
        {"16777219", "167772.19"}, // a float reads 16777220
        {"123456789012", "1234567890.12"},
        {"-500", "-5.00"},
        {" 1230 ", "12.30"},
        {std::nullopt, "0.00"},
        {"", "0.00"},
        {"abc", "--"},
        {"12abc", "--"},
    };
    for (const auto& c : cases) EXPECT_EQ(mc_yuanTextFromFenText(c.fen), c.yuan) << c.fen.value_or("nil");
}

// Builds an entry in which only the direction, the kind, the amount and the state vary. The fee of
// 50 fen is set on ordinary entries too, so the tests can tell that the frame leaves it out and
// not that it was missing. The state is optional because an unset one and an empty one give
// different texts.
std::shared_ptr<MCAccountJournal> entry(const char* inOrOut, const char* oppositetype, const char* amount,
                                        std::optional<std::string> status = std::string("1")) {
    auto j = std::make_shared<MCAccountJournal>();
    j->accountJouralDesc = std::string("订单收款");
    j->accountJouralAmount = std::string(amount);
    j->accountAmount = std::string("16777217");
    j->createTime = std::string("2026-12-13 12:01:09");
    j->inOrOut = std::string(inOrOut);
    j->oppositetype = std::string(oppositetype);
    j->serviceCharge = std::string("50");
    j->status = std::move(status);
    return j;
}

TEST(MCAccountBalanceCellFrame, EntryAndWithdrawalRows) {
    const double W = 375;
    // "1" in `oppositetype` makes a withdrawal and outweighs the direction: the fourth case has
    // the incoming "0", yet gets neither the plus sign nor the green. Among withdrawals, "0" and
    // an empty state both read as being paid out, while an unset or unknown state gives no text.
    const struct {
        std::shared_ptr<MCAccountJournal> journal;
        const char* money;
        bool green;
        bool withdrawal;
        const char* status;
        double height;
    } cases[] = {
        {entry("0", "0", "1230"), "+12.30", true, false, "", 80},
        {entry("1", "0", "1230"), "12.30", false, false, "", 80},
        {entry("2", "", "1230"), "12.30", false, false, "", 80}, // any other value pays out
        {entry("0", "1", "16777217", std::string("0")), "167772.17", false, true, "正在打款", 100},
        {entry("1", "1", "1230", std::string("")), "12.30", false, true, "正在打款", 100},
        {entry("1", "1", "1230", std::nullopt), "12.30", false, true, "", 100}, // no state is no known state
        {entry("1", "1", "1230", std::string("1")), "12.30", false, true, "已成功", 100},
        {entry("1", "1", "1230", std::string("2")), "12.30", false, true, "不成功，已退款至账户余额", 100},
        {entry("1", "1", "1230", std::string("9")), "12.30", false, true, "", 100},
    };
    for (const auto& c : cases) {
        auto f = MCAccountBalanceCellFrame::frameWithJournal(c.journal, W);
        // Direction, kind and state together name the failing case in the messages.
        const std::string what = *c.journal->inOrOut + "/" + *c.journal->oppositetype + "/" +
                                 c.journal->status.value_or("nil");
        EXPECT_EQ(f->moneyText(), c.money) << what;
        // Colours are compared by value, since the frame may hold an object of its own.
        EXPECT_TRUE(f->moneyColor()->isEqual(c.green ? *MCAccountBalanceCellFrame::incomeColor() : *UIColor::redColor()))
            << what;
        EXPECT_EQ(f->isWithdrawal(), c.withdrawal) << what;
        EXPECT_EQ(f->brokerageText(), c.withdrawal ? "手续费0.50" : "") << what;
        // Ordinary entries carry the state "1" by default, and still must show no payout text.
        EXPECT_EQ(f->refundStatusText(), c.status) << what;
        EXPECT_DOUBLE_EQ(f->cellHeight(), c.height) << what;
        // The 25 points more push the time and the balance down to make room for the fee line; the
        // check on the fee's bottom edge below relies on this.
        EXPECT_DOUBLE_EQ(f->timeConstant(), c.withdrawal ? 35 : 10) << what;
        EXPECT_DOUBLE_EQ(f->accountAmountConstant(), c.withdrawal ? 35 : 10) << what;
        EXPECT_EQ(f->descText(), "订单收款");
        EXPECT_EQ(f->timeText(), "2026-12-13 12:01:09");
        EXPECT_EQ(f->accountAmountText(), "余额167772.17");
        // Amount and balance flush right; the time below the description by
        // the constant; everything inside the row.
        EXPECT_DOUBLE_EQ(CGRectGetMaxX(f->moneyF()), W - 10) << what;
        // The width is that of the text itself, so the left edge has to be worked out from the
        // right one: 365 less the measured width.
        EXPECT_DOUBLE_EQ(f->moneyF().size.width, kt_sizeWithFont(f->moneyText(), UIFont::systemFontOfSize(17)).width);
        EXPECT_DOUBLE_EQ(CGRectGetMaxX(f->accountAmountF()), W - 10) << what;
        EXPECT_DOUBLE_EQ(f->timeF().origin.y, CGRectGetMaxY(f->descF()) + f->timeConstant()) << what;
        // A long description has to stop 10 points before the amount. The small tolerance absorbs
        // rounding, as these edges come from subtracting measured widths.
        EXPECT_LE(CGRectGetMaxX(f->descF()) + 10, f->moneyF().origin.x + 1e-9) << what;
        EXPECT_LE(CGRectGetMaxY(f->timeF()), f->cellHeight()) << what;
        if (c.withdrawal) {
            EXPECT_LE(CGRectGetMaxY(f->brokerageF()), f->timeF().origin.y) << what;
            EXPECT_DOUBLE_EQ(CGRectGetMaxX(f->refundStatusF()), W - 10) << what;
        }
    }
}

TEST(MCAccountBalanceCell, AReusedCellKeepsNothingOfItsLastRow) {
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 375, 600));
    // One cell is given three frames in turn, as happens when the table reuses it while scrolling.
    auto cell = MCAccountBalanceCell::cellWithTableView(*table);
    cell->setDataFrame(MCAccountBalanceCellFrame::frameWithJournal(entry("1", "1", "1230", std::string("1")), 375));
    EXPECT_EQ(cell->refundStatus()->text(), "已成功");
    EXPECT_FALSE(cell->brokerage()->isHidden());

    // A withdrawal of an unknown state: no payout text, not the last one's.
    cell->setDataFrame(MCAccountBalanceCellFrame::frameWithJournal(entry("1", "1", "1230", std::string("7")), 375));
    // The label stays visible but empty; skipping the assignment for an unknown state would leave
    // the success text of the row before.
    EXPECT_EQ(cell->refundStatus()->text(), "");
    EXPECT_FALSE(cell->refundStatus()->isHidden());

    // An ordinary entry hides the withdrawal's labels and takes the green.
    cell->setDataFrame(MCAccountBalanceCellFrame::frameWithJournal(entry("0", "0", "1230"), 375));
    EXPECT_TRUE(cell->brokerage()->isHidden());
    EXPECT_TRUE(cell->refundStatus()->isHidden());
    EXPECT_EQ(cell->money()->text(), "+12.30");
    // The green is spelled out here instead of taken from the frame class, so a change of that
    // constant is noticed.
    EXPECT_TRUE(cell->money()->textColor()->isEqual(*UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 110 / 255.0, 1)));
    // The layout constant has to return to 10 as well, or the time would sit 25 points too low in
    // the shorter row.
    EXPECT_DOUBLE_EQ(cell->timeConstant(), 10);
    EXPECT_EQ(cell->phoneOrPay()->text(), "订单收款");
    EXPECT_EQ(cell->time()->text(), "2026-12-13 12:01:09");
    EXPECT_EQ(cell->accountAmount()->text(), "余额167772.17");
}

TEST(MCAccountBalanceSectionFrame, DayHeaderPackedFlushRight) {
    auto day = std::make_shared<MCAccountJournalDay>();
    day->yearMonthDay = std::string("2026-12-13");
    day->inStr = std::string("16777217");
    day->outStr = std::string("0");
    day->settlement = std::nullopt; // missing: nothing settled
    // One ordinary entry and one withdrawal, so that the two row heights differ.
    day->accountJournal = std::vector<std::shared_ptr<MCAccountJournal>>{entry("0", "0", "1"), entry("1", "1", "2")};
    auto s = MCAccountBalanceSectionFrame::frameWithDay(day, 375);
    // The income lies past 2^24 fen and has to keep its last digit. The minus sign is put before
    // whatever the payout is, so zero reads "-0.00", and the unset settlement reads as 0.00.
    EXPECT_EQ(s->headerTexts(), (std::array<std::string, 4>{"2026-12-13", "收入:167772.17", "支出:-0.00", "结算:0.00"}));
    const auto& f = s->headerFrames();
    EXPECT_DOUBLE_EQ(f[0].origin.x, 10);
    // The three totals are laid out from the right: the settlement ends at 375 - 10 = 365, and
    // each one before it ends 5 points ahead of its neighbour. The date alone is set from the
    // left.
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(f[3]), 365);
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(f[2]) + 5, f[3].origin.x);
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(f[1]) + 5, f[2].origin.x);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(f[i].origin.y, 10);
        EXPECT_DOUBLE_EQ(f[i].size.height, 20);
        // A label narrower than its text would cut it off, so each width is measured from the
        // final text, prefix included.
        EXPECT_DOUBLE_EQ(f[i].size.width, kt_sizeWithFont(s->headerTexts()[i], UIFont::systemFontOfSize(13)).width);
    }
    ASSERT_EQ(s->rows().size(), 2u);
    // Rows keep the order of the day's entries, each with the height of its own kind.
    EXPECT_DOUBLE_EQ(s->rows()[0]->cellHeight(), 80);
    EXPECT_DOUBLE_EQ(s->rows()[1]->cellHeight(), 100);
}

TEST(MCAccountJournalResult, MapsTheReplyWithInAndOutKeys) {
    // The numbers, the null and the bare text among the records are there to be skipped. The keys
    // "in" and "out" land in `inStr` and `outStr`.
    const auto reply = parseJson(R"({"returnCode":"00","currentAccountAmount":"16777217","totalPage":"3","page":"1",
        "accountJournalDay":[{"yearMonthDay":"2026-12-13","in":"3500","out":"","settlement":"0",
          "accountJournal":[{"accountJouralDesc":"订单收款","accountJouralAmount":"3500","oppositetype":"1",
                             "status":""}, 7, null]}, "x"]})");
    ASSERT_TRUE(reply.value);
    auto r = MCAccountJournalResult::kt_instanceWithDictionary(*reply.value);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->currentAccountAmount, "16777217");
    EXPECT_EQ(r->totalPage, "3");
    ASSERT_TRUE(r->accountJournalDay);
    ASSERT_EQ(r->accountJournalDay->size(), 1u) << "no day made of a text";
    const auto& day = *r->accountJournalDay->at(0);
    EXPECT_EQ(day.inStr, "3500");
    EXPECT_EQ(day.outStr, "") << "empty stays empty";
    ASSERT_TRUE(day.accountJournal);
    // Only the object became an entry; the 7 and the null left no empty entries behind.
    ASSERT_EQ(day.accountJournal->size(), 1u);
    EXPECT_EQ(day.accountJournal->at(0)->status, "");
    // Empty and missing have to stay apart in the mapping, because a withdrawal with an empty
    // state reads as being paid out and one with no state shows nothing.
    EXPECT_FALSE(day.accountJournal->at(0)->inOrOut) << "missing stays nil";
}

TEST(MCSettleHistoryCell, AmountAndAccountTexts) {
    MCSettleInfo s;
    s.settleAmount = std::string("1500");
    s.thirdAccountType = std::string("银行卡");
    s.thirdAccountNumber = std::string("123");
    EXPECT_EQ(MCSettleHistoryCell::amountText(s), "提现金额: 15.00");
    EXPECT_EQ(MCSettleHistoryCell::accountText(s), "银行卡账号: 123");
    // Again one past what a float holds, as this screen has to convert as exactly as the journal.
    s.settleAmount = std::string("16777217");
    EXPECT_EQ(MCSettleHistoryCell::amountText(s), "提现金额: 167772.17");
    // With nothing set the amount falls back to zero and the account line to its bare label, so a
    // sparse record still gives readable texts.
    MCSettleInfo none;
    EXPECT_EQ(MCSettleHistoryCell::amountText(none), "提现金额: 0.00");
    EXPECT_EQ(MCSettleHistoryCell::accountText(none), "账号: ");
}

} // namespace
