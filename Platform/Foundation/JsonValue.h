#pragma once
// Reading and writing JSON texts.
//
// A text that is no JSON gives an error value, never an exception. Numbers
// keep whole apart from fractional (7 and 7.5 are different kinds); bools,
// texts and null stay what they are. The writer is compact: no whitespace at
// all, as list parameters travel in one form field.

#include "Platform/Foundation/Types.h"

#include <optional>
#include <string>
#include <string_view>

struct JsonParseResult {
    std::optional<Json> value; // set on success
    std::string error;         // why it failed, on failure
    bool ok() const { return value.has_value(); }
};

JsonParseResult parseJson(std::string_view text);
JsonParseResult parseJson(const Bytes& data);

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
