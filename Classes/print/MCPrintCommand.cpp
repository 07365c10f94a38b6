/*
 * Looks up three-byte printer commands and converts ticket text between UTF-8 and GB 18030. Text
 * passes through ICU converters in runs; a character from the pinned table ends the current run
 * and is taken from the table instead. Encoding and decoding read the same table, so a character
 * pinned one way is pinned the other way too. Each thread keeps its own converters, so calls on
 * different threads share only constant tables.
 */
#include "Classes/print/MCPrintCommand.h"

#include "Platform/Foundation/UTF16.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

struct CommandEntry {
    std::uint8_t bytes[3];
    const char* name;
};

// A row's position is its command index, so the rows must stay in the order of
// MCPrintCommand::Index. The array size is fixed by kCount: a row left out would not fail to
// compile but leave a last entry of zeros with a null name.
constexpr CommandEntry kCommands[MCPrintCommand::kCount] = {
    {{0x1B, 0x40, 0x00}, "init"},          // ESC @, then one NUL
    {{0x1B, 0x4D, 0x00}, "font A"},        // ESC M 0
    {{0x1B, 0x4D, 0x01}, "font B"},        // ESC M 1
    {{0x1D, 0x21, 0x00}, "normal"},        // GS ! 0
    {{0x1D, 0x21, 0x01}, "double"},        // GS ! 1: double height
    {{0x1B, 0x45, 0x00}, "bold off"},      // ESC E 0
    {{0x1B, 0x45, 0x01}, "bold"},          // ESC E 1
    {{0x1B, 0x7B, 0x00}, "upright"},       // ESC { 0
    {{0x1B, 0x7B, 0x01}, "upside down"},   // ESC { 1
    {{0x1D, 0x42, 0x00}, "reverse off"},   // GS B 0
    {{0x1D, 0x42, 0x01}, "reverse"},       // GS B 1
    {{0x1B, 0x56, 0x00}, "rotation off"},  // ESC V 0
    {{0x1B, 0x56, 0x01}, "rotation"},      // ESC V 1
    {{0x1B, 0x64, 0x01}, "feed"},          // ESC d 1
};

// Characters whose 2000-edition bytes differ from the 2005 or the 2022 table.
struct Pinned {
    // A single UTF-16 unit, so only characters up to U+FFFF can be pinned. Of the four bytes only
    // the first `length` count.
    char16_t unit;
    std::uint8_t length;
    std::uint8_t bytes[4];
};

// Must stay in ascending order of unit, because pinnedUnit does a binary search. A new row also
// needs its first two UTF-8 bytes let through by the candidate test in appendGB18030, or encoding
// will pass it by while decoding still honours it.
constexpr Pinned kPinned[] = {
    {0x1E3F, 4, {0x81, 0x35, 0xF4, 0x37}},
    {0x9FB4, 4, {0x82, 0x35, 0x90, 0x37}},
    {0x9FB5, 4, {0x82, 0x35, 0x90, 0x38}},
    {0x9FB6, 4, {0x82, 0x35, 0x90, 0x39}},
    {0x9FB7, 4, {0x82, 0x35, 0x91, 0x30}},
    {0x9FB8, 4, {0x82, 0x35, 0x91, 0x31}},
    {0x9FB9, 4, {0x82, 0x35, 0x91, 0x32}},
    {0x9FBA, 4, {0x82, 0x35, 0x91, 0x33}},
    {0x9FBB, 4, {0x82, 0x35, 0x91, 0x34}},
    {0xE78D, 2, {0xA6, 0xD9}},
    {0xE78E, 2, {0xA6, 0xDA}},
    {0xE78F, 2, {0xA6, 0xDB}},
    {0xE790, 2, {0xA6, 0xDC}},
    {0xE791, 2, {0xA6, 0xDD}},
    {0xE792, 2, {0xA6, 0xDE}},
    {0xE793, 2, {0xA6, 0xDF}},
    {0xE794, 2, {0xA6, 0xEC}},
    {0xE795, 2, {0xA6, 0xED}},
    {0xE796, 2, {0xA6, 0xF3}},
    {0xE7C7, 2, {0xA8, 0xBC}},
    {0xE81E, 2, {0xFE, 0x59}},
    {0xE826, 2, {0xFE, 0x61}},
    {0xE82B, 2, {0xFE, 0x66}},
    {0xE82C, 2, {0xFE, 0x67}},
    {0xE832, 2, {0xFE, 0x6D}},
    {0xE843, 2, {0xFE, 0x7E}},
    {0xE854, 2, {0xFE, 0x90}},
    {0xE864, 2, {0xFE, 0xA0}},
    {0xFE10, 4, {0x84, 0x31, 0x82, 0x36}},
    {0xFE11, 4, {0x84, 0x31, 0x82, 0x37}},
    {0xFE12, 4, {0x84, 0x31, 0x82, 0x38}},
    {0xFE13, 4, {0x84, 0x31, 0x82, 0x39}},
    {0xFE14, 4, {0x84, 0x31, 0x83, 0x30}},
    {0xFE15, 4, {0x84, 0x31, 0x83, 0x31}},
    {0xFE16, 4, {0x84, 0x31, 0x83, 0x32}},
    {0xFE17, 4, {0x84, 0x31, 0x83, 0x33}},
    {0xFE18, 4, {0x84, 0x31, 0x83, 0x34}},
    {0xFE19, 4, {0x84, 0x31, 0x83, 0x35}},
};

