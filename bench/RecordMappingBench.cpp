// Parsing and mapping a 20-order list reply (about 30 KB) into order records,
// beside the bare JSON parse of the same bytes. The mapping should cost at
// most as much again as the parse: BM_ParseAndMap / BM_ParseOnly <= 2.

#include "Platform/Foundation/BuildPaths.h"
#include "Classes/order/MCOrderInfo.h"
#include "Platform/Foundation/JsonValue.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

// The file is read once, on the first call, and later calls return the same string. Each benchmark
// calls this before its loop, so the read is never timed. A stream that fails to open raises no
// error and just gives an empty string, so emptiness is what reveals a missing file.
const std::string& replyText() {
    static const std::string text = [] {
        std::ifstream in(std::string(buildpaths::sourceDir()) + "/bench/data/order_list_reply.json", std::ios::binary);
        std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (s.empty()) throw std::runtime_error("bench/data/order_list_reply.json is missing");
        return s;
    }();
    return text;
}

void BM_ParseOnly(benchmark::State& state) {
    const std::string& text = replyText();
    for (auto _ : state) {
        auto parsed = parseJson(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ParseAndMap(benchmark::State& state) {
    const std::string& text = replyText();
    for (auto _ : state) {
        auto parsed = parseJson(text);
        auto orders = MCOrderInfo::kt_instanceArrayWithArray((*parsed.value)["orderList"]);
        // A null or short list would make the mapping look cheap, so a result of other than 20
        // records is reported as an error instead of a time.
        if (!orders || orders->size() != 20) state.SkipWithError("the reply did not map to 20 orders");
        benchmark::DoNotOptimize(orders);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_MapOnly(benchmark::State& state) {
    // Parsing happens once, outside the loop, so that only the mapping is timed. The value is held
    // here because the parse result is a temporary.
    const Json reply = *parseJson(replyText()).value;
    for (auto _ : state) {
        auto orders = MCOrderInfo::kt_instanceArrayWithArray(reply["orderList"]);
        benchmark::DoNotOptimize(orders);
    }
}

} // namespace

BENCHMARK(BM_ParseOnly);
BENCHMARK(BM_ParseAndMap);
BENCHMARK(BM_MapOnly);
BENCHMARK_MAIN();
