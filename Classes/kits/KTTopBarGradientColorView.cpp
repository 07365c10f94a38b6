/*
 * Paints the view in two steps: drawRect gets the gradient's line from gradientPoints, then draws
 * the non-null colours along it.
 */
#include "Classes/kits/KTTopBarGradientColorView.h"

#include "Platform/UIKit/CGContext.h"

KTTopBarGradientColorView::KTTopBarGradientColorView(std::int32_t type, std::vector<UIColorPtr> colors)
    : UIView(CGRectZero), type_(type), colors_(std::move(colors)) {
    setBackgroundColor(UIColor::clearColor());
}

std::optional<std::pair<CGPoint, CGPoint>> KTTopBarGradientColorView::gradientPoints(const CGRect& rect) const {
    const double h = rect.size.height;
    switch (type_) {
    case 1: return std::make_pair(CGPointMake(0, 0), CGPointMake(0, h));
    case 2: return std::make_pair(CGPointMake(0, h), CGPointMake(0, 0));
    // The length comes from the bounds, while types 1 and 2 use rect's height: bounds 320 wide
    // give (0,0) to (320,0) whatever rect is.
    case 4: return std::make_pair(CGPointMake(0, 0), CGPointMake(bounds().size.width, 0));
    default: return std::nullopt;
    }
}

void KTTopBarGradientColorView::drawRect(const CGRect& rect) {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    const auto pts = gradientPoints(rect);
    std::vector<UIColorPtr> colors;
    for (const auto& c : colors_)
        if (c) colors.push_back(c);
    // Draws nothing when there is no current context or every colour was null.
    if (!ctx || !pts || colors.empty()) return;
    ctx->drawLinearGradient(colors, {}, pts->first, pts->second, rect);
}
