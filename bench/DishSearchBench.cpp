// One keystroke of the dish search over a 600-dish menu whose names, pinyin
// and initials were computed when the menu loaded: the typed text is folded
// and compared with keys the matcher made once. Target: under 0.5 ms per
// keystroke. BM_MatcherSetUp shows the one-time cost of the keys, paid when
// the search opens, not while typing.

#include "Classes/ordering/MCMerchantDishSearchMatcher.h"
#include "Platform/Foundation/StringTransform.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

const MCMerchantMenuDishArray& menu() {
    static const MCMerchantMenuDishArray dishes = [] {
        const std::string chars = "宫保鸡丁鱼香肉丝麻婆豆腐红烧排骨清蒸鲈鱼沙茶面海蛎煎土笋冻姜母鸭荔枝肉"
                                  "酸辣汤蛋炒饭牛腩粉卤猪蹄糖醋里脊干煸四季豆回锅蒜蓉西兰花扬州白切烧鹅叉"
                                  "虾饺凤爪咖喱羊排黑椒菌菇番茄炖豉汁蒸";
        std::mt19937 random(600);
        std::uniform_int_distribution<std::size_t> pick(0, chars.size() / 3 - 1);
        std::uniform_int_distribution<int> length(2, 7);
        MCMerchantMenuDishArray out;
        for (int i = 0; i < 600; ++i) {
            std::string name;
            for (int n = length(random); n > 0; --n) name += chars.substr(pick(random) * 3, 3);
            if (i % 10 == 0) name += "Coke";
            auto dish = std::make_shared<MCMerchantMenuDish>();
            dish->dishId = "D" + std::to_string(i);
            dish->setDishName(name);
            out.push_back(dish);
        }
        return out;
    }();
    return dishes;
}

// The texts a user types one key after another, in Chinese and pinyin.
const std::vector<std::string>& keystrokes() {
    static const std::vector<std::string> texts = {"s", "sh", "sha", "sha ", "sha c", "沙", "沙茶", "J", "JD", "鸡丁", "coke"};
    return texts;
}

void BM_SearchKeystroke(benchmark::State& state) {
    const MCMerchantDishSearchMatcher matcher(menu());
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        auto rows = matcher.search(keystrokes()[i++ % keystrokes().size()]);
        found += rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_MatcherSetUp(benchmark::State& state) {
    for (auto _ : state) {
        MCMerchantDishSearchMatcher matcher(menu());
        benchmark::DoNotOptimize(matcher);
    }
}

} // namespace

BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatcherSetUp)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
