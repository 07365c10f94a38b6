#include "Platform/UIKit/UIFontAdvances.h"

#include "Platform/UIKit/QtBridge.h"

#include <QByteArray>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// ---- the font's layout tables --------------------------------------------------

// Big-endian reads within a table; every read is bounds-checked, and a table
// that does not read whole disables measuring by advances.
class TableReader {
public:
    explicit TableReader(const QByteArray& bytes) : data_(bytes) {}
    bool u16(std::size_t at, std::uint16_t& out) const {
        if (at + 2 > static_cast<std::size_t>(data_.size())) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(data_.constData()) + at;
        out = static_cast<std::uint16_t>(p[0] << 8 | p[1]);
        return true;
    }
    bool u32(std::size_t at, std::uint32_t& out) const {
        std::uint16_t hi = 0, lo = 0;
        if (!u16(at, hi) || !u16(at + 2, lo)) return false;
        out = static_cast<std::uint32_t>(hi) << 16 | lo;
        return true;
    }

private:
    const QByteArray& data_;
};

constexpr std::uint16_t kPairPos = 2;
constexpr std::uint16_t kExtensionPos = 9;
constexpr std::uint16_t kXAdvance = 0x0004;
constexpr std::uint16_t kIgnoreBaseGlyphs = 0x0002;

// Reads the header of a GSUB or GPOS table; false when it does not read or
// varies its features (feature variations are not followed here).
bool readHeader(const TableReader& t, std::uint16_t& scriptList, std::uint16_t& featureList,
                std::uint16_t& lookupList) {
    std::uint16_t major = 0, minor = 0;
    if (!t.u16(0, major) || !t.u16(2, minor) || major != 1) return false;
    if (!t.u16(4, scriptList) || !t.u16(6, featureList) || !t.u16(8, lookupList)) return false;
    if (minor >= 1) {
        std::uint32_t variations = 0;
        if (!t.u32(10, variations) || variations != 0) return false;
    }
    return true;
}

// The lookups one feature uses, added to `lookups`.
bool featureLookups(const TableReader& t, std::uint16_t featureList, std::uint16_t featureIndex,
                    std::vector<std::uint16_t>& lookups) {
    std::uint16_t count = 0, offset = 0, lookupCount = 0;
    if (!t.u16(featureList, count) || featureIndex >= count) return false;
    if (!t.u16(featureList + 2 + 6u * featureIndex + 4, offset)) return false;
    const std::size_t feature = featureList + offset;
    if (!t.u16(feature + 2, lookupCount)) return false;
    for (std::uint16_t k = 0; k < lookupCount; ++k) {
        std::uint16_t index = 0;
        if (!t.u16(feature + 4 + 2u * k, index)) return false;
        lookups.push_back(index);
    }
    return true;
}

// The lookups a language system of the table uses (sorted, each once).
bool langSysLookups(const TableReader& t, std::size_t langSys, std::uint16_t featureList,
                    std::vector<std::uint16_t>& lookups) {
    std::uint16_t required = 0, count = 0;
    if (!t.u16(langSys + 2, required) || !t.u16(langSys + 4, count)) return false;
    if (required != 0xFFFF && !featureLookups(t, featureList, required, lookups)) return false;
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint16_t feature = 0;
        if (!t.u16(langSys + 6 + 2u * i, feature) || !featureLookups(t, featureList, feature, lookups)) return false;
    }
    std::sort(lookups.begin(), lookups.end());
    lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
    return true;
}

// The lookups the table applies, which must be the same for every script
// and language (so a text's script cannot change what applies), with a
// script that the shaper falls back on for the scripts the table does not
// name ("DFLT", "dflt" or, last, "latn").
bool uniformLookups(const TableReader& t, std::vector<std::uint16_t>& lookups) {
    std::uint16_t scriptList = 0, featureList = 0, lookupList = 0, scripts = 0;
    if (!readHeader(t, scriptList, featureList, lookupList) || !t.u16(scriptList, scripts)) return false;
    bool first = true, hasDefault = scripts == 0;
    for (std::uint16_t i = 0; i < scripts; ++i) {
        const std::size_t record = scriptList + 2 + 6u * i;
        std::uint32_t tag = 0;
        std::uint16_t offset = 0, defaultLangSys = 0, langSysCount = 0;
        if (!t.u32(record, tag) || !t.u16(record + 4, offset)) return false;
        if (tag == 0x44464C54 || tag == 0x64666C74 || tag == 0x6C61746E) hasDefault = true; // DFLT dflt latn
        const std::size_t script = scriptList + offset;
        if (!t.u16(script, defaultLangSys) || !t.u16(script + 2, langSysCount)) return false;
        std::vector<std::size_t> systems;
        if (defaultLangSys != 0) systems.push_back(script + defaultLangSys);
        for (std::uint16_t k = 0; k < langSysCount; ++k) {
            std::uint16_t langOffset = 0;
            if (!t.u16(script + 2 + 6u * k + 4 + 2, langOffset)) return false;
            systems.push_back(script + langOffset);
        }
        for (std::size_t langSys : systems) {
            std::vector<std::uint16_t> these;
            if (!langSysLookups(t, langSys, featureList, these)) return false;
            if (first) lookups = these;
            else if (these != lookups) return false;
            first = false;
        }
    }
    return hasDefault || lookups.empty();
}

