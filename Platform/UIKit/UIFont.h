#pragma once
// Fonts. Every font of the app is the one fixed family (WenQuanYi Micro Hei,
// loaded from the system's font file on first use), so text measures the same
// on every machine; a font is that family at a size in points (1 point = 1
// pixel in the phone-sized window), regular or bold. Immutable and shared.

#include <memory>
#include <string>

class UIFont;
using UIFontPtr = std::shared_ptr<UIFont>;

class UIFont {
public:
    UIFont(std::string name, double pointSize, bool bold);

    static UIFontPtr systemFontOfSize(double size);
    static UIFontPtr boldSystemFontOfSize(double size);
    // Any font name maps to the fixed family; names containing "Bold" or
    // "Medium" give the bold face. The name is kept for fontName().
    static UIFontPtr fontWithName(const std::string& name, double size);
    // The size labels and buttons use when none is given (17).
    static double labelFontSize() { return 17; }
    static double buttonFontSize() { return 18; }
    static double systemFontSize() { return 14; }

    UIFontPtr fontWithSize(double size) const;
    const std::string& fontName() const { return name_; }
    const std::string& familyName() const;
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }

    // Metrics of the font, in points.
    double ascender() const;
    double descender() const;  // negative, below the baseline
    double lineHeight() const;
    double leading() const;

    bool isEqual(const UIFont& o) const { return size_ == o.size_ && bold_ == o.bold_; }

    // Loads the fixed font file into the font database once (needs a Qt GUI
    // application); called by every font operation that measures or draws.
    static void ensureFontLoaded();
    // The fixed family name.
    static const std::string& fixedFamily();

private:
    std::string name_;
    double size_;
    bool bold_;
};

bool UIFontEqual(const UIFontPtr& a, const UIFontPtr& b);
