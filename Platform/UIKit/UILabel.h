#pragma once
// Labels: plain or attributed text in the fixed font, wrapped into
// numberOfLines (0 = as many as fit the height), cut by the line break mode
// and, with adjustsFontSizeToFitWidth, shrunk down to minimumScaleFactor to
// fit one line. Text is vertically centred in the text rectangle. Labels take
// no touches unless user interaction is switched on.

#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIView.h"

#include <optional>

class UILabel : public UIView {
public:
    explicit UILabel(const CGRect& frame = CGRectZero);

    // nil (nullopt) differs from the empty text as on the phone.
    const std::optional<std::string>& text() const { return text_; }
    std::string textValue() const { return text_.value_or(""); }
    virtual void setText(const std::optional<std::string>& text);
    NSAttributedStringPtr attributedText() const;
    virtual void setAttributedText(const NSAttributedStringPtr& text);
    UIFontPtr font() const { return font_; }
    void setFont(const UIFontPtr& font);
    UIColorPtr textColor() const { return textColor_; }
    void setTextColor(const UIColorPtr& color);
    UIColorPtr highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const UIColorPtr& color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment a);
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n);
    NSLineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(NSLineBreakMode m);
    bool adjustsFontSizeToFitWidth() const { return adjusts_; }
    void setAdjustsFontSizeToFitWidth(bool v);
    double minimumScaleFactor() const { return minScale_; }
    void setMinimumScaleFactor(double v);
    double preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
    void setPreferredMaxLayoutWidth(double w) { preferredMaxWidth_ = w; }

    // The rectangle the text is drawn in, for the given bounds and line limit
    // (the phone's textRectForBounds:limitedToNumberOfLines:).
    virtual CGRect textRectForBounds(const CGRect& bounds, int numberOfLines) const;
    virtual void drawTextInRect(const CGRect& rect);
    void drawRect(const CGRect& rect) override;
    CGSize sizeThatFits(const CGSize& size) const override;
    CGSize intrinsicContentSize() const;

    // What is shown now: the lines after wrapping and cutting, the font scale
    // applied (1 unless shrunk to fit), and whether text was cut.
    std::vector<std::string> displayedLines() const;
    double displayedFontScale() const;
    bool isTruncated() const;

    std::string className() const override { return "UILabel"; }

protected:
    // The text to lay out, with the label's font, colour and alignment
    // applied where the attributed text does not set them.
    NSAttributedString effectiveText(double fontScale) const;

private:
    // How the text is laid out in a text rectangle. Drawing, displayedLines
    // and isTruncated all take their lines from here: numberOfLines when it
    // is set, otherwise as many lines as the rectangle's height holds.
    struct TextLayout {
        NSAttributedString text;
        int maxLines;
        double maxHeight;
        UITextLayoutResult laid;
    };
    TextLayout layoutInRect(const CGRect& rect) const;
    // The rectangle drawRect draws the text in.
    CGRect shownTextRect() const;
    std::optional<std::string> text_;
    NSAttributedStringPtr attributed_;
    UIFontPtr font_;
    UIColorPtr textColor_;
    UIColorPtr highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    NSTextAlignment alignment_ = NSTextAlignment::Natural;
    int lines_ = 1;
    NSLineBreakMode lineBreak_ = NSLineBreakMode::ByTruncatingTail;
    bool adjusts_ = false;
    double minScale_ = 0;
    double preferredMaxWidth_ = 0;
};
