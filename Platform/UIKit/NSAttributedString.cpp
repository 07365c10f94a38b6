/*
 * Holds attributed text as a UTF-8 string plus runs of attributes whose ranges count UTF-16 units,
 * and lays it out, measures it and draws it through Qt. Edits to the runs pass through
 * normalize(), which leaves them ordered, without gaps and with equal neighbours merged; lookups
 * and comparison rely on that. Measuring and drawing both go through layOut(), so a size reported
 * for a text matches what is later painted with the same limits. Plain texts in one font take
 * shorter measuring paths, with sizes remembered per thread. Drawing goes to the current graphics
 * context and does nothing when there is none.
 */
#include "Platform/UIKit/NSAttributedString.h"

#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/QtBridge.h"
#include "Platform/UIKit/UIFontAdvances.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

// ---- attributes ------------------------------------------------------------
void NSTextAttributes::merge(const NSTextAttributes& o) {
    // A field set in o wins and an unset one leaves the present value alone. Set is not the same
    // as non-zero: an underline style of 0 still overwrites an earlier 1, which is how an
    // underline is taken off by merging.
    if (o.font) font = o.font;
    if (o.foregroundColor) foregroundColor = o.foregroundColor;
    if (o.backgroundColor) backgroundColor = o.backgroundColor;
    if (o.strikethroughStyle) strikethroughStyle = o.strikethroughStyle;
    if (o.strikethroughColor) strikethroughColor = o.strikethroughColor;
    if (o.underlineStyle) underlineStyle = o.underlineStyle;
    if (o.underlineColor) underlineColor = o.underlineColor;
    if (o.kern) kern = o.kern;
    if (o.baselineOffset) baselineOffset = o.baselineOffset;
    if (o.paragraphStyle) paragraphStyle = o.paragraphStyle;
}

bool NSTextAttributes::isEmpty() const {
    // A kern or style explicitly set to 0 counts as present here, because only unset fields are
    // tested.
    return !font && !foregroundColor && !backgroundColor && !strikethroughStyle && !strikethroughColor &&
           !underlineStyle && !underlineColor && !kern && !baselineOffset && !paragraphStyle;
}

namespace {
bool sameAttributes(const NSTextAttributes& a, const NSTextAttributes& b) {
    // normalize() merges neighbouring runs on this answer and keeps the attributes of the first,
    // so a field added to NSTextAttributes must be compared here too, or a difference in it would
    // be lost in the merge.
    return UIFontEqual(a.font, b.font) && UIColorEqual(a.foregroundColor, b.foregroundColor) &&
           UIColorEqual(a.backgroundColor, b.backgroundColor) && a.strikethroughStyle == b.strikethroughStyle &&
           UIColorEqual(a.strikethroughColor, b.strikethroughColor) && a.underlineStyle == b.underlineStyle &&
           UIColorEqual(a.underlineColor, b.underlineColor) && a.kern == b.kern &&
           a.baselineOffset == b.baselineOffset && a.paragraphStyle == b.paragraphStyle;
}
// Decoded as UTF16 decodes it, so that the layout's indexes are the ranges'.
QString qs(const std::string& s) {
    // The size is passed explicitly, so a zero unit inside the text does not end it early.
    const std::u16string u = UTF16::toUTF16(s);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}
} // namespace

// ---- UTF-16 helpers --------------------------------------------------------
std::size_t utf16Length(const std::string& utf8) { return UTF16::length(utf8); }

std::string utf16Substring(const std::string& utf8, const NSRange& range) {
    const std::size_t len = UTF16::length(utf8);
    // Clamping the start first makes len - from impossible to underflow, and comparing lengths
    // rather than ends avoids an overflowing sum. For "abc" and the range {2, 5}, from is 2 and
    // the length becomes min(5, 1) = 1, giving "c".
    const std::size_t from = std::min(range.location, len);
    return *UTF16::substring(utf8, from, std::min(range.length, len - from));
}

std::string utf16Replace(const std::string& utf8, const NSRange& range, const std::string& replacement) {
    return UTF16::replace(utf8, range.location, range.length, replacement);
}

