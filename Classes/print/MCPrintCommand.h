#pragma once
// The printer's command table and the text encoding of tickets.
//
// Commands: fourteen ESC/POS commands of exactly three bytes, addressed by
// index (0 initialise, 4 double height, ...; see MCPrintCommand.cpp). A
// command always goes out as all three bytes, the trailing NUL of index 0
// included.
//
// Text: the thermal printers read GB 18030 in its 2000 edition. Today's
// converters follow the later tables, which map a few characters
// differently: U+1E3F and U+E7C7 swapped places in 2005, and 2022 moved the
// vertical forms U+FE10-FE19 and the ideographs U+9FB4-9FBB onto the two-byte
// codes that the private-use characters U+E78D-E796 and U+E81E... held. Those
// characters are written here as the 2000 edition writes them, whatever
// edition the converter library follows; every other character goes through
// the library's "gb18030" converter. No byte-order mark, no terminator.

#include "Platform/Foundation/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct MCPrintCommand {
    static constexpr int kCount = 14;
    static constexpr std::size_t kLength = 3;

    enum Index : int {
        Initialise = 0,
        FontA = 1,
        FontB = 2,
        NormalSize = 3,
        DoubleHeight = 4,
        BoldOff = 5,
        BoldOn = 6,
        UpsideDownOff = 7,
        UpsideDownOn = 8,
        ReverseOff = 9,
        ReverseOn = 10,
        RotationOff = 11,
        RotationOn = 12,
        FeedLine = 13,
    };

    // The three bytes of the entry; empty for an index outside 0 to 13.
    static Bytes bytes(int index);
    // The entry whose bytes these are, or -1.
    static int indexOf(const Bytes& command);
    // A short name for people ("init", "double", ...); "" outside the table.
    static const char* name(int index);
};

namespace MCPrintEncoding {

// The text's GB 18030-2000 bytes, appended to `out`. Bytes that are no UTF-8
// are written as U+FFFD.
void appendGB18030(std::string_view utf8, Bytes& out);
Bytes gb18030(std::string_view utf8);

// GB 18030-2000 bytes as UTF-8; nullopt when they are not GB 18030.
std::optional<std::string> textFromGB18030(const Bytes& bytes);

} // namespace MCPrintEncoding
