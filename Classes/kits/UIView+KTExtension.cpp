/*
 * Reads or changes one part of a view's frame; the setters edit a copy and hand it back through
 * setFrame, since frame() alone would not move the view.
 */
#include "Classes/kits/UIView+KTExtension.h"

double kt_x(const UIView& view) { return view.frame().origin.x; }
void setKt_x(UIView& view, double x) {
    CGRect f = view.frame();
    f.origin.x = x;
    view.setFrame(f);
}
double kt_y(const UIView& view) { return view.frame().origin.y; }
void setKt_y(UIView& view, double y) {
    CGRect f = view.frame();
    f.origin.y = y;
    view.setFrame(f);
}
double kt_width(const UIView& view) { return view.frame().size.width; }
// The origin stays put, so the right edge moves: x 10 and width 100 set to width 60 brings it from
// 110 to 70.
void setKt_width(UIView& view, double width) {
    CGRect f = view.frame();
    f.size.width = width;
    view.setFrame(f);
}
double kt_height(const UIView& view) { return view.frame().size.height; }
void setKt_height(UIView& view, double height) {
    CGRect f = view.frame();
    f.size.height = height;
    view.setFrame(f);
}
void setKt_origin(UIView& view, const CGPoint& origin) {
    CGRect f = view.frame();
    f.origin = origin;
    view.setFrame(f);
}
