/*
 * Prepares one day for the table in a single pass: frameWithDay formats the four header texts,
 * measures them to place their frames, then has MCAccountBalanceCellFrame lay out a row per entry
 * at the same width. The result depends on that width, so another width needs a new section frame.
 */
#include "Classes/report/MCAccountBalanceSectionFrame.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/report/NSString+MCAmount.h"

namespace {

constexpr double kSectionMargin = 10;
constexpr double kSectionFrameGap = 5;
constexpr double kLabelY = 10;
constexpr double kLabelHeight = 20;

} // namespace

UIFontPtr MCAccountBalanceSectionFrame::headerFont() { return UIFont::systemFontOfSize(13); }
UIColorPtr MCAccountBalanceSectionFrame::headerTextColor() { return UIColor::colorWithRed(66 / 255.0, 66 / 255.0, 66 / 255.0, 1); }
UIColorPtr MCAccountBalanceSectionFrame::headerBackgroundColor() {
    return UIColor::colorWithRed(246 / 255.0, 246 / 255.0, 246 / 255.0, 1);
}

std::shared_ptr<MCAccountBalanceSectionFrame> MCAccountBalanceSectionFrame::frameWithDay(
    const std::shared_ptr<MCAccountJournalDay>& day, double width) {
    auto section = std::make_shared<MCAccountBalanceSectionFrame>();
    section->day_ = day;
    const MCAccountJournalDay empty{};
    const MCAccountJournalDay& d = day ? *day : empty;
    // Filled before any frame is computed, since widthOf measures these strings by index.
    section->headerTexts_ = {d.yearMonthDay.value_or(""), "收入:" + mc_yuanTextFromFenText(d.inStr),
                             "支出:-" + mc_yuanTextFromFenText(d.outStr),
                             "结算:" + mc_yuanTextFromFenText(d.settlement)};
    const auto font = headerFont();
    auto widthOf = [&](std::size_t i) { return kt_sizeWithFont(section->headerTexts_[i], font).width; };
    section->headerFrames_[0] = CGRectMake(kSectionMargin, kLabelY, widthOf(0), kLabelHeight);
    double right = width - kSectionMargin;
    // Placed from right to left, settlement first. At width 320 with texts 60 wide, settlement
    // starts at 250, payments out at 185 and income at 120. Stopping at 1 leaves out the day text
    // and keeps the unsigned index from wrapping.
    for (std::size_t i = 3; i >= 1; --i) {
        const double w = widthOf(i);
        section->headerFrames_[i] = CGRectMake(right - w, kLabelY, w, kLabelHeight);
        right -= w + kSectionFrameGap;
    }
    if (d.accountJournal) {
        section->rows_.reserve(d.accountJournal->size());
        for (const auto& entry : *d.accountJournal)
            section->rows_.push_back(MCAccountBalanceCellFrame::frameWithJournal(entry, width));
    }
    return section;
}
