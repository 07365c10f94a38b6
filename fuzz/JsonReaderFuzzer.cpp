// The app's JSON reader (parseJson: simdjson, with the JSON library as the
// fallback) against the JSON library's own reader over the same bytes: both
// read the same value, kinds of numbers included, or both refuse the text.
// The reader that hands array elements over (parseJsonHandingOver) reads the
// same value with those arrays emptied and hands over exactly their elements.

#include "fuzz/FuzzSupport.h"

#include "Platform/Foundation/JsonValue.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Same value and same kind at every node (Json's == takes 7 and 7.0 as equal).
// Walks with a stack of its own, so deep inputs do not exhaust the thread's.
bool sameValue(const Json& a, const Json& b) {
    std::vector<std::pair<const Json*, const Json*>> todo{{&a, &b}};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        if (x->type() != y->type()) return false;
        switch (x->type()) {
        case Json::value_t::object: {
            if (x->size() != y->size()) return false;
            for (auto it = x->begin(); it != x->end(); ++it) {
                auto other = y->find(it.key());
                if (other == y->end()) return false;
                todo.emplace_back(&*it, &*other);
            }
            break;
        }
        case Json::value_t::array:
            if (x->size() != y->size()) return false;
            for (std::size_t i = 0; i < x->size(); ++i) todo.emplace_back(&(*x)[i], &(*y)[i]);
            break;
        case Json::value_t::number_float: {
            const double p = x->get<double>(), q = y->get<double>();
            // Same bits: 0.0 and -0.0 differ, as the texts "0.0" and "-0.0" do.
            if (p != q || std::signbit(p) != std::signbit(q)) return false;
            break;
        }
        default:
            if (*x != *y) return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const JsonParseResult ours = parseJson(text);
    const Json library = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    const bool libraryRead = !library.is_discarded();
    if (ours.ok() != libraryRead)
        fuzz::fail(ours.ok() ? "parseJson read a text the JSON library refuses"
                             : "parseJson refused a text the JSON library reads: " + ours.error);
    if (ours.ok() && !sameValue(*ours.value, library)) fuzz::fail("parseJson read another value than the JSON library");
    if (!ours.ok() && ours.error.empty()) fuzz::fail("parseJson failed without saying why");

    std::map<std::string, Json> handed; // the elements of each key, as an array
    int begins = 0;
    JsonArrayElementSink sink;
    sink.keys = {"a", "allDishJa"};
    sink.begin = [&] {
        ++begins;
        handed.clear();
    };
    sink.element = [&](const std::string& key, Json&& element) {
        if (begins == 0) fuzz::fail("an element was handed over before begin");
        auto& list = handed[key];
        if (list.is_null()) list = Json::array();
        list.push_back(std::move(element));
    };
    const JsonParseResult handing = parseJsonHandingOver(text, sink);
    if (handing.ok() != ours.ok()) fuzz::fail("handing over read otherwise than parseJson");
    if (!ours.ok()) return 0;
    if (begins != 1) fuzz::fail("begin was not called once for a readable text");
    Json expected = *ours.value;
    std::map<std::string, Json> expectedHanded;
    if (expected.is_object())
        for (const char* key : {"a", "allDishJa"})
            if (auto at = expected.find(key); at != expected.end() && at->is_array()) {
                if (!at->empty()) expectedHanded[key] = std::exchange(*at, Json::array());
            }
    if (!sameValue(*handing.value, expected)) fuzz::fail("handing over left another value than parseJson read");
    if (handed.size() != expectedHanded.size()) fuzz::fail("handing over gave elements of other keys");
    for (const auto& [key, list] : expectedHanded)
        if (!sameValue(handed[key], list)) fuzz::fail("handing over gave other elements than the array held");
    return 0;
}
