#include "Platform/Foundation/JsonValue.h"

#include "Platform/Foundation/NSNumber.h"

#include <simdjson.h>

// Replies are read on every list and screen, so texts are parsed with
// simdjson (several times faster than the JSON library's own reader) and the
// result built as the same Json value. Whatever simdjson refuses or might
// read differently (a byte-order mark, numbers past 64 bits, a "-0", nesting
// deeper than its limit, any error at all) is read again by the JSON
// library, so values and error texts are exactly the library's. Nesting past
// kMaxNestingDepth is refused by both (simdjson's own limit lies above it).

namespace {

namespace dom = simdjson::dom;

// Texts larger than this are parsed with a parser of their own, so that a
// thread does not keep a large buffer for the rest of its life.
constexpr size_t kKeptParserCapacity = 4u << 20;

struct Builder {
    bool sawZero = false; // a whole 0, which may have been written "-0"

    // False when containers nest deeper than the limit (the library's reader
    // then decides what becomes of the text).
    bool build(dom::element v, Json& out, int depth = 1) {
        switch (v.type()) {
        case dom::element_type::OBJECT: {
            if (depth > kMaxNestingDepth) return false;
            out = Json::object();
            auto& object = out.get_ref<Json::object_t&>();
            for (const dom::key_value_pair field : dom::object(v)) {
                // Keys mostly come in order: the hint makes each insert
                // constant time then. A repeated key keeps its last value, as
                // the library does (build replaces what is there).
                auto at = object.emplace_hint(object.end(), std::string(field.key), Json());
                if (!build(field.value, at->second, depth + 1)) return false;
            }
            return true;
        }
        case dom::element_type::ARRAY: {
            if (depth > kMaxNestingDepth) return false;
            out = Json::array();
            auto& array = out.get_ref<Json::array_t&>();
            const dom::array elements(v);
            array.reserve(elements.size());
            for (const dom::element e : elements)
                if (!build(e, array.emplace_back(), depth + 1)) return false;
            return true;
        }
        case dom::element_type::STRING: out = std::string(std::string_view(v)); return true;
        case dom::element_type::BOOL: out = bool(v); return true;
        case dom::element_type::NULL_VALUE: out = nullptr; return true;
        case dom::element_type::DOUBLE: out = double(v); return true;
        case dom::element_type::UINT64: out = uint64_t(v); return true;
        case dom::element_type::INT64: {
            // The library keeps a whole number without a sign as unsigned.
            const int64_t i = int64_t(v);
            if (i == 0) sawZero = true;
            if (i >= 0) out = static_cast<uint64_t>(i);
            else out = i;
            return true;
        }
        }
        return true;
    }
};

// The library's readers (JSON text and CBOR) report what they read as SAX
// events and keep their own nesting on the heap; this builds the value from
// those events with an explicit stack, so that no depth of input recurses.
// Past the nesting limit it refuses or cuts (JsonDeepValues); a CBOR array or
// map that claims more entries than the input has bytes is refused before
// anything is made for it.
class DomBuilder {
public:
    DomBuilder(Json& root, JsonDeepValues deep, std::size_t inputBytes)
        : root_(root), deep_(deep), inputBytes_(inputBytes) {}

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return put(Json(v)); }
    bool string(Json::string_t& v) { return put(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return put(Json(std::move(v))); }
    bool start_object(std::size_t entries) { return open(Json::value_t::object, entries, 2); }
    bool start_array(std::size_t entries) { return open(Json::value_t::array, entries, 1); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& k) {
        if (skipping_ == 0) slot_ = &stack_.back()->get_ref<Json::object_t&>()[std::move(k)];
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception& e) {
        error_ = e.what();
        return false;
    }

    const std::string& error() const { return error_; }
    bool cut() const { return cut_; }

private:
    static constexpr std::size_t kIndefinite = static_cast<std::size_t>(-1);

    bool put(Json&& v) {
        if (skipping_ > 0) return true;
        if (stack_.empty()) {
            root_ = std::move(v);
            last_ = &root_;
        } else if (stack_.back()->is_array()) {
            auto& array = stack_.back()->get_ref<Json::array_t&>();
            array.push_back(std::move(v));
            last_ = &array.back();
        } else {
            *slot_ = std::move(v);
            last_ = slot_;
        }
        return true;
    }

    bool open(Json::value_t kind, std::size_t entries, std::size_t bytesPerEntry) {
        if (skipping_ > 0) {
            ++skipping_;
            return true;
        }
        if (entries != kIndefinite && entries > inputBytes_ / bytesPerEntry) {
            error_ = "damaged data: a container claims " + std::to_string(entries) + " entries in " +
                     std::to_string(inputBytes_) + " bytes";
            return false;
        }
        if (stack_.size() >= static_cast<std::size_t>(kMaxNestingDepth)) {
            if (deep_ == JsonDeepValues::Refuse) {
                error_ = "nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels";
                return false;
            }
            put(Json(Json::value_t::discarded));
            cut_ = true;
            skipping_ = 1;
            return true;
        }
        put(Json(kind));
        stack_.push_back(last_);
        return true;
    }

    bool close() {
        if (skipping_ > 0) --skipping_;
        else stack_.pop_back();
        return true;
    }

    Json& root_;
    JsonDeepValues deep_;
    std::size_t inputBytes_;
    std::vector<Json*> stack_; // the open containers, innermost last
    Json* slot_ = nullptr;     // where the value of the last key goes
    Json* last_ = nullptr;     // the value put last
    std::size_t skipping_ = 0; // levels open inside a container being cut
    bool cut_ = false;
    std::string error_;
};

template <class Iterator>
JsonParseResult readWithLibrary(Iterator begin, Iterator end, Json::input_format_t format,
                                JsonDeepValues deep, std::size_t inputBytes) {
    JsonParseResult r;
    Json value;
    DomBuilder builder(value, deep, inputBytes);
    bool ok = false;
    try {
        ok = Json::sax_parse(begin, end, &builder, format, /*strict=*/true);
    } catch (const Json::exception& e) {
        r.error = e.what();
        return r;
    }
    if (!ok) {
        r.error = builder.error().empty() ? std::string("unreadable data") : builder.error();
        return r;
    }
    r.value = std::move(value);
    r.cutDeepValues = builder.cut();
    return r;
}

// Whether the text may hold the number -0 (which the library keeps as a
// signed whole number and simdjson does not tell apart from 0).
bool mayHoldNegativeZero(std::string_view text) {
    for (size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 2)) {
        const char next = at + 2 < text.size() ? text[at + 2] : ' ';
        if (!(next >= '0' && next <= '9') && next != '.' && next != 'e' && next != 'E') return true;
    }
    return false;
}