const Pinned* pinnedUnit(char16_t u) {
    // The bound is the first row's unit; a smaller first row has to lower it as well.
    if (u < 0x1E3F) return nullptr;   // the common case: ASCII and most of the BMP below
    const auto* end = std::end(kPinned);
    const auto* it = std::lower_bound(std::begin(kPinned), end, u,
                                      [](const Pinned& p, char16_t v) { return p.unit < v; });
    return it != end && it->unit == u ? it : nullptr;
}

// The rows are sorted by unit and not by bytes, so this goes through them one by one.
const Pinned* pinnedBytes(const std::uint8_t* b, std::size_t n) {
    for (const auto& p : kPinned)
        if (p.length == n && std::equal(b, b + n, p.bytes)) return &p;
    return nullptr;
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// One converter per thread, opened on first use; conversions reset it.
UConverter* converter(bool toUnicodeStrict) {
    // Two slots, because the decoder is set to stop at bytes it cannot map, while the encoder
    // keeps ICU's default handling.
    thread_local Converter encoder, decoder;
    Converter& slot = toUnicodeStrict ? decoder : encoder;
    if (!slot) {
        UErrorCode err = U_ZERO_ERROR;
        slot.reset(ucnv_open("gb18030", &err));
        if (U_FAILURE(err)) {
            // An empty slot makes the next call on this thread try to open the converter again.
            slot.reset();
            return nullptr;
        }
        if (toUnicodeStrict) ucnv_setToUCallBack(slot.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    }
    return slot.get();
}

// One UTF-8 reader per thread, opened on first use. Bytes that are no UTF-8
// read as U+FFFD.
UConverter* utf8Reader() {
    thread_local Converter reader;
    if (!reader) {
        UErrorCode err = U_ZERO_ERROR;
        reader.reset(ucnv_open("UTF-8", &err));
        if (U_FAILURE(err)) reader.reset();
    }
    return reader.get();
}

// UTF-8 bytes through the library's gb18030 converter.
void appendRun(const char* utf8, std::size_t count, Bytes& out) {
    if (count == 0) return;
    UConverter* from = utf8Reader();
    UConverter* to = converter(false);
    if (!from || !to) return;   // the library always has both; nothing sensible to write without them
    ucnv_reset(from);
    ucnv_reset(to);
    const std::size_t start = out.size();
    out.resize(start + count * 2 + 8);   // 3-byte UTF-8 -> at most 4 bytes; 1 -> 1; 2 -> 2; 4 -> 4
    // Taken after the resize, which may move the storage; that is also why the old end is kept as
    // an offset and not as a pointer.
    char* target = reinterpret_cast<char*>(out.data() + start);
    const char* source = utf8;
    UErrorCode err = U_ZERO_ERROR;
    // Each run is converted as a complete text in one call: reset and flush are both true, and the
    // four null pivot arguments make ICU use its own intermediate buffer.
    ucnv_convertEx(to, from, &target, reinterpret_cast<char*>(out.data() + out.size()), &source, utf8 + count,
                   nullptr, nullptr, nullptr, nullptr, true, true, &err);
    // Cuts off the unused room, or on failure everything this run added, so `out` never keeps a
    // half-written run.
    out.resize(U_FAILURE(err) ? start : static_cast<std::size_t>(reinterpret_cast<std::uint8_t*>(target) - out.data()));
}

// The code point of the 3-byte UTF-8 sequence at s[i], or 0.
char16_t threeByteUnit(std::string_view s, std::size_t i) {
    // The lead byte is not checked here; the caller has done that. E1 B8 BF gives 0x1000 | 0xE00 |
    // 0x3F = 0x1E3F. A sequence cut short or malformed gives 0, which pinnedUnit turns down as
    // below its first row.
    if (i + 2 >= s.size()) return 0;
    const auto b0 = static_cast<unsigned char>(s[i]), b1 = static_cast<unsigned char>(s[i + 1]),
               b2 = static_cast<unsigned char>(s[i + 2]);
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
    return static_cast<char16_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

// Length of the GB 18030 character at `i` (1, 2 or 4), or 0 when no
// character starts there.
std::size_t characterLength(const Bytes& b, std::size_t i) {
    // Needs i < b.size(). Only the shape is judged: 82 35 90 37 has a digit-range second byte and
    // counts as four, B0 A6 as two, and a lone lead byte at the end as 0. Whether a well-formed
    // code maps to a character is left to the converter.
    const std::uint8_t c = b[i];
    if (c < 0x80) return 1;
    if (c == 0x80 || c == 0xFF || i + 1 >= b.size()) return 0;
    const std::uint8_t d = b[i + 1];
    if ((d >= 0x40 && d <= 0x7E) || (d >= 0x80 && d <= 0xFE)) return 2;
    if (d >= 0x30 && d <= 0x39 && i + 3 < b.size() && b[i + 2] >= 0x81 && b[i + 2] <= 0xFE && b[i + 3] >= 0x30 &&
        b[i + 3] <= 0x39)
        return 4;
    return 0;
}

bool decodeRun(const std::uint8_t* bytes, std::size_t count, std::u16string& out) {
    if (count == 0) return true;
    UConverter* conv = converter(true);
    if (!conv) return false;
    // Characters of 1, 2 and 4 bytes give at most 1, 1 and 2 units, so `count` units are enough;
    // the spare ones leave room for the NUL that ICU appends and n does not count.
    std::u16string units(count + 4, u'\0');
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()),
                                    reinterpret_cast<const char*>(bytes), static_cast<int32_t>(count), &err);
    if (U_FAILURE(err)) return false;
    out.append(units.data(), static_cast<std::size_t>(n));
    return true;
}

} // namespace