NSRange utf16CharacterRange(const std::string& utf8, const NSRange& range) {
    // Both ends move to a character boundary. With one two-unit character as the text, {1, 1}
    // grows to {0, 2}, while {0, 1} shrinks to {0, 0} because its end falls back to 0. An end that
    // would overflow is held at SIZE_MAX instead of wrapping round to a small number.
    const std::size_t from = UTF16::boundary(utf8, range.location);
    const std::size_t end = range.length > SIZE_MAX - range.location ? SIZE_MAX : range.location + range.length;
    return NSRange{from, std::max(from, UTF16::boundary(utf8, end)) - from};
}

std::size_t utf16PreviousCharacter(const std::string& utf8, std::size_t location) {
    // The location is first brought to a boundary, then one unit back is rounded down again, which
    // skips a whole two-unit character: from 2 the step goes to 1 and lands on 0. At the start of
    // the text it stays at 0.
    const std::size_t at = UTF16::boundary(utf8, location);
    return at == 0 ? 0 : UTF16::boundary(utf8, at - 1);
}

// ---- NSAttributedString ----------------------------------------------------
NSAttributedString::NSAttributedString(std::string text, NSTextAttributes attributes)
    : text_(std::move(text)), length_(utf16Length(text_)) {
    // An empty text gets no run, so its attributes are not kept. The length is taken from text_
    // because the parameter has already been moved from, which requires text_ to be declared
    // before length_.
    if (length_ > 0) runs_.push_back(Run{NSRange{0, length_}, std::move(attributes)});
}

NSAttributedStringPtr NSAttributedString::make(std::string text, NSTextAttributes attributes) {
    return std::make_shared<NSAttributedString>(std::move(text), std::move(attributes));
}

// Ranges are half open, so an index equal to the length finds no run. It then returns empty
// attributes and an effective range of length 0 at that index; callers that want the style at the
// end of the text must ask for the character before it. effective may be null.
NSTextAttributes NSAttributedString::attributesAtIndex(std::size_t index, NSRange* effective) const {
    for (const auto& r : runs_) {
        if (index >= r.range.location && index < NSMaxRange(r.range)) {
            if (effective) *effective = r.range;
            return r.attributes;
        }
    }
    if (effective) *effective = NSRange{index, 0};
    return {};
}

NSAttributedStringPtr NSAttributedString::attributedSubstringFromRange(const NSRange& range) const {
    // Ends inside a character of two units move to before it.
    const NSRange whole = utf16CharacterRange(text_, range);
    const std::size_t from = whole.location, to = NSMaxRange(whole);
    auto out = std::make_shared<NSAttributedString>(*UTF16::substring(text_, from, to - from));
    // The constructor has put one run without attributes over the whole copy; it must go before
    // the real runs are added, or the ranges would overlap. Each run is cut to the range and
    // shifted to start from it: runs {0, 4} and {4, 6} cut by {2, 5} become {0, 2} and {2, 3}.
    out->runs_.clear();
    for (const auto& r : runs_) {
        const std::size_t a = std::max(from, r.range.location), b = std::min(to, NSMaxRange(r.range));
        if (a < b) out->runs_.push_back(Run{NSRange{a - from, b - a}, r.attributes});
    }
    out->normalize();
    return out;
}

bool NSAttributedString::isEqualToAttributedString(const NSAttributedString& o) const {
    // Runs can be compared pairwise because normalized strings with the same styling are split at
    // the same places. Differently split but equally styled runs would otherwise count as unequal.
    if (text_ != o.text_ || runs_.size() != o.runs_.size()) return false;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (!(runs_[i].range == o.runs_[i].range) || !sameAttributes(runs_[i].attributes, o.runs_[i].attributes))
            return false;
    }
    return true;
}