// simdjson counts only the containers that hold something and refuses a
// text that reaches its limit: set to kMaxNestingDepth, it lets through at
// most kMaxNestingDepth - 1 such levels and one empty container below them,
// never more than the builder allows, so nothing it reads fails to build (a
// text exactly at the limit goes to the library's reader).
constexpr size_t kParserMaxDepth = kMaxNestingDepth;

// The text read by simdjson into `root`: with this thread's kept parser, or
// with one of its own (`own` holds it, and so what `root` points into) for a
// text larger than kKeptParserCapacity. False when the library's reader must
// read it: an empty text (possibly no buffer at all, which simdjson would
// copy from), anything simdjson refuses, no parser to be had.
bool readDom(std::string_view text, std::optional<dom::parser>& own, dom::element& root) {
    if (text.empty()) return false;
    thread_local dom::parser kept(kKeptParserCapacity);
    thread_local bool keptReady = kept.allocate(64u << 10, kParserMaxDepth) == simdjson::SUCCESS;
    dom::parser* parser = &kept;
    if (text.size() > kKeptParserCapacity || !keptReady) {
        own.emplace(text.size());
        if (own->allocate(text.size(), kParserMaxDepth) != simdjson::SUCCESS) return false;
        parser = &*own;
    }
    return parser->parse(text.data(), text.size()).get(root) == simdjson::SUCCESS;
}