// Adds the glyphs of a coverage table to `covered`.
bool readCoverage(const TableReader& t, std::size_t at, std::vector<bool>& covered) {
    auto mark = [&](std::uint32_t glyph) {
        if (glyph >= covered.size()) covered.resize(glyph + 1, false);
        covered[glyph] = true;
    };
    std::uint16_t format = 0, count = 0;
    if (!t.u16(at, format) || !t.u16(at + 2, count)) return false;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (format == 1) {
            std::uint16_t glyph = 0;
            if (!t.u16(at + 4 + 2u * i, glyph)) return false;
            mark(glyph);
        } else if (format == 2) {
            std::uint16_t first = 0, last = 0;
            if (!t.u16(at + 4 + 6u * i, first) || !t.u16(at + 6 + 6u * i, last) || last < first) return false;
            for (std::uint32_t g = first; g <= last; ++g) mark(g);
        } else {
            return false;
        }
    }
    return true;
}

// Whether every positioning lookup the features use is pair kerning that
// only changes the first glyph's advance; the glyphs such a pair can start
// with go into `firstGlyphs`.
bool onlyPairKerning(const QByteArray& gpos, std::vector<bool>& firstGlyphs) {
    if (gpos.isEmpty()) return true;
    const TableReader t(gpos);
    std::vector<std::uint16_t> used;
    std::uint16_t lookupList = 0, lookupCount = 0;
    if (!uniformLookups(t, used) || !t.u16(8, lookupList) || !t.u16(lookupList, lookupCount)) return false;
    for (std::uint16_t index : used) {
        std::uint16_t offset = 0, type = 0, flags = 0, subtables = 0;
        if (index >= lookupCount || !t.u16(lookupList + 2 + 2u * index, offset)) return false;
        const std::size_t lookup = lookupList + offset;
        if (!t.u16(lookup, type) || !t.u16(lookup + 2, flags) || !t.u16(lookup + 4, subtables)) return false;
        if (flags & kIgnoreBaseGlyphs) return false;
        for (std::uint16_t s = 0; s < subtables; ++s) {
            std::uint16_t subOffset = 0;
            if (!t.u16(lookup + 6 + 2u * s, subOffset)) return false;
            std::size_t sub = lookup + subOffset;
            std::uint16_t subType = type;
            if (type == kExtensionPos) {
                std::uint16_t format = 0;
                std::uint32_t extension = 0;
                if (!t.u16(sub, format) || format != 1 || !t.u16(sub + 2, subType) || !t.u32(sub + 4, extension))
                    return false;
                sub += extension;
            }
            if (subType != kPairPos) return false;
            std::uint16_t format = 0, coverage = 0, value1 = 0, value2 = 0;
            if (!t.u16(sub, format) || (format != 1 && format != 2) || !t.u16(sub + 2, coverage) ||
                !t.u16(sub + 4, value1) || !t.u16(sub + 6, value2))
                return false;
            if ((value1 & ~kXAdvance) != 0 || value2 != 0) return false;
            if (!readCoverage(t, sub + coverage, firstGlyphs)) return false;
        }
    }
    return true;
}

// Whether no substitution lookup is in use.
bool noSubstitutions(const QByteArray& gsub) {
    if (gsub.isEmpty()) return true;
    std::vector<std::uint16_t> used;
    return uniformLookups(TableReader(gsub), used) && used.empty();
}

// ---- per font ------------------------------------------------------------

struct CharInfo {
    bool usable = false;
    QChar::Script script = QChar::Script_Common;
    bool startsKerning = false; // its glyph is covered by pair kerning
    double advance = 0;
    double overhang = 0; // how far the glyph reaches past its advance (0 if not)
};

class FontMeasure {
public:
    explicit FontMeasure(const UIFont& font) : font_(qtbridge::qFont(font)), metrics_(font_) {
        raw_ = QRawFont::fromFont(font_);
        additive_ = raw_.isValid() && noSubstitutions(raw_.fontTable("GSUB")) &&
                    onlyPairKerning(raw_.fontTable("GPOS"), kerningFirst_);
        if (!additive_) return;
        QTextLayout layout(QStringLiteral("0"), font_);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e7);
        layout.endLayout();
        lineHeight_ = line.height();
    }

    bool additive() const { return additive_; }
    double lineHeight() const { return lineHeight_; }

    const CharInfo& info(char16_t c) {
        auto [it, fresh] = chars_.try_emplace(c);
        if (fresh) it->second = describe(c);
        return it->second;
    }

    double kerning(char16_t a, char16_t b) {
        const std::uint32_t key = static_cast<std::uint32_t>(a) << 16 | b;
        auto [it, fresh] = pairs_.try_emplace(key, 0.0);
        if (fresh) {
            const QChar pair[2] = {QChar(a), QChar(b)};
            it->second = metrics_.horizontalAdvance(QString(pair, 2)) - info(a).advance - info(b).advance;
        }
        return it->second;
    }

