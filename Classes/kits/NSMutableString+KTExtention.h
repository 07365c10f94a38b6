#pragma once
// Building texts part by part (ticket lines, joined lists).

#include <cstdint>
#include <string>

// Appends `count` blanks (nothing for zero or less).
void appendSpace(std::string& text, std::int64_t count);
void appendSpace(std::string& text);
// One blank, only when the text is not empty.
void appendSpaceIfHasLength(std::string& text);
// When `part` is not empty: appendSpaceIfHasLength, then the part.
void appendPrefixSpaceString(std::string& text, const std::string& part);
// When `part` is not empty: the prefix if the text is not empty, then the part
// (joins a list with a separator).
void appendString(std::string& text, const std::string& part, const std::string& withPrefixStr);
