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

#include "Platform/Foundation/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
