// The dish editor's recompute of its per-combination prices after a tick:
// 5 attribute groups of 10 offered options (100,000 combinations; 4 groups,
// 10,000, for the linear check), half of the combinations priced before
// (their ids and prices carried over). Beside it the bare work of the same
// combinations: their keys ("小份|不辣|...") joined into texts. Target: the
// recompute within 3x of the keys alone, and so well inside one 60 Hz frame.

#include "Classes/menu/MCEditDishAdapter.h"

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

int groupsFor(std::int64_t combinations) { return combinations >= 100000 ? 5 : 4; }

std::vector<std::vector<std::string>> optionLists(int groups) {
    std::vector<std::vector<std::string>> lists;
    for (int g = 0; g < groups; ++g) lists.emplace_back(std::begin(kNames[g]), std::end(kNames[g]));
    return lists;
}

// The editor's groups: every option offered.
MCEditDishAdapter::AttrGroups attrGroups(int groups) {
    MCEditDishAdapter::AttrGroups out;
    for (const auto& names : optionLists(groups)) {
        auto group = std::make_shared<MCMerchantMenuDishSubProperty>();
        group->name = names.front();
        std::vector<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>> list;
        for (const auto& name : names) {
            auto item = std::make_shared<MCMerchantMenuDishSubPropertyItem>();
            item->optionName = name;
            item->isAvailable = false; // offered
            list.push_back(item);
        }
        group->list = std::move(list);
        out.push_back(group);
    }
    return out;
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

// Every other combination priced before.
MCEditDishAdapter::PriceList knownPrices(int groups) {
    MCEditDishAdapter::PriceList known;
    const auto keys = keysAlone(optionLists(groups));
    for (std::size_t i = 0; i < keys.size(); i += 2) {
        auto p = std::make_shared<MCMerchantMenuDishPriceProperty>();
        p->options = keys[i];
        p->idStr = "P" + std::to_string(i);
        p->price = NSNumber(static_cast<std::int64_t>(1000 + i % 700));
        known.push_back(std::move(p));
    }
    return known;
}

// The editor as a tick leaves it: the groups set, the known prices in
// place, then the recompute (the known prices are put back, untimed, before
// each run).
void BM_EditorRecompute(benchmark::State& state) {
    const int groups = groupsFor(state.range(0));
    auto adapter = std::make_shared<MCEditDishAdapter>();
    adapter->setCurrentDishAttr(attrGroups(groups));
    const auto known = knownPrices(groups);
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        adapter->setCurrentPriceProperties(known);
        state.ResumeTiming();
        adapter->updateAttrPrices();
        rows = adapter->currentPriceProperties()->size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["carried"] = static_cast<double>(known.size());
}
BENCHMARK(BM_EditorRecompute)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EditorCombinationKeysAlone(benchmark::State& state) {
    const auto lists = optionLists(groupsFor(state.range(0)));
    for (auto _ : state) {
        auto keys = keysAlone(lists);
        benchmark::DoNotOptimize(keys);
    }
}
BENCHMARK(BM_EditorCombinationKeysAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
