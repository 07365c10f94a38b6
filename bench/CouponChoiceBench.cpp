// Grouping a mobile number's 300 usable coupons of mixed kinds (face and net,
// own and others', vouchers by detail, lottery coupons by prize level,
// combinable and one-of) into rows, from the snapshot to the installed rows.
// Target: under 1 ms per grouping.

#include "Classes/coupon/MCCouponChoice.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

MCCouponChoice::Coupons mixedCoupons(int n) {
    MCCouponChoice::Coupons out;
    for (int i = 0; i < n; ++i) {
        auto c = std::make_shared<MCCouponQueryResultBean>();
        c->id = "C" + std::to_string(i);
        c->verifyType = i % 3 == 0 ? "2" : "1";
        c->isMyOwn = i % 5 == 0 ? "0" : "1";
        c->actKeyType = i % 4 == 0 ? "2" : "1";
        c->couponType = std::to_string(1 + i % 4);
        c->couponDetail = std::to_string(10 * (1 + i % 7));
        c->marketingActivityId = "A" + std::to_string(i % 23);
        c->prizeLevel = std::to_string(i % 10);
        c->useLimit = i % 2 == 0 ? "0" : "1";
        c->endTime = "2026-12-" + std::to_string(10 + i % 20) + " 00:00:00";
        c->useStatus = "1";
        out.push_back(std::move(c));
    }
    return out;
}

void BM_GroupCoupons(benchmark::State& state) {
    const auto coupons = mixedCoupons(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        MCCouponChoice choice;
        choice.setCouponInfoList(coupons);
        choice.backUp(coupons);
        choice.groupNow();
        if (choice.shareInfos().empty() || choice.mutableInfos().empty())
            state.SkipWithError("the coupons did not group into both kinds of rows");
        benchmark::DoNotOptimize(choice);
    }
}

} // namespace

BENCHMARK(BM_GroupCoupons)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
