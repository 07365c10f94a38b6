/*
 * Passes corner and border values straight to and from the view's layer, keeping no state of its
 * own.
 */
#include "Classes/kits/UIView+KTBorderCorner.h"

double kt_corner(const UIView& view) { return view.layer()->cornerRadius(); }
void setKt_corner(UIView& view, double radius) {
    if (radius <= 0) return;
    // The radius alone rounds only the layer's background and border; clipping makes the contents
    // and subviews follow the curve.
    view.layer()->setMasksToBounds(true);
    view.layer()->setCornerRadius(radius);
}
UIColorPtr kt_borderColor(const UIView& view) { return view.layer()->borderColor(); }
void setKt_borderColor(UIView& view, const UIColorPtr& color) { view.layer()->setBorderColor(color); }
double kt_borderWidth(const UIView& view) { return view.layer()->borderWidth(); }
void setKt_borderWidth(UIView& view, double width) { view.layer()->setBorderWidth(width); }
