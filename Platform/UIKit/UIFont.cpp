/*
 * Turns font descriptions into Qt fonts and measures text with them. The metric methods build a
 * QFont through qtbridge::qFont(), which loads the font file first, so callers need no set-up
 * beyond a running Qt GUI application. Size and boldness alone decide the result; the name is only
 * stored, after fontWithName() has read the weight from it.
 */
#include "Platform/UIKit/UIFont.h"

#include "Platform/UIKit/QtBridge.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QTextLayout>

#include <map>
#include <QGuiApplication>

#include <mutex>

namespace {
constexpr const char* kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

const std::string& UIFont::fixedFamily() {
    static const std::string family = "WenQuanYi Micro Hei";
    return family;
}

void UIFont::ensureFontLoaded() {
    static bool loaded = false;
    // Without an application the flag stays unset, so a later call tries again; once one exists,
    // the attempt is made a single time, whether or not the file loads.
    if (loaded || !QGuiApplication::instance()) return;
    loaded = true;
    if (!QFontDatabase::families().contains(QString::fromStdString(fixedFamily())))
        QFontDatabase::addApplicationFont(QString::fromUtf8(kFontFile));
}

UIFont::UIFont(std::string name, double pointSize, bool bold) : name_(std::move(name)), size_(pointSize), bold_(bold) {}

UIFontPtr UIFont::systemFontOfSize(double size) { return std::make_shared<UIFont>(".SFUIText", size, false); }
UIFontPtr UIFont::boldSystemFontOfSize(double size) { return std::make_shared<UIFont>(".SFUIText-Semibold", size, true); }
UIFontPtr UIFont::fontWithName(const std::string& name, double size) {
    // The search is case-sensitive, so "Semibold" needs a test of its own: it does not contain
    // "Bold".
    const bool bold = name.find("Bold") != std::string::npos || name.find("Medium") != std::string::npos ||
                      name.find("Semibold") != std::string::npos;
    return std::make_shared<UIFont>(name, size, bold);
}

UIFontPtr UIFont::fontWithSize(double size) const { return std::make_shared<UIFont>(name_, size, bold_); }
const std::string& UIFont::familyName() const { return fixedFamily(); }

// Whole-pixel metrics, as the text layout places lines.
double UIFont::ascender() const { return QFontMetrics(qtbridge::qFont(*this)).ascent(); }
double UIFont::descender() const { return -QFontMetrics(qtbridge::qFont(*this)).descent(); }
// The height of one laid-out line, so that n lines of text measure n times
// this.
double UIFont::lineHeight() const {
    static std::map<std::pair<double, bool>, double> cache;
    // The name is left out of the key because every name draws with the same family.
    const auto key = std::make_pair(size_, bold_);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    QTextLayout layout(QStringLiteral("中"), qtbridge::qFont(*this));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Setting the width is what lays the line out, so the height is read only after it.
    line.setLineWidth(1e6);
    layout.endLayout();
    const double h = line.height();
    cache[key] = h;
    return h;
}
double UIFont::leading() const { return QFontMetrics(qtbridge::qFont(*this)).leading(); }

bool UIFontEqual(const UIFontPtr& a, const UIFontPtr& b) {
    // Two null fonts count as equal; a null and a real font do not.
    if (!a || !b) return !a && !b;
    return a->isEqual(*b);
}

namespace qtbridge {
// A size of 17 is set as 17 pixels, while 13.5 becomes 13.5 * 72 / 96 = 10.125 points. Zero and
// negative sizes take the second branch too, where they are raised to 0.5 before the conversion.
QFont qFont(const UIFont& font) {
    UIFont::ensureFontLoaded();
    QFont f(QString::fromStdString(UIFont::fixedFamily()));
    // Pixel sizes are integral in Qt; a fractional size goes through the
    // point size at the 96 dpi the window and the offscreen tests use.
    if (font.pointSize() == static_cast<int>(font.pointSize()) && font.pointSize() > 0)
        f.setPixelSize(static_cast<int>(font.pointSize()));
    else
        f.setPointSizeF(std::max(0.5, font.pointSize()) * 72.0 / 96.0);
    f.setBold(font.isBold());
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
QFont qFont(const UIFontPtr& font) {
    if (!font) return qFont(*UIFont::systemFontOfSize(17));
    return qFont(*font);
}
QColor qColor(const UIColor& c) { return QColor::fromRgbF(c.red(), c.green(), c.blue(), c.alpha()); }
QColor qColor(const UIColorPtr& c) { return c ? qColor(*c) : QColor(Qt::transparent); }
} // namespace qtbridge
