/*
 * Turns the chosen side bits into point pairs and strokes them over the button's own drawing.
 */
#include "Classes/kits/KQBorderBtn.h"

#include "Platform/UIKit/CGContext.h"

KQBorderBtn::KQBorderBtn(const CGRect& frame) : UIButton(frame) { borderWidth_ = 0.5; }

// With type 5 (top and bottom) and a 100 by 40 rectangle the result is (0,0), (100,0), (100,40),
// (0,40).
std::vector<CGPoint> KQBorderBtn::borderSegments(const CGRect& rect) const {
    std::vector<CGPoint> pts;
    if (!borderColor_) return pts;
    const double w = rect.size.width, h = rect.size.height;
    if (borderType_ & KQBorderTypeTop) pts.insert(pts.end(), {{0, 0}, {w, 0}});
    if (borderType_ & KQBorderTypeRight) pts.insert(pts.end(), {{w, 0}, {w, h}});
    if (borderType_ & KQBorderTypeBottom) pts.insert(pts.end(), {{w, h}, {0, h}});
    if (borderType_ & KQBorderTypeLeft) pts.insert(pts.end(), {{0, h}, {0, 0}});
    return pts;
}

void KQBorderBtn::drawRect(const CGRect& rect) {
    UIButton::drawRect(rect);  // the background image
    // Uses the full bounds, since the rectangle passed in may cover just a part that needs
    // redrawing.
    const auto pts = borderSegments(bounds());
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (pts.empty() || !ctx) return;
    ctx->saveGState();
    ctx->setStrokeColor(borderColor_);
    ctx->setLineWidth(borderWidth_);
    ctx->beginPath();
    // Steps by two because each pair is a separate line; sides left out must not be joined.
    for (std::size_t i = 0; i + 1 < pts.size(); i += 2) {
        ctx->moveToPoint(pts[i].x, pts[i].y);
        ctx->addLineToPoint(pts[i + 1].x, pts[i + 1].y);
    }
    ctx->strokePath();
    ctx->restoreGState();
}
