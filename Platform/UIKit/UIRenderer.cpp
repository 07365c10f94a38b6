/*
 * Paints view and layer subtrees with the QPainter behind a CGContext. placeAndDraw() moves into a
 * view's coordinates and calls drawTree(), which paints the view's own content, goes back to
 * placeAndDraw() for the subviews, and ends with a fading transition picture and the border.
 * Opacity, clip and coordinates live in the context's graphics state, so saves and restores must
 * stay paired or a view would disturb its siblings. The pres flag travels down the walk and picks
 * animated values over model values.
 */
#include "Platform/UIKit/UIRenderer.h"

#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/QtBridge.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace UIRenderer {
namespace {

QPainterPath roundedBounds(const CGRect& b, double radius) {
    QPainterPath p;
    // The radius is held to half the shorter side: 50 on a 40 by 20 box becomes 10.
    const double r = std::clamp(radius, 0.0, std::min(b.size.width, b.size.height) / 2);
    if (r > 0) p.addRoundedRect(qtbridge::qRect(b), r, r);
    else p.addRect(qtbridge::qRect(b));
    return p;
}

// Into the coordinates of a box placed with its centre at `centre` of its
// parent's and turned by `t`: its bounds' origin at their top left.
void enterBox(CGContext& ctx, const CGPoint& centre, const CGAffineTransform& t, const CGRect& b) {
    // Matrix calls act on points in reverse order: a point is measured from the box's middle, then
    // turned, then moved to the centre. With centre (100, 50), no turn and bounds (0, 20, 40, 20),
    // the bounds' origin lands at (80, 40).
    ctx.translateCTM(centre.x, centre.y);
    ctx.concatCTM(t);
    ctx.translateCTM(-b.size.width / 2 - b.origin.x, -b.size.height / 2 - b.origin.y);
}

// The layer's border, which lies inside the bounds `b`.
void strokeBorder(const CALayer& layer, const CGRect& b, QPainter* p) {
    const double w = layer.borderWidth();
    // A pen paints half its width on either side of its path, so a 4 point border runs 2 points in
    // and covers 0 to 4. The corner radius shrinks by the same half to keep the outer curve in
    // place.
    const CGRect inner = CGRectInset(b, w / 2, w / 2);
    // A border wider than the box leaves no rectangle to stroke.
    if (CGRectIsNull(inner)) return;
    p->save();
    QPen pen(layer.borderColor() ? qtbridge::qColor(layer.borderColor()) : QColor(Qt::black));
    pen.setWidthF(w);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawPath(roundedBounds(inner, std::max(0.0, layer.cornerRadius() - w / 2)));
    p->restore();
}

// Has to run before the caller clips, since the shadow reaches outside the bounds.
void drawShadow(const CALayer& layer, const CGRect& b, QPainter* p) {
    if (layer.shadowOpacity() <= 0 || !layer.shadowColor()) return;
    QPainterPath path = layer.shadowPath() ? layer.shadowPath()->qPath() : roundedBounds(b, layer.cornerRadius());
    path.translate(layer.shadowOffset().width, layer.shadowOffset().height);
    QColor c = qtbridge::qColor(layer.shadowColor());
    const double radius = std::max(0.0, layer.shadowRadius());
    // A soft edge made of a few widening, fading outlines around the shape.
    const int rings = radius > 0 ? 4 : 0;
    p->save();
    p->setPen(Qt::NoPen);
    // Widest first, with a fifth of the shadow's strength per ring. For radius 4 the pens are 8,
    // 6, 4 and 2 wide and reach 4, 3, 2 and 1 points out, so the overlaps darken towards the
    // shape.
    for (int i = rings; i >= 1; --i) {
        QColor ring = c;
        ring.setAlphaF(c.alphaF() * layer.shadowOpacity() / (rings + 1));
        QPen pen(ring);
        pen.setWidthF(2 * radius * i / rings);
        pen.setJoinStyle(Qt::RoundJoin);
        p->strokePath(path, pen);
    }
    QColor core = c;
    core.setAlphaF(c.alphaF() * layer.shadowOpacity());
    p->fillPath(path, core);
    p->restore();
}

// Leaves the narrowed clip in place, so the caller must hold a saved state. A shape layer with a
// path clips by that path; any other mask clips by its frame.
void clipToMask(const CALayer& layer, QPainter* p) {
    const auto mask = layer.mask();
    if (!mask) return;
    if (const auto* shape = dynamic_cast<const CAShapeLayer*>(mask.get()); shape && shape->path()) {
        QPainterPath path = shape->path()->qPath();
        path.setFillRule(shape->fillRule() == kCAFillRuleEvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
        const CGRect f = mask->frame();
        path.translate(f.origin.x, f.origin.y);
        p->setClipPath(path, Qt::IntersectClip);
    } else {
        p->setClipRect(qtbridge::qRect(mask->frame()), Qt::IntersectClip);
    }
}

void drawTree(const UIView& v, CGContext& ctx, bool pres);

void placeAndDraw(const UIView& v, CGContext& ctx, bool pres) {
    if (v.isHidden()) return;
    const double alpha = pres ? v.presentationAlpha() : v.alpha();
    if (alpha <= 0) return;
    const CGPoint c = pres ? v.presentationCenter() : v.center();
    const CGRect b = pres ? v.presentationBounds() : v.bounds();
    const CGAffineTransform t = pres ? v.presentationTransform() : v.transform();
    QPainter* p = ctx.painter();
    ctx.saveGState();
    // Multiplying makes nested alphas compound: 0.5 inside 0.5 draws at 0.25.
    p->setOpacity(p->opacity() * alpha);
    enterBox(ctx, c, t, b);
    drawTree(v, ctx, pres);
    ctx.restoreGState();
}

void drawTree(const UIView& v, CGContext& ctx, bool pres) {
    QPainter* p = ctx.painter();
    const CGRect b = pres ? v.presentationBounds() : v.bounds();
    ctx.saveGState();
    drawViewContent(v, ctx, pres);
    // drawViewContent() has already dropped its own clip, so the subviews need it set again. The
    // restore after the loop lifts it before the border is drawn.
    if (v.clipsToBounds()) p->setClipPath(roundedBounds(b, v.layer()->cornerRadius()), Qt::IntersectClip);
    for (const auto& s : v.subviews()) placeAndDraw(*s, ctx, pres);
    ctx.restoreGState();
    if (pres) {
        if (auto tr = v.layer()->activeTransition(); tr && tr->before) {
            ctx.saveGState();
            // At progress 0.25 the old picture is drawn at 0.75 of the current opacity.
            p->setOpacity(p->opacity() * (1.0 - tr->progress));
            ctx.drawImage(CGRect{b.origin, tr->before->size()}, *tr->before);
            ctx.restoreGState();
        }
    }
    drawViewBorder(v, ctx);
}

} // namespace

void drawViewContent(const UIView& v, CGContext& ctx, bool pres) {
    QPainter* p = ctx.painter();
    const CALayer& layer = *v.layer();
    const CGRect b = pres ? v.presentationBounds() : v.bounds();
    drawShadow(layer, b, p);
    ctx.saveGState();
    clipToMask(layer, p);
    if (v.clipsToBounds()) p->setClipPath(roundedBounds(b, layer.cornerRadius()), Qt::IntersectClip);
    const UIColorPtr bg = pres ? v.presentationBackgroundColor() : v.backgroundColor();
    if (bg && bg->alpha() > 0) p->fillPath(roundedBounds(b, layer.cornerRadius()), qtbridge::qColor(bg));
    // A view without width or height has nothing of its own to show (its
    // subviews and sublayers still draw).
    if (b.size.width > 0 && b.size.height > 0) {
        if (layer.contents()) ctx.drawImage(b, *layer.contents());
        // Lets drawRect() code find this context as the current one. The saved state keeps clip or
        // matrix changes made there from reaching the sublayers.
        UIGraphicsPushContext(&ctx);
        ctx.saveGState();
        const_cast<UIView&>(v).drawRect(b);
        ctx.restoreGState();
        UIGraphicsPopContext();
    }
    for (const auto& sub : layer.sublayers()) drawLayer(*sub, ctx, pres);
    ctx.restoreGState();
}

void drawViewBorder(const UIView& v, CGContext& ctx) {
    const CALayer& layer = *v.layer();
    if (layer.borderWidth() <= 0) return;
    strokeBorder(layer, v.bounds(), ctx.painter());
}

void drawLayer(const CALayer& layer, CGContext& ctx, bool pres) {
    if (layer.isHidden()) return;
    const auto st = pres ? layer.animatedState() : CALayerAnimatedState{};
    const double opacity = st.opacity.value_or(layer.opacity());
    if (opacity <= 0) return;
    QPainter* p = ctx.painter();
    const CGRect b = layer.bounds();
    const CGPoint pos = st.position.value_or(layer.position());
    CGAffineTransform t = layer.affineTransform();
    if (st.any) {
        // Each call puts its step in front of the matrix, so a point is scaled, then rotated, then
        // translated, and last put through the layer's own transform.
        t = CGAffineTransformTranslate(t, st.translateX, st.translateY);
        t = CGAffineTransformRotate(t, st.rotation);
        t = CGAffineTransformScale(t, st.scaleX, st.scaleY);
    }
    ctx.saveGState();
    p->setOpacity(p->opacity() * opacity);
    enterBox(ctx, pos, t, b);
    drawShadow(layer, b, p);
    clipToMask(layer, p);
    if (layer.masksToBounds()) p->setClipPath(roundedBounds(b, layer.cornerRadius()), Qt::IntersectClip);
    layer.drawContent(ctx);
    for (const auto& sub : layer.sublayers()) drawLayer(*sub, ctx, pres);
    ctx.restoreGState();
    // The restore above undid the clips and the placement, so the box is entered again before
    // stroking.
    if (layer.borderWidth() > 0) {
        ctx.saveGState();
        enterBox(ctx, pos, t, b);
        strokeBorder(layer, b, p);
        ctx.restoreGState();
    }
}

void drawViewInRect(const UIView& view, CGContext& ctx, const CGRect& rect, bool pres) {
    const CGRect b = pres ? view.presentationBounds() : view.bounds();
    if (b.size.width <= 0 || b.size.height <= 0) return;
    ctx.saveGState();
    ctx.translateCTM(rect.origin.x, rect.origin.y);
    // Bounds of 100 by 200 drawn into 50 by 50 give factors 0.5 and 0.25; proportions are not
    // kept. The early return above keeps the divisors above zero.
    ctx.scaleCTM(rect.size.width / b.size.width, rect.size.height / b.size.height);
    ctx.translateCTM(-b.origin.x, -b.origin.y);
    QPainter* p = ctx.painter();
    p->setOpacity(p->opacity() * (pres ? view.presentationAlpha() : view.alpha()));
    drawTree(view, ctx, pres);
    ctx.restoreGState();
}

void drawViewPlaced(const UIView& view, CGContext& ctx, bool pres) { placeAndDraw(view, ctx, pres); }

std::shared_ptr<UIImage> renderView(const UIView& view, double scale, bool pres) {
    // The image takes the model size even for a presentation render: animated bounds 200 wide over
    // model bounds 100 wide are drawn at half width.
    const CGSize size = view.bounds().size;
    if (size.width <= 0 || size.height <= 0) return nullptr;
    UIGraphicsBeginImageContextWithOptions(size, false, scale);
    CGContext* ctx = UIGraphicsGetCurrentContext();
    std::shared_ptr<UIImage> img;
    if (ctx) {
        drawViewInRect(view, *ctx, CGRect{{0, 0}, size}, pres);
        // The drawn pixels become the image: no copy of the whole picture.
        img = UIGraphicsEndImageContextTakingImage();
    }
    if (!img) UIGraphicsEndImageContext();
    return img;
}

} // namespace UIRenderer
