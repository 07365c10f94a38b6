#include "Platform/Foundation/JsonValue.h"

#include "Platform/Foundation/NSNumber.h"

#include <simdjson.h>

// Replies are read on every list and screen, so texts are parsed with
// simdjson (several times faster than the JSON library's own reader) and the
// result built as the same Json value. Whatever simdjson refuses or might
// read differently (a byte-order mark, numbers past 64 bits, a "-0", nesting
// deeper than its limit, any error at all) is read again by the JSON
// library, so values and error texts are exactly the library's.

namespace {

namespace dom = simdjson::dom;

// Texts larger than this are parsed with a parser of their own, so that a
// thread does not keep a large buffer for the rest of its life.
constexpr size_t kKeptParserCapacity = 4u << 20;

struct Builder {
    bool sawZero = false; // a whole 0, which may have been written "-0"

    void build(dom::element v, Json& out) {
        switch (v.type()) {
        case dom::element_type::OBJECT: {
            out = Json::object();
            auto& object = out.get_ref<Json::object_t&>();
            for (const dom::key_value_pair field : dom::object(v)) {
                // Keys mostly come in order: the hint makes each insert
                // constant time then. A repeated key keeps its last value, as
                // the library does (build replaces what is there).
                auto at = object.emplace_hint(object.end(), std::string(field.key), Json());
                build(field.value, at->second);
            }
            return;
        }
        case dom::element_type::ARRAY: {
            out = Json::array();
            auto& array = out.get_ref<Json::array_t&>();
            const dom::array elements(v);
            array.reserve(elements.size());
            for (const dom::element e : elements) build(e, array.emplace_back());
            return;
        }
        case dom::element_type::STRING: out = std::string(std::string_view(v)); return;
        case dom::element_type::BOOL: out = bool(v); return;
        case dom::element_type::NULL_VALUE: out = nullptr; return;
        case dom::element_type::DOUBLE: out = double(v); return;
        case dom::element_type::UINT64: out = uint64_t(v); return;
        case dom::element_type::INT64: {
            // The library keeps a whole number without a sign as unsigned.
            const int64_t i = int64_t(v);
            if (i == 0) sawZero = true;
            if (i >= 0) out = static_cast<uint64_t>(i);
            else out = i;
            return;
        }
        }
    }
};

// Whether the text may hold the number -0 (which the library keeps as a
// signed whole number and simdjson does not tell apart from 0).
bool mayHoldNegativeZero(std::string_view text) {
    for (size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 2)) {
        const char next = at + 2 < text.size() ? text[at + 2] : ' ';
        if (!(next >= '0' && next <= '9') && next != '.' && next != 'e' && next != 'E') return true;
    }
    return false;
}

std::optional<Json> fastParse(std::string_view text) {
    thread_local dom::parser kept;
    std::optional<dom::parser> own;
    dom::parser* parser = &kept;
    if (text.size() > kKeptParserCapacity) parser = &own.emplace();
    dom::element root;
    if (parser->parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) return std::nullopt;
    Builder builder;
    Json value;
    builder.build(root, value);
    if (builder.sawZero && mayHoldNegativeZero(text)) return std::nullopt;
    return value;
}

} // namespace

JsonParseResult parseJson(std::string_view text) {
    JsonParseResult r;
    if ((r.value = fastParse(text))) return r;
    try {
        r.value = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        r.error = e.what();
    }
    return r;
}
JsonParseResult parseJson(const Bytes& data) {
    return parseJson(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::string compactJsonString(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string jsonValueDescription(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string: return value.get_ref<const std::string&>();
    case Json::value_t::boolean: return value.get<bool>() ? "1" : "0";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return *jsonNumberDescription(value);
    case Json::value_t::null:
    case Json::value_t::discarded: return "";
    default: return compactJsonString(value);
    }
}
