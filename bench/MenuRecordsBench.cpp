// A 600-dish menu reply (attribute groups, prices per combination, side
// dishes, 24 dish groups; about 0.9 MB) from bytes to menu records as the menu
// load makes them: dishes with their pinyin, side dishes told their main dish,
// groups filtered with every dish's count observed. Beside it the bare JSON
// parse of the same bytes. Target: BM_MenuToRecords / BM_ParseOnly <= 4.
// BM_PinyinOnly shows what the names' pinyin costs by itself, and
// BM_PinyinWholeIcuTransform the same names through ICU's own run of the
// whole "Han-Latin" rule set, which the pinyin helper avoids.

#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/ordering/MCMerchantMenuDishGroup.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/StringTransform.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Dish names of two to seven characters from a pool of characters menus use.
std::string dishName(std::mt19937& random) {
    // Cuts the text every three bytes, the UTF-8 length of each character in it. An ASCII letter
    // or a four-byte character added here would shift the cuts after it and yield broken names. A
    // character listed twice, such as 肉, is drawn twice as often.
    static const std::vector<std::string> pool = [] {
        const std::string chars = "宫保鸡丁鱼香肉丝麻婆豆腐红烧排骨清蒸鲈鱼沙茶面海蛎煎土笋冻姜母鸭荔枝肉"
                                  "酸辣汤蛋炒饭牛腩粉卤猪蹄糖醋里脊干煸四季豆回锅蒜蓉西兰花扬州白切烧鹅叉"
                                  "虾饺凤爪咖喱羊排黑椒菌菇番茄炖豉汁蒸";
        std::vector<std::string> out;
        for (std::size_t i = 0; i < chars.size(); i += 3) out.push_back(chars.substr(i, 3));
        return out;
    }();
    // Both bounds are inclusive, hence size() - 1. The length is drawn before the characters, so
    // each name advances the generator by a varying amount.
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::uniform_int_distribution<int> length(2, 7);
    std::string name;
    for (int n = length(random); n > 0; --n) name += pool[pick(random)];
    return name;
}

// Built once, on the first call, and then shared by reference; the benchmarks call it before their
// loops, so building is not timed. The generator has a fixed seed and is drawn from in order (30
// side dishes, 600 dishes, 24 groups), so an extra draw early on changes the names after it.
const std::string& replyText() {
    static const std::string text = [] {
        std::mt19937 random(600);
        Json sides = Json::array();
        for (int i = 0; i < 30; ++i)
            sides.push_back({{"dishId", "A" + std::to_string(i)}, {"dishName", "加" + dishName(random)},
                             {"dishPrice", 100 * (i % 8 + 1)}, {"groupType", 0}, {"dishType", 0}, {"dishUnit", "份"}});
        const std::vector<std::string> sizes = {"小份", "中份", "大份"}, spice = {"不辣", "微辣", "中辣", "特辣"};
        Json dishes = Json::array();
        for (int i = 0; i < 600; ++i) {
            // Sold-out dishes, every 25th, stay in this same list with their flag set; the reply's
            // separate sold-out list is left empty.
            Json dish = {{"dishId", "D" + std::to_string(i)},
                         {"dishNo", std::to_string(1000 + i)},
                         {"dishName", dishName(random) + (i % 10 == 0 ? "Coke" : "")},
                         {"dishPrice", 800 + 100 * (i % 40)},
                         {"groupType", i % 50 == 0 ? 1 : 0},
                         {"dishUnit", i % 3 == 0 ? "" : "份"},
                         {"isSale", "1"},
                         {"isSoldOut", i % 25 == 0 ? "1" : "0"},
                         {"dishType", 0},
                         {"dishPic", "dish/D" + std::to_string(i) + ".jpg"},
                         {"dishInfo", "本店招牌，现点现做"},
                         {"intro", "本店招牌，现点现做"},
                         {"sort", i}};
            // Odd dishes send both arrays empty rather than leaving the keys out.
            Json props = Json::array(), prices = Json::array();
            if (i % 2 == 0) {
                Json list = Json::array();
                for (const auto& s : sizes) list.push_back({{"optionName", s}, {"isAvailable", false}});
                props.push_back({{"name", "规格"}, {"list", list}});
                Json heat = Json::array();
                for (const auto& s : spice) heat.push_back({{"optionName", s}, {"isAvailable", s == "特辣"}});
                props.push_back({{"name", "辣度"}, {"list", heat}});
                int id = 0;
                // One price per size and spice pair, 3 x 4 = 12 rows, with spice changing fastest.
                // Braced lists are evaluated left to right, so the price sees id already raised:
                // the first row of dish 0 is P0-0, 小份|不辣, at 1200, the last P0-11, 大份|特辣, at 3400.
                for (const auto& a : sizes)
                    for (const auto& b : spice)
                        prices.push_back({{"id", "P" + std::to_string(i) + "-" + std::to_string(id++)},
                                          {"options", a + "|" + b},
                                          {"price", 1000 + 200 * id}});
            }
            dish["propsList"] = props;
            dish["priceProps"] = prices;
            Json aux = Json::array();
            // Two of three dishes, 400 in all, carry four side dishes. The steps 0, 7, 14 and 21
            // stay below 30, so a dish never gets the same side twice: dish 28 takes 28, 5, 12 and
            // 19. Each is a full copy in the reply, which makes 1,600 side entries.
            if (i % 3 != 2)
                for (int k = 0; k < 4; ++k) aux.push_back(sides[static_cast<std::size_t>((i + 7 * k) % 30)]);
            dish["auxiliary"] = aux;
            dishes.push_back(dish);
        }
        Json groups = Json::array();
        for (int g = 0; g < 24; ++g) {
            std::string ids;
            // Dealing every 24th dish to a group gives each group 25 ids: G1 gets D1, D25 and so
            // on up to D577.
            for (int i = g; i < 600; i += 24) ids += (ids.empty() ? "" : ",") + std::string("D") + std::to_string(i);
            // G1 to G3 gain D7, D14 and D21, which also belong to G7, G14 and G21. G0 gains D0,
            // which it already lists, so it has 26 ids for 25 different dishes; the count checked
            // in BM_MenuToRecords rests on this.
            if (g < 4) ids += ",D" + std::to_string(g * 7); // some dishes in two groups
            groups.push_back({{"id", "G" + std::to_string(g)}, {"dishGroupName", dishName(random)},
                              {"groupType", 0}, {"intro", ""}, {"dishIds", ids}});
        }
        return Json{{"returnCode", "00"}, {"groupInfo", groups}, {"allDishJa", dishes},
                    {"soldOutDishes", Json::array()}}
            .dump();
    }();
    return text;
}

