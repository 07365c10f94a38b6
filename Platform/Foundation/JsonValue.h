#pragma once
// Reading and writing JSON texts.
//
// A text that is no JSON gives an error value, never an exception. Numbers
// keep whole apart from fractional (7 and 7.5 are different kinds); bools,
// texts and null stay what they are. The writer is compact: no whitespace at
// all, as list parameters travel in one form field.
//
// Containers nested deeper than kMaxNestingDepth (Types.h) make a text
// unreadable like any other error; nothing is followed recursively past that,
// so neither reading nor using a value can run out of stack.

#include "Platform/Foundation/Json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonParseResult {
    std::optional<Json> value; // set on success
    std::string error;         // why it failed, on failure
    bool cutDeepValues = false; // JsonDeepValues::Discard only: some were cut
    bool ok() const { return value.has_value(); }
};

// What a reader does with a container nested deeper than kMaxNestingDepth.
enum class JsonDeepValues {
    Refuse,  // the whole text is unreadable
    Discard, // that container is read as a discarded value (is_discarded())
             // and the rest of the text as usual; for a channel that must still
             // learn which of several messages could not be read
};

JsonParseResult parseJson(std::string_view text, JsonDeepValues deep = JsonDeepValues::Refuse);
JsonParseResult parseJson(const Bytes& data, JsonDeepValues deep = JsonDeepValues::Refuse);

// Where the elements of a reply's large arrays go while the reply is read
// (parseJsonHandingOver).
struct JsonArrayElementSink {
    std::vector<std::string> keys; // keys of the top-level dictionary
    // Called once for every readable text, before its first element.
    std::function<void()> begin;
    // Each element of the array under `key`, in order.
    std::function<void(const std::string& key, Json&& element)> element;
};

// parseJson, except that the elements of the arrays under sink.keys in the
// top-level dictionary go to sink.element one at a time, each made, handed
// over and released before the next is made, and those keys hold empty
// arrays in the value returned. A large reply then never holds all its
// elements as one value, and each is read while it is still in the cache.
// Values, kinds of numbers, limits and errors are exactly parseJson's; a key
// whose value is no array, or a text whose top level is no dictionary, is
// left as it is. What was handed over counts only when the result is ok (a
// caller keeps it until then; begin starts every text afresh).
JsonParseResult parseJsonHandingOver(std::string_view text, const JsonArrayElementSink& sink);

// One CBOR data item (RFC 8949), the whole input, read with the same limits:
// nesting as above, and an array or map that claims more entries than the
// input has bytes left is damaged. Never throws.
JsonParseResult parseCbor(const std::uint8_t* begin, const std::uint8_t* end);

// Whether a discarded value lies anywhere inside (see JsonDeepValues::Discard).
bool jsonHoldsDiscardedValue(const Json& value);

// Compact text of any JSON value ({"a":[1,2]}). Invalid UTF-8 inside texts
// is replaced by U+FFFD instead of failing.
std::string compactJsonString(const Json& value);

// The value as one form or log text: a text as it is, a number by its
// description ("7", "7.5"), bools "1"/"0", null "", containers their compact
// JSON text.
std::string jsonValueDescription(const Json& value);

// Whether a value is a JSON dictionary / array / text (short forms for the
// type tests the app does everywhere).
inline bool isJsonDictionary(const Json& v) { return v.is_object(); }
inline bool isJsonArray(const Json& v) { return v.is_array(); }
inline bool isJsonText(const Json& v) { return v.is_string(); }
