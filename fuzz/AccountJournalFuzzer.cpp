// Account replies from bytes to what the account screens show: a journal
// page mapped into its days and entries and laid out as the balance screen's
// day sections and rows (every amount formatted, every label placed), and
// the same bytes as a withdrawal history ("settleHistory") with each row's
// texts.

#include "fuzz/FuzzSupport.h"

#include "Classes/report/MCAccountBalanceSectionFrame.h"
#include "Classes/report/MCAccountJournalResult.h"
#include "Classes/report/MCSettleHistoryCell.h"
#include "Classes/report/MCSettleHistoryInfo.h"
#include "Classes/report/NSString+MCAmount.h"
#include "Platform/Foundation/JsonValue.h"

#include <cmath>

namespace {

// Finite, not negative in size, and within the height of its row or header.
void checkFrame(const CGRect& r, double height) {
    if (!std::isfinite(r.origin.x) || !std::isfinite(r.size.width) || r.size.width < 0 || r.origin.y < 0 ||
        r.origin.y + r.size.height > height)
        fuzz::fail("a label placed outside its row");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    (void)mc_yuanTextFromFenText(std::string(input.substr(0, 64)));

    const JsonParseResult reply = parseJson(input);
    if (!reply.ok()) return 0;
    const Json& value = *reply.value;

    auto journal = MCAccountJournalResult::kt_instanceWithDictionary(value);
    (void)mc_yuanTextFromFenText(journal->currentAccountAmount);
    if (journal->accountJournalDay)
        for (const auto& day : *journal->accountJournalDay) {
            if (!day) fuzz::fail("a day list holds no record");
            auto section = MCAccountBalanceSectionFrame::frameWithDay(day, 375);
            for (const auto& f : section->headerFrames()) checkFrame(f, MCAccountBalanceSectionFrame::kHeaderHeight);
            for (const auto& row : section->rows()) {
                const double h = row->cellHeight();
                if (h != MCAccountBalanceCellFrame::kEntryHeight && h != MCAccountBalanceCellFrame::kWithdrawalHeight)
                    fuzz::fail("a journal row of another height");
                checkFrame(row->timeF(), h);
                checkFrame(row->accountAmountF(), h);
                checkFrame(row->brokerageF(), h);
            }
        }

    const Json history = value.is_object() && value.contains("settleHistory") ? value["settleHistory"] : Json();
    auto settle = MCSettleHistoryInfo::kt_instanceWithDictionary(history);
    if (settle->settleList)
        for (const auto& entry : *settle->settleList) {
            if (!entry) fuzz::fail("a settlement list holds no record");
            (void)MCSettleHistoryCell::amountText(*entry);
            (void)MCSettleHistoryCell::accountText(*entry);
        }
    return 0;
}
