#pragma once
// Rounded and bordered views through the view's layer.
//
// setKt_corner: a radius above 0 turns clipping on and sets the radius; 0 or
// less changes nothing (a view keeps the radius and clipping it had).

#include "Platform/UIKit/UIView.h"

double kt_corner(const UIView& view);
void setKt_corner(UIView& view, double radius);
// The layer's border colour; nil when none.
UIColorPtr kt_borderColor(const UIView& view);
void setKt_borderColor(UIView& view, const UIColorPtr& color);
double kt_borderWidth(const UIView& view);
void setKt_borderWidth(UIView& view, double width);
