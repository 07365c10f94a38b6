/*
 * Fits ticket texts into their places by measuring them. fitValue() settles the font first, then
 * the number of lines, then the height, because sizeThatFits() measures with what is already set
 * on the label. fitLines() keeps the font and only lets the box grow downwards.
 */
#include "Classes/coupon/MCCouponTicketLayout.h"

#include "Classes/kits/NSString+KTExtention.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The result has at least one entry, as an empty text counts as one empty line; a newline at the
// end adds an empty last line.
std::vector<std::string> linesOfText(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

double widestLine(const std::vector<std::string>& lines, const UIFontPtr& font) {
    double widest = 0;
    for (const auto& line : lines) widest = std::max(widest, kt_sizeWithFont(line, font).width);
    return widest;
}

} // namespace

namespace MCCouponTicketLayout {

void fitValue(UILabel& label, const CGRect& column, const CGRect& ticket) {
    const std::vector<std::string> lines = linesOfText(label.textValue());
    UIFontPtr font = label.font();
    // The inner max stops a fractional size at the minimum: 12.5 goes to 12, not 11.5, and the
    // loop ends there.
    while (font->pointSize() > kMinValueFontSize && widestLine(lines, font) > column.size.width)
        font = font->fontWithSize(std::max(kMinValueFontSize, font->pointSize() - 1));
    label.setFont(font);
    label.setTextAlignment(NSTextAlignment::Center);
    const bool fits = widestLine(lines, font) <= column.size.width;
    // 0 lifts the line limit, so a text too wide even at the smallest size can wrap.
    label.setNumberOfLines(fits ? static_cast<int>(lines.size()) : 0);

    const double room = std::max(0.0, ticket.size.height - 8);
    const double textHeight = std::ceil(label.sizeThatFits(CGSizeMake(column.size.width, 0)).height);
    const double height = std::min(room, std::max(column.size.height, textHeight));
    double y = CGRectGetMidY(column) - height / 2;
    // Keeps 4 pt free at the ticket's top and bottom: on a ticket from y 10 to 103, a label 50
    // high centred on 30 would start at 5 and is moved to 14. The inner max keeps the upper bound
    // from dropping below the lower one, which std::clamp does not allow.
    y = std::clamp(y, ticket.origin.y + 4, std::max(ticket.origin.y + 4, CGRectGetMaxY(ticket) - 4 - height));
    label.setFrame(CGRectMake(column.origin.x, y, column.size.width, height));
}

void fitLines(UILabel& label, const CGRect& box, double bottom) {
    label.setNumberOfLines(0);
    const double textHeight = std::ceil(label.sizeThatFits(CGSizeMake(box.size.width, 0)).height);
    // A box at y 60 with bottom 95 grows to 35 at most; one that is already higher keeps its
    // height.
    const double height = std::max(box.size.height, std::min(textHeight, bottom - box.origin.y));
    label.setFrame(CGRectMake(box.origin.x, box.origin.y, box.size.width, height));
}

} // namespace MCCouponTicketLayout