void NSAttributedString::normalize() {
    // Cover [0, length) with runs in order, merging equal neighbours.
    std::vector<Run> out;
    // pos is the end of what is covered so far. With a length of 10 and a single run {2, 3}, the
    // result is an empty-styled {0, 2}, the run itself, and an empty-styled {5, 5}. Runs must not
    // overlap on entry, since nothing here trims them.
    std::size_t pos = 0;
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.range.location < b.range.location; });
    for (auto& r : runs_) {
        if (r.range.length == 0) continue;
        if (r.range.location > pos) out.push_back(Run{NSRange{pos, r.range.location - pos}, {}});
        out.push_back(r);
        pos = NSMaxRange(r.range);
    }
    if (pos < length_) out.push_back(Run{NSRange{pos, length_ - pos}, {}});
    std::vector<Run> merged;
    for (auto& r : out) {
        // The gaps are already filled, so neighbours in out touch, and extending the length alone
        // is enough to merge them.
        if (!merged.empty() && sameAttributes(merged.back().attributes, r.attributes))
            merged.back().range.length += r.range.length;
        else
            merged.push_back(r);
    }
    runs_ = std::move(merged);
}

void NSAttributedString::changeAttributes(const NSRange& range,
                                          const std::function<void(NSTextAttributes&)>& change) {
    // The range is clamped to the text without adding location and length, so a huge length simply
    // means "to the end". An empty result leaves the string untouched.
    const std::size_t from = std::min(range.location, length_);
    const std::size_t to = from + std::min(range.length, length_ - from);
    if (from >= to) return;
    normalize();
    std::vector<Run> out;
    for (const auto& r : runs_) {
        const std::size_t a = r.range.location, b = NSMaxRange(r.range);
        if (b <= from || a >= to) {
            out.push_back(r);
            continue;
        }
        // A run crossing an edge of the range is split, and only the middle part is changed. For a
        // run {0, 10} and the range {3, 4} this yields {0, 3}, {3, 4} and {7, 3}. The callback
        // works on a copy and is called once for each run touched, so it must not count on a
        // single call.
        if (a < from) out.push_back(Run{NSRange{a, from - a}, r.attributes});
        const std::size_t ia = std::max(a, from), ib = std::min(b, to);
        NSTextAttributes changed = r.attributes;
        change(changed);
        out.push_back(Run{NSRange{ia, ib - ia}, changed});
        if (b > to) out.push_back(Run{NSRange{to, b - to}, r.attributes});
    }
    runs_ = std::move(out);
    // The change may have made neighbours equal, so they are merged again.
    normalize();
}

void NSAttributedString::setAttributes(const NSTextAttributes& attrs, const NSRange& range) {
    // Replaces the whole set: fields unset in attrs are cleared from the range, where
    // addAttributes() keeps them.
    changeAttributes(range, [&](NSTextAttributes& a) { a = attrs; });
}

void NSAttributedString::addAttributes(const NSTextAttributes& attrs, const NSRange& range) {
    changeAttributes(range, [&](NSTextAttributes& a) { a.merge(attrs); });
}

void NSAttributedString::appendAttributedString(const NSAttributedString& o) {
    const std::size_t base = length_;
    text_ += o.text_;
    length_ += o.length_;
    // The appended ranges start from 0 in their own string, so they are shifted by the length this
    // text had before it grew.
    for (const auto& r : o.runs_) runs_.push_back(Run{NSRange{r.range.location + base, r.range.length}, r.attributes});
    normalize();
}

void NSAttributedString::appendString(const std::string& text, const NSTextAttributes& attrs) {
    appendAttributedString(NSAttributedString(text, attrs));
}

void NSAttributedString::replaceCharactersInRange(const NSRange& range, const std::string& text) {
    const NSRange whole = utf16CharacterRange(text_, range);
    const std::size_t from = whole.location, to = NSMaxRange(whole);
    // New text takes the style of the first replaced character, or at the end of the text that of
    // the last one: inserting at {3, 0} in "abc" reads index 2. In an empty string nothing is
    // found and the new text has no attributes.
    const NSTextAttributes attrs = attributesAtIndex(from < length_ ? from : (from > 0 ? from - 1 : 0));
    // Head and tail are copied out before anything changes, and the result is assigned to *this
    // only once complete, so the ranges taken from the old text stay valid throughout.
    auto head = attributedSubstringFromRange(NSRange{0, from});
    auto tail = attributedSubstringFromRange(NSRange{to, length_ - to});
    NSAttributedString result = *head;
    result.appendString(text, attrs);
    result.appendAttributedString(*tail);
    *this = result;
}

