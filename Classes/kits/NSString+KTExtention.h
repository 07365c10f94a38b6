#pragma once
// Operations on texts used across the app: the reply-code test, validators of
// the sign-in and amount fields, nil/empty helpers, the half-width length for
// ticket columns, pinyin for dish search, JSON texts for list parameters and
// new identifiers.

#include "Platform/Foundation/Types.h"
#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIFont.h"

#include <cstddef>
#include <optional>
#include <string>

// The reply envelope's success code and the no-network code.
inline const std::string MCHttpSuccessCode = "00";
inline const std::string MCHttpNoNetworkCode = "-501";

// Whether the text is exactly "00". A JSON value counts only when it is that text.
bool isMCHttpSucces(const std::string& code);
bool isMCHttpSucces(const std::optional<std::string>& code);
bool isMCHttpSucces(const Json& code);

// Digits, then an optional point and at most two decimals ("12", "12.", "12.34").
bool isNumber(const std::string& text);
// Exactly six digits (the SMS code).
bool isValidCode(const std::string& text);
// A mainland mobile number of the prefixes the stores' diners use.
bool isMobilePhoneNumber(const std::string& text);

// The text when it has at least one character, else "" (nil included).
std::string stringOrEmptyStr(const std::optional<std::string>& text);
// The text when it has at least one character, else the replacement.
std::string stringOrEmptyStr(const std::optional<std::string>& text, const std::string& replaceString);

// Width in half-width columns: each UTF-16 unit below 127 counts 1, every
// other unit 2 (a Chinese character counts 2).
std::size_t kt_halfStringLength(const std::string& text);

// Size of the text on one line in the font.
CGSize kt_sizeWithFont(const std::string& text, const UIFontPtr& font);
// Size of the text's bounding box laid out in lines within maxSize, from the
// line-fragment origin and with the font's leading; not rounded.
CGSize kt_sizeWithMaxSize(const std::string& text, const CGSize& maxSize, const NSTextAttributes& attributes);

// The text in pinyin without tone marks ("宫保鸡丁" -> "gong bao ji ding");
// Latin letters, digits and punctuation pass through. A Latin word next to
// Chinese characters is set off by a blank ("可乐Coke" -> "ke le Coke"), so
// its initial counts in pinYinHeadStr.
std::string pinYinStr(const std::string& text);
// The capital initials of pinYinStr's words ("宫保鸡丁" -> "GBJD").
std::string pinYinHeadStr(const std::string& text);
// The same from a text already in pinyin (pinYinHeadStr(t) is
// pinYinInitials(pinYinStr(t))), for callers that keep both.
std::string pinYinInitials(const std::string& pinyin);

// Compact JSON text of a dictionary or array (no whitespace); nullopt for any
// other value, or one that cannot be written as JSON (binary data, NaN).
std::optional<std::string> prettyPrintedJson(const Json& object);
// Bytes taken as UTF-8 text; nullopt when they are not valid UTF-8.
std::optional<std::string> prettyPrintedJson(const Bytes& utf8);
// The dictionary or array the text parses to; nullopt otherwise.
std::optional<Json> JSONValue(const std::string& text);

// A new random UUID as 32 upper-case hexadecimal digits (no hyphens).
std::string getUUID();
