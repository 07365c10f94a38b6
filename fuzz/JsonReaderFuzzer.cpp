// The app's JSON reader (parseJson: simdjson, with the JSON library as the
// fallback) against the JSON library's own reader over the same bytes: both
// read the same value, kinds of numbers included, or both refuse the text.

#include "fuzz/FuzzSupport.h"

#include "Platform/Foundation/JsonValue.h"

#include <cmath>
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
    return 0;
}