// ---- layout ------------------------------------------------------------------
namespace {

// Serves both as the line width for text without a limit and as the threshold from which a given
// width counts as no limit. drawTextAtPoint() passes exactly this value, so the comparisons with
// it must stay strict.
constexpr double kUnbounded = 1e7;

QTextCharFormat charFormat(const NSTextAttributes& a) {
    QTextCharFormat f;
    f.setFont(qtbridge::qFont(a.font));
    if (a.foregroundColor) f.setForeground(qtbridge::qColor(a.foregroundColor));
    if (a.backgroundColor) f.setBackground(qtbridge::qColor(a.backgroundColor));
    // A style of 0 is a set value that means no line, hence the second test here and for the
    // underline.
    if (a.strikethroughStyle && *a.strikethroughStyle != 0) f.setFontStrikeOut(true);
    if (a.underlineStyle && *a.underlineStyle != 0) f.setFontUnderline(true);
    if (a.kern) {
        // Kern is an amount of space to add; without the absolute type Qt would read the number as
        // a percentage of the normal spacing.
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(*a.kern);
    }
    return f;
}

// The outcome of one layout, shared by measuring and drawing. It owns the QTextLayout because the
// lines refer to it by index and are painted from it, so it must outlive their use. An elided line
// is the exception: it is drawn from its own string.
struct Laid {
    std::unique_ptr<QTextLayout> layout;
    QString text;
    struct Line {
        int lineIndex;       // in layout
        QString elided;      // non-empty when the line is shown cut
        double y;            // top
        double width;        // shown width
        double height;
        double ascent;
        int start;           // first character
    };
    std::vector<Line> lines;
    bool truncated = false;
    CGSize size;
    NSTextAttributes firstAttrs;
};

// The wrapping modes and clipping map to no elision, so in those modes a text that does not fit is
// cut without an ellipsis.
Qt::TextElideMode elideMode(NSLineBreakMode m) {
    switch (m) {
    case NSLineBreakMode::ByTruncatingHead: return Qt::ElideLeft;
    case NSLineBreakMode::ByTruncatingMiddle: return Qt::ElideMiddle;
    case NSLineBreakMode::ByTruncatingTail: return Qt::ElideRight;
    default: return Qt::ElideNone;
    }
}

// A maxLines or maxHeight of 0 sets no limit, and a maxWidth of 0 or from kUnbounded up means no
// wrapping. The paragraph's line spacing is read from the first run only and holds for the whole
// text. The mode comes from the argument, not from the paragraph style.
Laid layOut(const NSAttributedString& s, double maxWidth, int maxLines, NSLineBreakMode mode, double maxHeight) {
    Laid out;
    out.text = qs(s.string());
    // A line feed starts a new line where several lines may be drawn (Qt's
    // layout breaks only at the line separator, one UTF-16 unit as well, so
    // the ranges keep their places). The phone draws a line feed inside a
    // single-line label as a space.
    if (maxLines != 1) out.text.replace(QChar('\n'), QChar(QChar::LineSeparator));
    out.layout = std::make_unique<QTextLayout>(out.text);
    NSTextAttributes base;
    if (!s.runs().empty()) base = s.runs().front().attributes;
    out.firstAttrs = base;
    out.layout->setFont(qtbridge::qFont(base.font));
    QList<QTextLayout::FormatRange> formats;
    for (const auto& r : s.runs()) {
        QTextLayout::FormatRange fr;
        // QTextLayout counts UTF-16 units as the runs do, so the ranges carry over unchanged.
        fr.start = static_cast<int>(r.range.location);
        fr.length = static_cast<int>(r.range.length);
        fr.format = charFormat(r.attributes);
        formats << fr;
    }
    out.layout->setFormats(formats);
    const double lineSpacing = base.paragraphStyle ? base.paragraphStyle->lineSpacing : 0;
    const bool singleLine = maxLines == 1;
    const bool width = maxWidth > 0 && maxWidth < kUnbounded;
    QTextOption opt;
    // A single line that may be truncated or clipped is not wrapped, so its natural width shows
    // whether it is too wide. In the wrapping modes it breaks at the width instead, and the second
    // line tells that text is left over.
    if (singleLine && mode != NSLineBreakMode::ByWordWrapping && mode != NSLineBreakMode::ByCharWrapping)
        opt.setWrapMode(QTextOption::NoWrap);
    else if (mode == NSLineBreakMode::ByCharWrapping)
        opt.setWrapMode(QTextOption::WrapAnywhere);
    else
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Without a width there is nothing to wrap to, but line separators still start new lines.
    if (!width) opt.setWrapMode(QTextOption::NoWrap);
    out.layout->setTextOption(opt);
    out.layout->beginLayout();
    double y = 0;
    double maxW = 0;
    for (;;) {
        QTextLine line = out.layout->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width ? maxWidth : kUnbounded);
        line.setPosition(QPointF(0, y));
        // The limit is tested after the next line has been created, so truncated is set only when
        // there really is more text: with maxLines 2, it takes a valid third line. That extra line
        // stays in the layout but not in out.lines, so readers must go through out.lines.
        const bool allLinesUsed = maxLines > 0 && static_cast<int>(out.lines.size()) == maxLines;
        // A line lower than the height allows does not show (a hundredth of a
        // point is rounding, not a lack of room).
        const bool noRoom = maxHeight > 0 && !out.lines.empty() && y + line.height() > maxHeight + 0.01;
        if (allLinesUsed || noRoom) {
            out.truncated = true;
            break;
        }
        Laid::Line l{line.lineNumber(), {}, y, line.naturalTextWidth(), line.height(), line.ascent(),
                     line.textStart()};
        out.lines.push_back(l);
        y += line.height() + lineSpacing;
    }
    out.layout->endLayout();
    // Cut the last visible line when text remains or it is too wide.
    if (!out.lines.empty()) {
        auto& last = out.lines.back();
        const bool tooWide = width && last.width > maxWidth + 0.01;
        const Qt::TextElideMode em = elideMode(mode);
        if ((out.truncated || tooWide) && em != Qt::ElideNone && width) {
            // The text to elide runs from the start of the last visible line to the end of the
            // whole text, not just to the end of that line. Otherwise a line that fits by itself
            // would show no ellipsis although text follows. Breaks become spaces because the
            // remainder is drawn as one line.
            QString rest = out.text.mid(last.start);
            rest.replace('\n', ' ');
            rest.replace(QChar(QChar::LineSeparator), QChar(' '));
            // An elided line is measured in a single font, that of its first character.
            // UITextDraw() chooses the font by the same rule, and the two must agree or the
            // painted line would not have the width used for alignment.
            const QFont f = qtbridge::qFont(s.attributesAtIndex(static_cast<std::size_t>(last.start)).font
                                                ? s.attributesAtIndex(static_cast<std::size_t>(last.start)).font
                                                : base.font);
            QFontMetricsF fm(f);
            last.elided = fm.elidedText(rest, em, maxWidth);
            // An empty elided string means "not cut" to the readers of Line, so a cut line must
            // hold something.
            if (last.elided.isEmpty()) last.elided = QStringLiteral("…");
            last.width = std::min(maxWidth, fm.horizontalAdvance(last.elided));
            out.truncated = true;
        } else if (tooWide) {
            // In a mode without an ellipsis the line reports the width it is allowed. UITextDraw()
            // sees that this is below the natural width and clips there.
            last.width = maxWidth;
            if (mode == NSLineBreakMode::ByClipping) out.truncated = true;
        }
    }
    for (const auto& l : out.lines) maxW = std::max(maxW, l.width);
    double h = 0;
    // Taken from the last line's top and height, so the spacing added after it is not counted.
    if (!out.lines.empty()) h = out.lines.back().y + out.lines.back().height;
    // Rounded up to a thousandth, so the reported size is not smaller than the content: 33.33333
    // becomes 33.334.
    out.size = CGSize{std::ceil(maxW * 1000) / 1000, std::ceil(h * 1000) / 1000};
    return out;
}

} // namespace

