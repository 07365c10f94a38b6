// Storing returned-coupon records in the local database: 1,000 records in
// pages of 20 (one transaction a page, as the download stores them) and in one
// batch (one transaction). Target: at most 20 ms per 1,000 records in one
// batch.

#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::vector<std::shared_ptr<MCSendCouponInfo>> makeRecords(int n) {
    std::vector<std::shared_ptr<MCSendCouponInfo>> records;
    records.reserve(n);
    for (int i = 0; i < n; ++i) {
        auto r = std::make_shared<MCSendCouponInfo>();
        // Ids are distinct and of equal length: i = 0 ends in 100000, i = 999 in 100999. No two
        // records of a run share one.
        r->id = "5f2a9c0e7b" + std::to_string(100000 + i);
        // The offset of 10 keeps day and minute at two digits without padding: days run from 10 to
        // 27, minutes from 10 to 59.
        r->creatTime = "2026-12-" + std::to_string(10 + i % 18) + " 12:" + std::to_string(10 + i % 50) + ":00";
        r->linkmanName = "";
        r->linkmanTel = "138" + std::to_string(10000000 + i);
        r->consumeCount = std::to_string(50 + i % 400);
        r->version = std::to_string(1000 + i);
        r->coupons = Json::array({{{"couponContent", "10"}, {"count", std::to_string(1 + i % 3)}},
                                  {{"couponContent", "5"}, {"count", "1"}}});
        records.push_back(std::move(r));
    }
    return records;
}

// Deletes the rows of the iteration before, with the clock stopped, so each timed save starts from
// an empty table and does not meet its own ids again.
void emptyTable(benchmark::State& state) {
    state.PauseTiming();
    if (!MCDBManager::sharedInstance()->deleteAllReturnCouponHistory()) state.SkipWithError("cannot empty the table");
    state.ResumeTiming();
}

void BM_SaveRecordsOneBatch(benchmark::State& state) {
    const auto records = makeRecords(static_cast<int>(state.range(0)));
    auto db = MCDBManager::sharedInstance();
    for (auto _ : state) {
        emptyTable(state);
        if (!db->saveReturnCouponRecordToDB(records)) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveRecordsOneBatch)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SaveRecordsInPagesOf20(benchmark::State& state) {
    const auto records = makeRecords(static_cast<int>(state.range(0)));
    std::vector<std::vector<std::shared_ptr<MCSendCouponInfo>>> pages;
    // Pages are cut before the timed loop and share the records by pointer. The min shortens the
    // last page when n is no multiple of 20: 1,000 records give 50 full pages, 45 would give 20,
    // 20 and 5.
    for (std::size_t i = 0; i < records.size(); i += 20) {
        pages.emplace_back(records.begin() + i, records.begin() + std::min(records.size(), i + 20));
    }
    auto db = MCDBManager::sharedInstance();
    for (auto _ : state) {
        emptyTable(state);
        for (const auto& page : pages) {
            if (!db->saveReturnCouponRecordToDB(page)) state.SkipWithError("save failed");
        }
    }
    // Counts records, not pages, so the rate compares directly with the one-batch run.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveRecordsInPagesOf20)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A data directory of its own, removed at the end.
    std::string tmpl = (std::filesystem::temp_directory_path() / "merchant-bench-XXXXXX").string();
    // mkdtemp writes the final name into tmpl's own buffer and dir points there, so tmpl must stay
    // alive and unchanged until the directory is removed.
    const char* dir = mkdtemp(tmpl.data());
    if (!dir) return 2;
    // Has to be set before the first use of the shared database manager, which here happens inside
    // the benchmarks.
    setenv("MERCHANT_DATA_DIR", dir, 1);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The shared manager is reset before its data directory is deleted, not after.
    MCDBManager::resetForTesting();
    std::error_code ec;
    // With the error code overload a failed removal does not throw, and the exit code stays 0.
    std::filesystem::remove_all(dir, ec);
    return 0;
}
