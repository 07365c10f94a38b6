#pragma once
// Colours from hexadecimal texts ("#165EB5", "0X165EB5", " 165eb5 ").

#include "Platform/UIKit/UIColor.h"

#include <string>

// Trims blanks and line breaks, upper-cases; a text longer than five
// characters loses a leading "0X", then a leading "#"; exactly six hexadecimal
// digits left give that opaque colour. Anything else gives the clear colour
// (six characters that are not all hexadecimal digits included).
UIColorPtr colorWithString(const std::string& text);
// The same.
UIColorPtr kq_parse(const std::string& text);
