#pragma once
// Texts in other character sets and percent-encoding (ICU converters).
//
// The app's texts are UTF-8. The store server reads form bodies in GB18030, so
// a form is encoded by turning each name and value into the bytes of the
// chosen character set and percent-escaping those bytes.

#include "Platform/Foundation/Types.h"

#include <optional>
#include <string>
#include <string_view>

namespace TextEncoding {

// The UTF-8 text in the named character set ("GB18030", "UTF-8", ...). None when
// the character set is unknown, the text is not valid UTF-8, or a character has
// no form in that set.
std::optional<std::string> fromUtf8(std::string_view utf8, const std::string& charset);
// Bytes in the named character set as UTF-8; none when the set is unknown or the
// bytes are not valid in it.
std::optional<std::string> toUtf8(std::string_view bytes, const std::string& charset);

// Percent-escapes bytes for a URL query or form body: letters, digits and
// "-._~" stay, every other byte becomes "%XX" (upper-case hex).
std::string percentEscape(std::string_view bytes);
// Reverses percentEscape ("+" also reads as a blank); malformed escapes stay as
// they are.
std::string percentUnescape(std::string_view text);

// A form body or query string from a dictionary: "name=value" pairs joined with
// "&", sorted by name; texts encoded in the character set and escaped, numbers
// and booleans written as text, null as the empty text, arrays and dictionaries
// as compact JSON. Fails (none) when a text has no form in the character set.
std::optional<std::string> formURLEncoded(const Json& params, const std::string& charset);

} // namespace TextEncoding
