#pragma once
// One-line widths of plain texts from remembered character advances, without
// shaping the text each time.
//
// A list measures a dozen texts per row. Shaping a line costs microseconds;
// adding up advances costs nanoseconds, and gives exactly the same width as
// long as the font changes nothing with context. Whether it does is read from
// the font's own layout tables, once per font: no glyph substitutions at all,
// and positioning made only of pair kerning that moves the first glyph's
// advance (the fixed font's "kern"). Then a line's width is
//     sum of the characters' advances
//   + the kerning of each pair whose first glyph the kerning covers
//   + the part of the last glyph that hangs past its advance,
// which is how the text layout counts a line's natural width. Advances, pair
// kerning and overhangs come from the text layout itself (each character, and
// each covered pair, shaped once), so nothing here needs to know the font's
// metrics.
//
// Anything else takes the full layout: characters the font does not have
// (another font would draw them, changing the line's height), marks, format
// and control characters, right-to-left letters and Arabic digits, blanks
// other than the space, a blank at the end (a line does not count trailing
// blanks) and characters outside the basic plane. Per thread, no locking.

#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/UIFont.h"

#include <optional>
#include <string_view>

class UIFontAdvances {
public:
    // The size of the one line the text makes in the font, or nullopt when it
    // needs the full layout. Needs a Qt GUI application.
    static std::optional<CGSize> lineSize(std::string_view utf8, const UIFont& font);
    // Whether the font's tables allow measuring by advances at all.
    static bool measuresByAdvances(const UIFont& font);
};
