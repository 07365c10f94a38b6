#pragma once
// Styled text and text measuring/drawing.
//
// NSAttributedString: a UTF-8 text with attribute runs over UTF-16 ranges
// (the phone counts text in UTF-16 units). Attributes are a struct of optional
// fields; adding attributes merges the fields that are set.
//
// Measuring and drawing use the fixed font, so sizes are the same everywhere:
// sizeWithAttributes() measures one line; boundingRectWithSize() wraps within
// a width (at word boundaries, anywhere inside CJK text) when the options ask
// for line fragments.

#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class NSTextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };
enum class NSLineBreakMode {
    ByWordWrapping = 0,
    ByCharWrapping = 1,
    ByClipping = 2,
    ByTruncatingHead = 3,
    ByTruncatingTail = 4,
    ByTruncatingMiddle = 5,
};
enum NSUnderlineStyle : int { NSUnderlineStyleNone = 0, NSUnderlineStyleSingle = 1, NSUnderlineStyleThick = 2 };

struct NSParagraphStyle {
    NSTextAlignment alignment = NSTextAlignment::Natural;
    NSLineBreakMode lineBreakMode = NSLineBreakMode::ByWordWrapping;
    CGFloat lineSpacing = 0;
    CGFloat paragraphSpacing = 0;
    CGFloat firstLineHeadIndent = 0;
    CGFloat headIndent = 0;
    bool operator==(const NSParagraphStyle&) const = default;
};

struct NSTextAttributes {
    UIFontPtr font;
    UIColorPtr foregroundColor;
    UIColorPtr backgroundColor;
    std::optional<int> strikethroughStyle;
    UIColorPtr strikethroughColor;
    std::optional<int> underlineStyle;
    UIColorPtr underlineColor;
    std::optional<CGFloat> kern;
    std::optional<CGFloat> baselineOffset;
    std::optional<NSParagraphStyle> paragraphStyle;

    // Sets every field that `other` sets.
    void merge(const NSTextAttributes& other);
    bool isEmpty() const;
};

class NSAttributedString;
using NSAttributedStringPtr = std::shared_ptr<NSAttributedString>;

class NSAttributedString {
public:
    struct Run {
        NSRange range;
        NSTextAttributes attributes;
    };

    NSAttributedString() = default;
    explicit NSAttributedString(std::string text, NSTextAttributes attributes = {});
    static NSAttributedStringPtr make(std::string text, NSTextAttributes attributes = {});

    const std::string& string() const { return text_; }
    std::size_t length() const { return length_; }  // UTF-16 units
    const std::vector<Run>& runs() const { return runs_; }
    // The attributes at a UTF-16 index (empty past the end).
    NSTextAttributes attributesAtIndex(std::size_t index, NSRange* effectiveRange = nullptr) const;
    NSAttributedStringPtr attributedSubstringFromRange(const NSRange& range) const;
    bool isEqualToAttributedString(const NSAttributedString& other) const;

    // Mutation (NSMutableAttributedString's operations; ranges are clipped).
    void addAttributes(const NSTextAttributes& attrs, const NSRange& range);
    void setAttributes(const NSTextAttributes& attrs, const NSRange& range);
    void appendAttributedString(const NSAttributedString& other);
    void appendString(const std::string& text, const NSTextAttributes& attrs = {});
    void replaceCharactersInRange(const NSRange& range, const std::string& text);

private:
    void normalize();
    // Changes the attributes of every run inside the range (split at its ends).
    void changeAttributes(const NSRange& range, const std::function<void(NSTextAttributes&)>& change);
    std::string text_;
    std::size_t length_ = 0;
    std::vector<Run> runs_;
};
using NSMutableAttributedString = NSAttributedString;

// ---- UTF-16 helpers --------------------------------------------------------
// NSRange forms of Platform/Foundation/UTF16.h (which does the counting):
// ranges are clipped to the text, and an end inside a character of two units
// moves to before it.
std::size_t utf16Length(const std::string& utf8);
std::string utf16Substring(const std::string& utf8, const NSRange& range);
std::string utf16Replace(const std::string& utf8, const NSRange& range, const std::string& replacement);
// The range clipped to the text with both ends on character boundaries (what
// editing and selection use).
NSRange utf16CharacterRange(const std::string& utf8, const NSRange& range);
// Where the character that ends at `location` starts (one unit back, two for a
// character of two units); 0 at the start.
std::size_t utf16PreviousCharacter(const std::string& utf8, std::size_t location);

// ---- measuring -----------------------------------------------------------
enum NSStringDrawingOptions : unsigned {
    NSStringDrawingTruncatesLastVisibleLine = 1 << 5,
    NSStringDrawingUsesLineFragmentOrigin = 1 << 0,
    NSStringDrawingUsesFontLeading = 1 << 1,
};

// One line, no wrapping.
CGSize sizeWithAttributes(const std::string& text, const NSTextAttributes& attrs);
CGSize sizeWithFont(const std::string& text, const UIFontPtr& font);
// Wrapped within size.width when the options have UsesLineFragmentOrigin; the
// height is not cut to size.height (as on the phone, callers clip).
CGRect boundingRectWithSize(const std::string& text, const CGSize& size, unsigned options,
                            const NSTextAttributes& attrs);
CGRect boundingRectWithSize(const NSAttributedString& text, const CGSize& size, unsigned options);
// Sizes of texts in one font are remembered (per thread, bounded), as lists
// measure the same texts row after row and again on each reload. This forgets
// them: benchmarks use it to measure texts seen for the first time.
void forgetMeasuredTextSizes();

// ---- layout used by labels and drawing -----------------------------------
struct UITextLayoutResult {
    CGSize size;                     // of the laid-out lines (after the line limit)
    std::vector<std::string> lines;  // the text of each visible line as shown (with "…" when cut)
    bool truncated = false;
};
// Lays the text out within maxWidth (wrapping unless the break mode clips or
// truncates a single line), at most maxLines lines (0 = no limit) and, when
// maxHeight is above 0, only the lines that fit that height, each as high as
// the fonts on it make it (the first line always shows), cutting the last
// line as the break mode says.
UITextLayoutResult UITextLayoutText(const NSAttributedString& text, CGFloat maxWidth, int maxLines,
                                    NSLineBreakMode mode, CGFloat maxHeight = 0);
// Draws laid-out text in rect (top-aligned inside it), with the alignment;
// maxLines and maxHeight limit the lines as in UITextLayoutText.
void UITextDraw(const NSAttributedString& text, const CGRect& rect, int maxLines, NSLineBreakMode mode,
                NSTextAlignment alignment, CGFloat maxHeight = 0);
// drawInRect:withAttributes: of the phone: wrapped, top-left in rect.
void drawTextInRect(const std::string& text, const CGRect& rect, const NSTextAttributes& attrs);
void drawTextAtPoint(const std::string& text, const CGPoint& point, const NSTextAttributes& attrs);