Bytes MCPrintCommand::bytes(int index) {
    if (index < 0 || index >= kCount) return {};
    const auto& b = kCommands[index].bytes;
    return Bytes(std::begin(b), std::end(b));
}

int MCPrintCommand::indexOf(const Bytes& command) {
    // The length has to match first, since std::equal walks the command's length over an array of
    // three bytes.
    if (command.size() != kLength) return -1;
    for (int i = 0; i < kCount; ++i)
        if (std::equal(command.begin(), command.end(), kCommands[i].bytes)) return i;
    return -1;
}

const char* MCPrintCommand::name(int index) {
    if (index < 0 || index >= kCount) return "";
    return kCommands[index].name;
}

namespace MCPrintEncoding {

void appendGB18030(std::string_view utf8, Bytes& out) {
    // Runs between pinned characters go through the converter whole. Every
    // pinned character is a three-byte UTF-8 sequence led by E1, E9, EE or EF.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // Bytes below E1 cannot lead a pinned character, and a last byte has no second byte to
        // test; both simply stay in the current run.
        if (b < 0xE1 || i + 1 >= utf8.size()) continue;
        // Lead and second byte of U+1E3F, U+9FB4-9FBB, U+E78D-E864, U+FE10-FE19.
        const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
        const bool candidate = (b == 0xE1 && b1 == 0xB8) || (b == 0xE9 && b1 == 0xBE) ||
                               (b == 0xEE && b1 >= 0x9E && b1 <= 0xA1) || (b == 0xEF && b1 == 0xB8);
        if (!candidate) {
            // Past the character's continuation bytes.
            for (int k = 0; k < 3 && i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80; ++k)
                ++i;
            continue;
        }
        // The candidate test looks at two bytes only, so unpinned neighbours get this far: E9 BE
        // 80 is U+9F80, has no row and stays in the run.
        const Pinned* p = pinnedUnit(threeByteUnit(utf8, i));
        if (!p) continue;
        // The pending run goes out first to keep the text in order. With "a", U+1E3F, "b" the
        // pinned character is met at i = 1: "a" is converted, the pinned bytes follow, runStart
        // becomes 4, and the last call below converts "b".
        appendRun(utf8.data() + runStart, i - runStart, out);
        out.insert(out.end(), p->bytes, p->bytes + p->length);
        runStart = i + 3;
        i += 2;
    }
    appendRun(utf8.data() + runStart, utf8.size() - runStart, out);
}

Bytes gb18030(std::string_view utf8) {
    Bytes out;
    out.reserve(utf8.size() * 2 + 8);
    appendGB18030(utf8, out);
    return out;
}

std::optional<std::string> textFromGB18030(const Bytes& bytes) {
    std::u16string units;
    std::size_t runStart = 0, i = 0;
    // Steps by whole characters, so pinned bytes match only where a character starts. In B0 A6 D9
    // 40 the middle pair A6 D9 looks like a pinned code but belongs to two neighbouring
    // characters.
    while (i < bytes.size()) {
        const std::size_t n = characterLength(bytes, i);
        // One malformed character rejects the whole text; no partial result is returned.
        if (n == 0) return std::nullopt;
        if (n > 1) {
            if (const Pinned* p = pinnedBytes(&bytes[i], n)) {
                // The run before the pinned character is decoded first, or the units would come
                // out of order.
                if (!decodeRun(bytes.data() + runStart, i - runStart, units)) return std::nullopt;
                units.push_back(p->unit);
                runStart = i + n;
            }
        }
        i += n;
    }
    if (!decodeRun(bytes.data() + runStart, bytes.size() - runStart, units)) return std::nullopt;
    return UTF16::fromUTF16(units);
}

} // namespace MCPrintEncoding