UITextLayoutResult UITextLayoutText(const NSAttributedString& text, CGFloat maxWidth, int maxLines,
                                    NSLineBreakMode mode, CGFloat maxHeight) {
    UITextLayoutResult r;
    if (text.length() == 0) return r;
    Laid laid = layOut(text, maxWidth, maxLines, mode, maxHeight);
    r.size = laid.size;
    r.truncated = laid.truncated;
    for (const auto& l : laid.lines) {
        // The strings are what is visible: the cut form with its ellipsis, or the line's own part
        // of the text.
        if (!l.elided.isEmpty()) {
            r.lines.push_back(l.elided.toStdString());
        } else {
            QTextLine line = laid.layout->lineAt(l.lineIndex);
            QString shown = laid.text.mid(line.textStart(), line.textLength());
            if (shown.endsWith(QChar(QChar::LineSeparator))) shown.chop(1); // the break itself shows nothing
            r.lines.push_back(shown.toStdString());
        }
    }
    return r;
}

void UITextDraw(const NSAttributedString& text, const CGRect& rect, int maxLines, NSLineBreakMode mode,
                NSTextAlignment alignment, CGFloat maxHeight) {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx || text.length() == 0) return;
    QPainter* p = ctx->painter();
    Laid laid = layOut(text, rect.size.width, maxLines, mode, maxHeight);
    const QColor defaultColor = laid.firstAttrs.foregroundColor ? qtbridge::qColor(laid.firstAttrs.foregroundColor)
                                                                : QColor(Qt::black);
    // Pen, font and clip are changed below; saving here gives the painter back to its other users
    // as it was.
    p->save();
    p->setPen(defaultColor);
    for (const auto& l : laid.lines) {
        double x = rect.origin.x;
        const double free = rect.size.width - l.width;
        if (free > 0 && rect.size.width < kUnbounded) {
            if (alignment == NSTextAlignment::Center) x += free / 2;
            else if (alignment == NSTextAlignment::Right) x += free;
        }
        if (!l.elided.isEmpty()) {
            const NSTextAttributes a = text.attributesAtIndex(static_cast<std::size_t>(l.start));
            p->setFont(qtbridge::qFont(a.font ? a.font : laid.firstAttrs.font));
            p->setPen(a.foregroundColor ? qtbridge::qColor(a.foregroundColor) : defaultColor);
            // drawText() takes the baseline, not the top, so the ascent is added.
            p->drawText(QPointF(x, rect.origin.y + l.y + l.ascent), l.elided);
        } else {
            QTextLine line = laid.layout->lineAt(l.lineIndex);
            const double lineX = line.position().x();
            p->save();
            // Clips when asked to, or when layOut() has reported less than the natural width. The
            // clip is intersected with the one in force, so a caller's narrower clip still holds.
            if (mode == NSLineBreakMode::ByClipping || l.width < line.naturalTextWidth())
                p->setClipRect(QRectF(rect.origin.x, rect.origin.y + l.y, rect.size.width, l.height),
                               Qt::IntersectClip);
            // QTextLine::draw() adds the line's own position to the point it is given. The
            // vertical terms cancel out to rect.origin.y, so the line's offset is counted once and
            // not twice.
            line.draw(p, QPointF(x - lineX, rect.origin.y + l.y - line.position().y() + line.position().y() - l.y));
            p->restore();
        }
    }
    p->restore();
}

