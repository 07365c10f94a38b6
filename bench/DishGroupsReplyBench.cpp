// The dish manager's group query reply (all dishes and all groups) from bytes
// to groups with their dishes and dishes with their groups, beside the bare
// JSON parse of the same bytes, for a menu of 600 and of 6,000 dishes in 30
// groups (attribute groups, prices per combination and side dishes on part of
// the dishes; a few dishes in two groups; the last 4 % sold out).
// Target: BM_GroupReplyToRecords / BM_GroupReplyParseOnly <= 4 at the same
// size, and both growing linearly from 600 to 6,000 dishes. The parse shows
// the reply's size and its bytes per second.

#include "Classes/menu/MCDishManager.h"
#include "Platform/Foundation/JsonValue.h"
#include "Classes/menu/MCDishCategoryGroupInfo.h"
#include "Classes/ordering/MCMerchantMenuDish.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

const std::string& replyText(int dishCount) {
    static std::map<int, std::string> texts;
    auto& text = texts[dishCount];
    if (!text.empty()) return text;
    constexpr int kGroups = 30;
    Json onSale = Json::array(), soldOut = Json::array();
    for (int i = 0; i < dishCount; ++i) {
        const std::string id = "D" + std::to_string(i);
        Json dish = {{"dishId", id},
                     {"dishNo", std::to_string(1000 + i)},
                     {"dishName", "招牌菜" + std::to_string(i)},
                     {"dishPrice", 800 + 100 * (i % 40)},
                     {"groupType", 0},
                     {"dishUnit", "份"},
                     {"isSale", "1"},
                     {"dishType", 0},
                     {"dishPic", "dish/" + id + ".jpg"},
                     {"intro", "现点现做"}};
        if (i % 2 == 0) {
            dish["propsList"] = Json::array({{{"name", "规格"},
                                              {"list", Json::array({{{"optionName", "小份"}, {"isAvailable", false}},
                                                                    {{"optionName", "大份"}, {"isAvailable", false}}})}}});
            dish["priceProps"] = Json::array({{{"id", "P" + id + "a"}, {"options", "小份"}, {"price", 1000}},
                                              {{"id", "P" + id + "b"}, {"options", "大份"}, {"price", 1500}}});
        }
        if (i % 3 == 0)
            dish["auxiliary"] = Json::array({{{"dishId", "A1"}, {"dishName", "加蛋"}, {"dishPrice", 200}}});
        const bool isSoldOut = i >= dishCount - dishCount / 25;
        dish["isSoldOut"] = isSoldOut ? "1" : "0";
        (isSoldOut ? soldOut : onSale).push_back(dish);
    }
    Json groups = Json::array();
    for (int g = 0; g < kGroups; ++g) {
        std::string ids;
        for (int i = g; i < dishCount; i += kGroups) ids += (ids.empty() ? "" : ",") + std::string("D") + std::to_string(i);
        if (g < 5) ids += ",D" + std::to_string(g * 7 + 1); // some dishes in two groups
        groups.push_back({{"id", "G" + std::to_string(g)}, {"dishGroupName", "分组" + std::to_string(g)},
                          {"groupType", g < 4 ? g + 1 : 0}, {"intro", ""}, {"dishIds", ids}});
    }
    text = Json{{"returnCode", "00"}, {"groupInfo", groups}, {"allDishJa", onSale}, {"soldOutDishes", soldOut}}.dump();
    return text;
}

void BM_GroupReplyParseOnly(benchmark::State& state) {
    const std::string& text = replyText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto parsed = parseJson(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["reply_bytes"] = static_cast<double>(text.size());
}

void BM_GroupReplyToRecords(benchmark::State& state) {
    const auto dishCount = static_cast<std::size_t>(state.range(0));
    const std::string& text = replyText(static_cast<int>(dishCount));
    for (auto _ : state) {
        // As the app reads the reply: the dishes become records while it is read.
        MCDishManager::GroupReplyReader reader;
        auto parsed = parseJsonHandingOver(text, *reader.sink());
        const auto joined = reader.join(*parsed.value);
        if (!joined.dishes || joined.dishes->size() != dishCount || !joined.groups || joined.groups->size() != 30 ||
            !joined.dishes->back()->groups || (*joined.groups)[0]->dishes()->size() != dishCount / 30 + 1)
            state.SkipWithError("the reply did not make the expected records");
        benchmark::DoNotOptimize(joined);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_GroupReplyParseOnly)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupReplyToRecords)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