private:
    CharInfo describe(char16_t c) const {
        CharInfo ci;
        const QChar ch(c);
        if (ch.isSurrogate() || c < 0x20 || (c >= 0x7F && c < 0xA0)) return ci;
        if (ch.isSpace() && c != u' ') return ci;
        if (ch.isMark()) return ci;
        switch (ch.category()) {
        case QChar::Other_Format:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: return ci;
        default: break;
        }
        switch (ch.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN: // raised to a level of its own even in left-to-right text
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDI: return ci;
        default: break;
        }
        const QList<quint32> glyphs = raw_.glyphIndexesForString(QString(ch));
        if (glyphs.size() != 1 || glyphs.front() == 0) return ci; // another font would draw it
        const quint32 glyph = glyphs.front();
        ci.usable = true;
        ci.script = ch.script();
        ci.startsKerning = glyph < kerningFirst_.size() && kerningFirst_[glyph];
        ci.advance = metrics_.horizontalAdvance(QString(ch));
        ci.overhang = std::max(0.0, -metrics_.rightBearing(ch));
        return ci;
    }

    QFont font_;
    QFontMetricsF metrics_;
    QRawFont raw_;
    bool additive_ = false;
    double lineHeight_ = 0;
    std::vector<bool> kerningFirst_;
    std::unordered_map<char16_t, CharInfo> chars_;
    std::unordered_map<std::uint32_t, double> pairs_;
};

FontMeasure& measureFor(const UIFont& font) {
    thread_local std::map<std::pair<double, bool>, std::unique_ptr<FontMeasure>> fonts;
    auto& slot = fonts[{font.pointSize(), font.isBold()}];
    if (!slot) slot = std::make_unique<FontMeasure>(font);
    return *slot;
}

// The next UTF-8 character as one UTF-16 unit; false for bytes that do not
// decode or for a character outside the basic plane.
bool nextUnit(std::string_view s, std::size_t& at, char16_t& out) {
    const auto b0 = static_cast<unsigned char>(s[at]);
    auto cont = [&](std::size_t i) { return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; };
    std::uint32_t cp = 0;
    if (b0 < 0x80) {
        cp = b0;
        at += 1;
    } else if (b0 >= 0xC2 && b0 < 0xE0 && cont(at + 1)) {
        cp = (b0 & 0x1Fu) << 6 | (static_cast<unsigned char>(s[at + 1]) & 0x3Fu);
        at += 2;
    } else if (b0 >= 0xE0 && b0 < 0xF0 && cont(at + 1) && cont(at + 2)) {
        cp = (b0 & 0x0Fu) << 12 | (static_cast<unsigned char>(s[at + 1]) & 0x3Fu) << 6 |
             (static_cast<unsigned char>(s[at + 2]) & 0x3Fu);
        if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) return false;
        at += 3;
    } else {
        return false;
    }
    out = static_cast<char16_t>(cp);
    return true;
}

} // namespace

std::optional<CGSize> UIFontAdvances::lineSize(std::string_view utf8, const UIFont& font) {
    if (utf8.empty()) return std::nullopt;
    FontMeasure& m = measureFor(font);
    if (!m.additive()) return std::nullopt;
    double width = 0;
    char16_t previous = 0;
    const CharInfo* last = nullptr;
    // The layout shapes each run of one script apart (digits, punctuation
    // and blanks join the run they are in, or the first run when they lead),
    // so a pair across two runs is never kerned.
    QChar::Script run = QChar::Script_Common;
    for (std::size_t at = 0; at < utf8.size();) {
        char16_t c = 0;
        if (!nextUnit(utf8, at, c)) return std::nullopt;
        const CharInfo& ci = m.info(c);
        if (!ci.usable) return std::nullopt;
        bool sameRun = true;
        if (ci.script > QChar::Script_Common) {
            sameRun = run <= QChar::Script_Common || ci.script == run;
            run = ci.script;
        }
        width += ci.advance;
        if (last && last->startsKerning && sameRun) width += m.kerning(previous, c);
        previous = c;
        last = &ci;
    }
    if (previous == u' ') return std::nullopt; // a line does not count trailing blanks
    width += last->overhang;
    return CGSize{std::ceil(width * 1000) / 1000, std::ceil(m.lineHeight() * 1000) / 1000};
}

bool UIFontAdvances::measuresByAdvances(const UIFont& font) { return measureFor(font).additive(); }
