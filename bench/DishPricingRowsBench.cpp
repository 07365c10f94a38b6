// Building the per-combination price rows of the dish editor: 4 or 5
// attribute groups of 10 offered options (10,000 or 100,000 combinations),
// half of the combinations priced before (their ids and prices carried
// over). Beside it the bare work of the same combinations: their 100,000
// keys ("大杯|特辣|...") joined into texts. Target: the rows within 3x of
// the keys alone, and linear (the 100,000 case about ten times the 10,000).

#include "Classes/menu/MCDishPricingRows.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const char* const kNames[5][10] = {
    {"小份", "中份", "大份", "特大份", "半份", "例份", "双人份", "三人份", "家庭装", "尝鲜装"},
    {"不辣", "微辣", "中辣", "特辣", "麻辣", "香辣", "酸辣", "甜辣", "糖醋", "鱼香"},
    {"热", "温", "常温", "冰", "去冰", "少冰", "多冰", "烫", "冷", "冻"},
    {"米饭", "面条", "粉丝", "年糕", "馒头", "花卷", "饺子", "馄饨", "炒饭", "拌面"},
    {"葱", "香菜", "蒜", "姜", "芝麻", "花生", "辣椒油", "醋", "酱油", "不加料"},
};

std::vector<std::vector<std::string>> optionLists(int groups) {
    std::vector<std::vector<std::string>> lists;
    for (int g = 0; g < groups; ++g) lists.emplace_back(std::begin(kNames[g]), std::end(kNames[g]));
    return lists;
}

// The keys alone: every combination's names joined with "|", first group
// slowest.
std::vector<std::string> keysAlone(const std::vector<std::vector<std::string>>& lists) {
    std::vector<std::string> keys;
    std::size_t total = 1;
    for (const auto& l : lists) total *= l.size();
    keys.reserve(total);
    std::vector<std::size_t> at(lists.size(), 0);
    for (std::size_t n = 0; n < total; ++n) {
        std::string key;
        for (std::size_t i = 0; i < lists.size(); ++i) {
            if (i) key += '|';
            key += lists[i][at[i]];
        }
        keys.push_back(std::move(key));
        for (std::size_t pos = lists.size(); pos-- > 0;) {
            if (++at[pos] < lists[pos].size()) break;
            at[pos] = 0;
        }
    }
    return keys;
}

MCDishPricingRows::Snapshot snapshot(int groups) {
    MCDishPricingRows::Snapshot s;
    s.optionLists = optionLists(groups);
    s.originalPrice = NSNumber(1500);
    const auto keys = keysAlone(s.optionLists);
    for (std::size_t i = 0; i < keys.size(); i += 2) {
        MCMerchantMenuDishPriceProperty& p = s.known.emplace_back();
        p.options = keys[i];
        p.idStr = "P" + std::to_string(i);
        p.price = NSNumber(static_cast<std::int64_t>(1000 + i % 700));
    }
    return s;
}

int groupsFor(std::int64_t combinations) { return combinations >= 100000 ? 5 : 4; }

void BM_PricingRows(benchmark::State& state) {
    const auto s = snapshot(groupsFor(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        auto built = MCDishPricingRows::build(s);
        rows = built.records.size();
        benchmark::DoNotOptimize(built);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["carried"] = static_cast<double>(s.known.size());
}
BENCHMARK(BM_PricingRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CombinationKeysAlone(benchmark::State& state) {
    const auto lists = optionLists(groupsFor(state.range(0)));
    for (auto _ : state) {
        auto keys = keysAlone(lists);
        benchmark::DoNotOptimize(keys);
    }
}
BENCHMARK(BM_CombinationKeysAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
