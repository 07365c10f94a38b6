#pragma once
// Draws view trees with the raster engine: the one drawing routine shared by
// snapshots (renderImage, snapshotViewAfterScreenUpdates, renderInContext),
// the drawing backend and the tests that check drawing.
//
// Order for one view, in its bounds coordinates: shadow, then (clipped to the
// rounded bounds when clipsToBounds) background colour, layer contents,
// drawRect(), free-standing sublayers, subviews; then the border on top; a
// running fade transition draws the picture taken when it started over the
// new content, fading out.

#include "Platform/UIKit/CGGeometry.h"

#include <memory>

class UIView;
class CALayer;
class CGContext;
class UIImage;

namespace UIRenderer {

// The view and its subtree in a new image of the view's bounds size, the
// view itself at the origin (its own centre and transform are not applied).
// presentation: drawn (animated) values; else model values.
std::shared_ptr<UIImage> renderView(const UIView& view, double scale, bool presentation);
// The view's subtree scaled into rect of the context.
void drawViewInRect(const UIView& view, CGContext& ctx, const CGRect& rect, bool presentation);
// One view placed in its superview's coordinates (centre, transform, alpha),
// with its subtree.
void drawViewPlaced(const UIView& view, CGContext& ctx, bool presentation);
// The view's own look only (no subviews), in its bounds coordinates: shadow,
// background, contents, drawRect, sublayers. The backend paints this per
// widget and then drawViewBorder after the children.
void drawViewContent(const UIView& view, CGContext& ctx, bool presentation);
void drawViewBorder(const UIView& view, CGContext& ctx);
// A free-standing layer placed in its superlayer's coordinates.
void drawLayer(const CALayer& layer, CGContext& ctx, bool presentation);

} // namespace UIRenderer
