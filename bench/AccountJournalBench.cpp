// From the bytes of one 1,000-entry page of the account journal to the
// table's day sections with laid-out row frames (parse, map into the journal
// records, format every amount exactly, measure and place every label at the
// table's width), beside the bare JSON parse of the same bytes. Target: bytes
// to sections within 4x of the parse.
//
// The page holds 1,000 entries over 50 days: receipts, refunds and
// withdrawals in every payout state, amounts up to past 2^24 fen.
// BM_JournalPageToSections shows the page for the first time (the measured
// text sizes are forgotten before each run); BM_JournalPageReloadToSections
// is the same page again (a pull-down).

#include "Classes/report/MCAccountBalanceSectionFrame.h"
#include "Classes/report/MCAccountJournalResult.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIFont.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 1000;
constexpr int kDays = 50;
constexpr double kTableWidth = 375;

const std::string& pageBytes() {
    static const std::string bytes = [] {
        const char* descs[] = {"订单收款 A3桌", "订单收款 包间2", "订单退款 B1桌", "提现到银行卡", "大额转账收款"};
        const char* states[] = {"0", "1", "2", ""};
        Json days = Json::array();
        std::int64_t balance = 16777217;
        for (int d = 0; d < kDays; ++d) {
            Json entries = Json::array();
            for (int i = 0; i < kEntries / kDays; ++i) {
                const int n = d * (kEntries / kDays) + i;
                const bool withdrawal = n % 7 == 3;
                const std::int64_t amount = n % 97 == 0 ? 16777217 + n : 1230 + 37 * n;
                balance -= amount % 1000;
                entries.push_back({{"accountJouralDesc", descs[withdrawal ? 3 : n % 5 == 3 ? 4 : n % 5]},
                                   {"accountJouralAmount", std::to_string(amount)},
                                   {"accountAmount", std::to_string(balance)},
                                   {"createTime", "2026-11-" + std::to_string(10 + d % 20) + " 12:" +
                                                      std::to_string(10 + i % 50) + ":09"},
                                   {"inOrOut", n % 3 == 0 ? "1" : "0"},
                                   {"oppositetype", withdrawal ? "1" : "0"},
                                   {"serviceCharge", withdrawal ? "50" : "0"},
                                   {"status", states[n % 4]}});
            }
            days.push_back({{"yearMonthDay", "2026-11-" + std::to_string(10 + d % 20)},
                            {"in", std::to_string(350000 + d)},
                            {"out", std::to_string(1230 * d)},
                            {"settlement", std::to_string(500050 + d)},
                            {"accountJournal", entries}});
        }
        return Json{{"returnCode", "00"},
                    {"returnMsg", "成功"},
                    {"currentAccountAmount", "16777217"},
                    {"totalPage", "3"},
                    {"page", "1"},
                    {"accountJournalDay", days}}
            .dump();
    }();
    return bytes;
}

void BM_ParseJournalPage(benchmark::State& state) {
    const std::string& bytes = pageBytes();
    for (auto _ : state) {
        auto parsed = parseJson(bytes);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseJournalPage)->Unit(benchmark::kMillisecond);

// What the balance screen does with a page, from the bytes.
std::size_t pageToSections(benchmark::State& state, const std::string& bytes) {
    const auto parsed = parseJson(bytes);
    const auto result = MCAccountJournalResult::kt_instanceWithDictionary(*parsed.value);
    std::vector<std::shared_ptr<MCAccountBalanceSectionFrame>> sections;
    sections.reserve(result->accountJournalDay->size());
    std::size_t rows = 0;
    for (const auto& day : *result->accountJournalDay) {
        sections.push_back(MCAccountBalanceSectionFrame::frameWithDay(day, kTableWidth));
        rows += sections.back()->rows().size();
    }
    if (sections.size() != kDays || rows != kEntries) state.SkipWithError("the page did not make the expected rows");
    benchmark::DoNotOptimize(sections);
    return rows;
}

void BM_JournalPageToSections(benchmark::State& state) {
    const std::string& bytes = pageBytes();
    for (auto _ : state) {
        state.PauseTiming();
        forgetMeasuredTextSizes();
        state.ResumeTiming();
        pageToSections(state, bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_JournalPageToSections)->Unit(benchmark::kMillisecond);

void BM_JournalPageReloadToSections(benchmark::State& state) {
    const std::string& bytes = pageBytes();
    for (auto _ : state) pageToSections(state, bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_JournalPageReloadToSections)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string dir = (std::filesystem::temp_directory_path() / "journal-bench-XXXXXX").string();
    if (mkdtemp(dir.data())) setenv("MERCHANT_DATA_DIR", dir.c_str(), 0);
    QGuiApplication app(argc, argv);
    UIFont::ensureFontLoaded();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