std::optional<Json> fastParse(std::string_view text) {
    std::optional<dom::parser> own;
    dom::element root;
    if (!readDom(text, own, root)) return std::nullopt;
    Builder builder;
    Json value;
    if (!builder.build(root, value)) return std::nullopt;
    if (builder.sawZero && mayHoldNegativeZero(text)) return std::nullopt;
    return value;
}

bool isSinkKey(const JsonArrayElementSink& sink, std::string_view key) {
    for (const auto& k : sink.keys)
        if (k == key) return true;
    return false;
}

// The fast reading of parseJsonHandingOver; nullopt when the library must
// read the text (as fastParse). Nothing is handed over unless it succeeds:
// the parser refuses too deep a text before anything is built, and a text
// that may hold -0 or repeats a key of the sink goes to the library first.
std::optional<Json> fastParseHandingOver(std::string_view text, const JsonArrayElementSink& sink) {
    if (mayHoldNegativeZero(text)) return std::nullopt;
    std::optional<dom::parser> own;
    dom::element root;
    if (!readDom(text, own, root)) return std::nullopt;
    Builder builder;
    Json value;
    if (root.type() != dom::element_type::OBJECT) {
        if (!builder.build(root, value)) return std::nullopt;
        if (sink.begin) sink.begin();
        return value;
    }
    const dom::object fields(root);
    std::vector<std::string_view> seen;
    for (const dom::key_value_pair field : fields) {
        if (!isSinkKey(sink, field.key)) continue;
        for (const auto k : seen)
            if (k == field.key) return std::nullopt; // the last of them counts: the library decides
        seen.push_back(field.key);
    }
    if (sink.begin) sink.begin();
    value = Json::object();
    auto& object = value.get_ref<Json::object_t&>();
    for (const dom::key_value_pair field : fields) {
        auto at = object.emplace_hint(object.end(), std::string(field.key), Json());
        if (field.value.type() == dom::element_type::ARRAY && isSinkKey(sink, field.key)) {
            at->second = Json::array();
            for (const dom::element e : dom::array(field.value)) {
                Json one;
                // Not refused: the parser has kept the limit (a failure here
                // would leave elements handed over from a refused text).
                if (!builder.build(e, one, 3)) return std::nullopt;
                if (sink.element) sink.element(at->first, std::move(one));
            }
        } else if (!builder.build(field.value, at->second, 2)) {
            return std::nullopt;
        }
    }
    return value;
}

} // namespace

JsonParseResult parseJsonHandingOver(std::string_view text, const JsonArrayElementSink& sink) {
    JsonParseResult r;
    if ((r.value = fastParseHandingOver(text, sink))) return r;
    r = readWithLibrary(text.begin(), text.end(), Json::input_format_t::json, JsonDeepValues::Refuse, text.size());
    if (!r.ok()) return r;
    if (sink.begin) sink.begin();
    if (!r.value->is_object()) return r;
    for (auto& [key, value] : r.value->get_ref<Json::object_t&>()) {
        if (!value.is_array() || !isSinkKey(sink, key)) continue;
        Json elements = std::exchange(value, Json::array());
        for (auto& one : elements.get_ref<Json::array_t&>())
            if (sink.element) sink.element(key, std::exchange(one, Json()));
    }
    return r;
}

JsonParseResult parseJson(std::string_view text, JsonDeepValues deep) {
    JsonParseResult r;
    if ((r.value = fastParse(text))) return r;
    return readWithLibrary(text.begin(), text.end(), Json::input_format_t::json, deep, text.size());
}
JsonParseResult parseJson(const Bytes& data, JsonDeepValues deep) {
    return parseJson(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), deep);
}

JsonParseResult parseCbor(const std::uint8_t* begin, const std::uint8_t* end) {
    return readWithLibrary(begin, end, Json::input_format_t::cbor, JsonDeepValues::Refuse,
                           static_cast<std::size_t>(end - begin));
}

bool jsonHoldsDiscardedValue(const Json& value) {
    if (value.is_discarded()) return true;
    if (!value.is_structured()) return false;
    for (const auto& inner : value)
        if (jsonHoldsDiscardedValue(inner)) return true;
    return false;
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