namespace {

// Whether the attributes change a text's size only through its font (colours,
// underlines and strike-throughs do not).
bool sizedByFontAlone(const NSTextAttributes& attrs) {
    // Tests whether the fields are set, not their values, so even a kern of 0 sends the text to
    // the general layout.
    return !attrs.kern && !attrs.baselineOffset && !attrs.paragraphStyle;
}

// Whether a one-line measure of the text may skip the general layout: one
// font, nothing that breaks a line.
bool measuresAsPlainLine(const std::string& text, const NSTextAttributes& attrs) {
    if (text.empty() || !sizedByFontAlone(attrs)) return false;
    for (unsigned char c : text)
        if (c == '\n' || c == '\r' || c == 0xE2) return false; // 0xE2: U+2028/U+2029 and other marks, to be safe
    return true;
}

// Sizes of texts in one font that the text layout measured lately: wrapped
// texts, and lines that cannot be measured from advances (UIFontAdvances.h).
// A list measures the same texts in row after row, and a reload measures
// again every text it measured before; laying a text out costs microseconds,
// finding its size here a hash. Two generations of at most kGeneration sizes: a size
// found in the older one moves to the newer, and when the newer is full the
// older is dropped, so what is in use stays and memory is bounded. One per
// thread (workers measure too), so no locking.
class MeasuredSizes {
public:
    // The key holds the full text, so two texts with the same hash cannot be given each other's
    // size.
    struct Key {
        std::string text;
        double pointSize;
        bool bold;
        double width; // wrapping width; 0 for one line
        bool operator==(const Key&) const = default;
    };

