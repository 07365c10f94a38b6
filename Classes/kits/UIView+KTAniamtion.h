#pragma once
// Small view animations: the "bubble" scale pulse and the fade before a
// content change.

#include "Platform/UIKit/UIView.h"

#include <vector>

// A key-frame animation of "transform.scale" through the values over the
// duration (no key, default timing, removed when done).
void kt_bubbleAnimationWithScale(UIView& view, const std::vector<double>& scales, double duration);
// 0.8, 1.2, 1 over 0.3 s: shrink, overshoot, settle.
void kt_bubbleAnimation(UIView& view);
// A fade transition on the view's layer; call it before changing what the
// view shows.
void kt_fadeWithDuration(UIView& view, double duration);
