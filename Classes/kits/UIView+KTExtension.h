#pragma once
// Frame shortcuts on every view: each getter reads the frame, each setter
// writes the frame back with only that part changed (points).

#include "Platform/UIKit/UIView.h"

#include <memory>

double kt_x(const UIView& view);
void setKt_x(UIView& view, double x);
double kt_y(const UIView& view);
void setKt_y(UIView& view, double y);
double kt_width(const UIView& view);
void setKt_width(UIView& view, double width);
double kt_height(const UIView& view);
void setKt_height(UIView& view, double height);
void setKt_origin(UIView& view, const CGPoint& origin);

// The same on shared views (nil: 0, or nothing).
inline double kt_x(const std::shared_ptr<UIView>& v) { return v ? kt_x(*v) : 0; }
inline void setKt_x(const std::shared_ptr<UIView>& v, double x) { if (v) setKt_x(*v, x); }
inline double kt_y(const std::shared_ptr<UIView>& v) { return v ? kt_y(*v) : 0; }
inline void setKt_y(const std::shared_ptr<UIView>& v, double y) { if (v) setKt_y(*v, y); }
inline double kt_width(const std::shared_ptr<UIView>& v) { return v ? kt_width(*v) : 0; }
inline void setKt_width(const std::shared_ptr<UIView>& v, double w) { if (v) setKt_width(*v, w); }
inline double kt_height(const std::shared_ptr<UIView>& v) { return v ? kt_height(*v) : 0; }
inline void setKt_height(const std::shared_ptr<UIView>& v, double h) { if (v) setKt_height(*v, h); }
inline void setKt_origin(const std::shared_ptr<UIView>& v, const CGPoint& o) { if (v) setKt_origin(*v, o); }