    static MeasuredSizes& current() {
        thread_local MeasuredSizes sizes;
        return sizes;
    }

    // Unset fonts resolve to system 17 first, so they share entries with an explicit one. Only
    // point size and boldness stand for the font; another font property that affects widths would
    // have to join the key.
    static Key keyFor(const std::string& text, const UIFontPtr& font, double width) {
        const UIFontPtr f = font ? font : UIFont::systemFontOfSize(17);
        return Key{text, f->pointSize(), f->isBold(), width};
    }

    template <class Measure>
    CGSize sizeOf(Key key, Measure&& measure) {
        if (auto it = newer_.find(key); it != newer_.end()) return it->second;
        CGSize size;
        // The size is copied out before the generations are swapped below, because the swap
        // destroys the old map and the entry found in it.
        if (auto it = older_.find(key); it != older_.end()) size = it->second;
        else size = measure();
        // With 2048 sizes in the newer map, the next one added makes it the older map and starts
        // an empty one. At most 4096 sizes are therefore held, and one not asked for during a full
        // generation disappears.
        if (newer_.size() >= kGeneration) {
            older_ = std::move(newer_);
            // A moved-from map has no guaranteed contents, so it is cleared explicitly.
            newer_.clear();
        }
        newer_.emplace(std::move(key), size);
        return size;
    }

    void clear() {
        newer_.clear();
        older_.clear();
    }

private:
    static constexpr std::size_t kGeneration = 2048;
    struct Hash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<std::string>()(k.text);
            h ^= std::hash<double>()(k.pointSize) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
            h ^= std::hash<double>()(k.width) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
            return h ^ static_cast<std::size_t>(k.bold);
        }
    };
    std::unordered_map<Key, CGSize, Hash> newer_, older_;
};

// The same line as layOut makes for such a text, without the format runs and
// with the Qt font made once per font (measuring is what list rows do most).
CGSize plainLineSize(const std::string& text, const UIFontPtr& font) {
    // Fonts are kept per thread and by the two properties that also make up the size key.
    thread_local std::map<std::pair<double, bool>, QFont> fonts;
    const UIFontPtr f = font ? font : UIFont::systemFontOfSize(17);
    auto key = std::make_pair(f->pointSize(), f->isBold());
    auto it = fonts.find(key);
    if (it == fonts.end()) it = fonts.emplace(key, qtbridge::qFont(f)).first;
    // Line feeds are not turned into separators here as layOut() does, so a text containing one
    // must not reach this function; measuresAsPlainLine() turns such texts away. The height and
    // width rounding have to stay the same as in layOut(), since callers get either result.
    QTextLayout layout(qs(text), it->second);
    QTextOption opt;
    opt.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(opt);
    layout.beginLayout();
    double maxW = 0, h = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(kUnbounded);
        line.setPosition(QPointF(0, h));
        maxW = std::max(maxW, line.naturalTextWidth());
        h += line.height();
    }
    layout.endLayout();
    return CGSize{std::ceil(maxW * 1000) / 1000, std::ceil(h * 1000) / 1000};
}

} // namespace

// Clears the sizes of the calling thread only, as each thread has its own.
void forgetMeasuredTextSizes() { MeasuredSizes::current().clear(); }

