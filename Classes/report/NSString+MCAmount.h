#pragma once
// Fen texts of the account screens as yuan texts: the fen are read as an
// exact decimal (never as a binary float, which loses whole fen above 2^24)
// and shown with at least two decimals, as kq_toDecimalString writes them.
//
//   mc_yuanTextFromFenText("1230")      -> "12.30"
//   mc_yuanTextFromFenText("16777217")  -> "167772.17"
//   mc_yuanTextFromFenText(nil or "")   -> "0.00"
//   mc_yuanTextFromFenText("abc")       -> "--"

#include "Platform/Foundation/NSDecimalNumber.h"

#include <optional>
#include <string>

// The exact fen value of a text (surrounding blanks allowed); nil or blank
// text is 0; text that is no number gives nullopt.
std::optional<NSDecimalNumber> mc_fenFromText(const std::optional<std::string>& text);
std::string mc_yuanTextFromFenText(const std::optional<std::string>& fen);