void BM_ParseOnly(benchmark::State& state) {
    const std::string& text = replyText();
    for (auto _ : state) {
        auto parsed = parseJson(text);
        benchmark::DoNotOptimize(parsed);
    }
    // The same byte count as in BM_MenuToRecords, so the two rates can be set side by side.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The menu load's steps, from the bytes.
void BM_MenuToRecords(benchmark::State& state) {
    const std::string& text = replyText();
    for (auto _ : state) {
        auto parsed = parseJson(text);
        // Refers into parsed, so the tree is not copied and parsed must outlive the mapping below.
        // The lookups on this const object cannot add a missing key; the reply has to hold all
        // three lists, even an empty one.
        const Json& reply = *parsed.value;
        auto groups = MCMerchantMenuDishGroup::kt_instanceArrayWithArray(reply["groupInfo"]);
        auto dishes = MCMerchantMenuDish::kt_instanceArrayWithArray(reply["allDishJa"]);
        auto soldOut = MCMerchantMenuDish::kt_instanceArrayWithArray(reply["soldOutDishes"]);
        // Sold-out dishes must join the list before the groups are filtered, or the groups would
        // not be offered them. This reply has none, so the branch is not taken here.
        if (soldOut && !soldOut->empty()) dishes->insert(dishes->end(), soldOut->begin(), soldOut->end());
        for (const auto& dish : *dishes)
            if (dish->auxiliary)
                for (const auto& side : *dish->auxiliary) side->parentDishId = dish->dishId;
        for (const auto& group : *groups) group->filtAllDishsInGroup(*dishes);
        // Keeps a run that made too few records from passing as a fast one. The 26 is the first
        // group's 25 dealt ids plus its repeated D0, so changing the group ids in replyText means
        // changing it too.
        if (dishes->size() != 600 || !dishes->front()->pinyinHead() || groups->size() != 24 ||
            groups->front()->observedDishCount() != 26)
            state.SkipWithError("the reply did not make the expected records");
        benchmark::DoNotOptimize(groups);
        benchmark::DoNotOptimize(dishes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Every dish and side-dish name of the reply, as the records meet them.
std::vector<std::string> namesOfReply() {
    // Repeated names are kept, because the records also meet a side dish once per main dish: 600
    // dishes and 1,600 side entries give 2,200 names.
    std::vector<std::string> names;
    const Json reply = Json::parse(replyText());
    for (const auto& dish : reply["allDishJa"]) {
        names.push_back(dish["dishName"].get<std::string>());
        for (const auto& side : dish["auxiliary"]) names.push_back(side["dishName"].get<std::string>());
    }
    return names;
}

void BM_PinyinOnly(benchmark::State& state) {
    const std::vector<std::string> names = namesOfReply();
    for (auto _ : state)
        for (const auto& name : names) {
            // The initials are taken from the pinyin just made, not from the name, so the order of
            // these two calls matters.
            auto full = pinYinStr(name);
            auto head = pinYinInitials(full);
            benchmark::DoNotOptimize(full);
            benchmark::DoNotOptimize(head);
        }
    // An item is one name, so the rate is names per second although an iteration runs through the
    // whole list.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}

void BM_PinyinWholeIcuTransform(benchmark::State& state) {
    const std::vector<std::string> names = namesOfReply();
    for (auto _ : state)
        for (const auto& name : names) {
            // Han-Latin writes tone marks, as in gōng bǎo for 宫保, so the diacritics are folded
            // afterwards. A name that cannot be transliterated goes on unchanged. No initials are
            // made here, unlike in BM_PinyinOnly.
            auto full = StringTransform::foldDiacritics(StringTransform::transliterate(name, "Han-Latin").value_or(name));
            benchmark::DoNotOptimize(full);
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}

} // namespace

// No size argument: the reply is fixed at 600 dishes, and the checks in BM_MenuToRecords expect
// exactly that menu.
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuToRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinyinWholeIcuTransform)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