CGSize sizeWithAttributes(const std::string& text, const NSTextAttributes& attrs) {
    if (measuresAsPlainLine(text, attrs)) {
        const UIFontPtr font = attrs.font ? attrs.font : UIFont::systemFontOfSize(17);
        // Tries the cheapest way first: font advances, then a remembered size, then a layout. The
        // width 0 in the key cannot meet a wrapped text's entry, because those are stored only for
        // widths above 0.
        if (auto size = UIFontAdvances::lineSize(text, *font)) return *size;
        return MeasuredSizes::current().sizeOf(MeasuredSizes::keyFor(text, font, 0),
                                               [&] { return plainLineSize(text, font); });
    }
    NSAttributedString s(text, attrs);
    // Line breaks count here: with no line limit, "a" and "b" separated by a line feed measure two
    // lines high.
    return UITextLayoutText(s, 0, 0, NSLineBreakMode::ByClipping).size;
}

CGSize sizeWithFont(const std::string& text, const UIFontPtr& font) {
    NSTextAttributes a;
    a.font = font;
    return sizeWithAttributes(text, a);
}

CGRect boundingRectWithSize(const NSAttributedString& text, const CGSize& size, unsigned options) {
    // Without this option the text is measured as one line, in which a line feed is a space, and
    // size.width merely caps the result. size.height is not consulted either way, so the returned
    // rect can be taller than the size passed in.
    const bool wrap = (options & NSStringDrawingUsesLineFragmentOrigin) != 0;
    const double w = wrap && size.width > 0 ? size.width : 0;
    const UITextLayoutResult r = UITextLayoutText(text, w, wrap ? 0 : 1,
                                                  wrap ? NSLineBreakMode::ByWordWrapping : NSLineBreakMode::ByClipping);
    CGSize s = r.size;
    if (!wrap && size.width > 0) s.width = std::min(s.width, size.width);
    return CGRect{{0, 0}, s};
}

CGRect boundingRectWithSize(const std::string& text, const CGSize& size, unsigned options,
                            const NSTextAttributes& attrs) {
    const bool wrap = (options & NSStringDrawingUsesLineFragmentOrigin) != 0;
    const double w = wrap && size.width > 0 ? size.width : 0;
    // A wrapped text in one font: its size is remembered by text, font and width.
    if (w > 0 && !text.empty() && sizedByFontAlone(attrs)) {
        // The options are not part of the key. A width above 0 already implies the wrapping bit,
        // the only one read; if another bit came to affect the size, it would have to be added.
        const CGSize s = MeasuredSizes::current().sizeOf(MeasuredSizes::keyFor(text, attrs.font, w), [&] {
            return boundingRectWithSize(NSAttributedString(text, attrs), size, options).size;
        });
        return CGRect{{0, 0}, s};
    }
    return boundingRectWithSize(NSAttributedString(text, attrs), size, options);
}

void drawTextInRect(const std::string& text, const CGRect& rect, const NSTextAttributes& attrs) {
    const NSTextAlignment al = attrs.paragraphStyle ? attrs.paragraphStyle->alignment : NSTextAlignment::Left;
    const NSLineBreakMode lb = attrs.paragraphStyle ? attrs.paragraphStyle->lineBreakMode : NSLineBreakMode::ByWordWrapping;
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx) return;
    // Saved before clipping so that restoring also removes the clip. Text that runs past the rect
    // is cut at its edges.
    ctx->saveGState();
    ctx->clipToRect(rect);
    UITextDraw(NSAttributedString(text, attrs), rect, 0, lb, al);
    ctx->restoreGState();
}

void drawTextAtPoint(const std::string& text, const CGPoint& point, const NSTextAttributes& attrs) {
    // The unbounded width turns off wrapping and alignment, so the text starts at the point, which
    // is its top left corner and not its baseline. The limit of one line makes a line feed draw as
    // a space.
    UITextDraw(NSAttributedString(text, attrs), CGRectMake(point.x, point.y, kUnbounded, kUnbounded), 1,
               NSLineBreakMode::ByClipping, NSTextAlignment::Left);
}
