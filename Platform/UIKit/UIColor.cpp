/*
 * Builds immutable colours, compares them and blends them. The constructor clamps each component
 * to 0 to 1, and the factories, the blend and rgb() all end there, so out-of-range input is
 * limited instead of rejected. Packing to 8-bit channels in argb() is also the basis of equality.
 * The factories make a new object on each call, so colours have to be compared by value and not by
 * pointer.
 */
#include "Platform/UIKit/UIColor.h"

#include <algorithm>
#include <cmath>

namespace {
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Rounds to the nearest step: 0.5 becomes 127.5 and then 128.
int to8(double v) { return static_cast<int>(std::lround(clamp01(v) * 255.0)); }
} // namespace

UIColor::UIColor(double r, double g, double b, double a)
    : r_(clamp01(r)), g_(clamp01(g)), b_(clamp01(b)), a_(clamp01(a)) {}

UIColorPtr UIColor::colorWithRed(double r, double g, double b, double a) { return std::make_shared<UIColor>(r, g, b, a); }
UIColorPtr UIColor::colorWithWhite(double w, double a) { return std::make_shared<UIColor>(w, w, w, a); }
UIColorPtr UIColor::colorWithRGB(std::uint32_t rgb, double a) {
    // Bits above the lowest 24 are masked off, so an alpha byte in the number has no effect; alpha
    // comes from the argument.
    return colorWithRed(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a);
}
UIColorPtr UIColor::clearColor() { return colorWithRed(0, 0, 0, 0); }
UIColorPtr UIColor::blackColor() { return colorWithWhite(0, 1); }
UIColorPtr UIColor::whiteColor() { return colorWithWhite(1, 1); }
UIColorPtr UIColor::grayColor() { return colorWithWhite(0.5, 1); }
UIColorPtr UIColor::lightGrayColor() { return colorWithWhite(2.0 / 3.0, 1); }
UIColorPtr UIColor::darkGrayColor() { return colorWithWhite(1.0 / 3.0, 1); }
UIColorPtr UIColor::redColor() { return colorWithRed(1, 0, 0, 1); }
UIColorPtr UIColor::greenColor() { return colorWithRed(0, 1, 0, 1); }
UIColorPtr UIColor::blueColor() { return colorWithRed(0, 0, 1, 1); }
UIColorPtr UIColor::yellowColor() { return colorWithRed(1, 1, 0, 1); }
UIColorPtr UIColor::orangeColor() { return colorWithRed(1, 0.5, 0, 1); }
UIColorPtr UIColor::systemBlueColor() { return colorWithRed(0, 122 / 255.0, 1, 1); }

bool UIColor::getRed(double* r, double* g, double* b, double* a) const {
    if (r) *r = r_;
    if (g) *g = g_;
    if (b) *b = b_;
    if (a) *a = a_;
    return true;
}

// Replaces the alpha and does not multiply it with the present one.
UIColorPtr UIColor::colorWithAlphaComponent(double alpha) const { return colorWithRed(r_, g_, b_, alpha); }

// 0.5 and 128 / 255.0 are equal here, as both pack to 128. Colours with zero alpha still differ
// when their red, green or blue differ.
bool UIColor::isEqual(const UIColor& o) const { return argb() == o.argb(); }

std::uint32_t UIColor::argb() const {
    // The casts come before the shifts because 255 << 24 does not fit a signed 32-bit int.
    return (static_cast<std::uint32_t>(to8(a_)) << 24) | (static_cast<std::uint32_t>(to8(r_)) << 16) |
           (static_cast<std::uint32_t>(to8(g_)) << 8) | static_cast<std::uint32_t>(to8(b_));
}

bool UIColorEqual(const UIColorPtr& a, const UIColorPtr& b) {
    if (!a || !b) return !a && !b;
    return a->isEqual(*b);
}

UIColorPtr UIColorInterpolate(const UIColorPtr& a, const UIColorPtr& b, double t) {
    // A nil end takes the other end's red, green and blue with zero alpha, so a fade keeps its
    // hue: red to nil at t = 0.5 is red at half alpha. Two nils give the clear colour, not nil.
    const UIColorPtr ca = a ? a : (b ? b->colorWithAlphaComponent(0) : UIColor::clearColor());
    const UIColorPtr cb = b ? b : ca->colorWithAlphaComponent(0);
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return UIColor::colorWithRed(mix(ca->red(), cb->red()), mix(ca->green(), cb->green()), mix(ca->blue(), cb->blue()),
                                 mix(ca->alpha(), cb->alpha()));
}

UIColorPtr rgb(int r, int g, int b, double a) { return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, a); }
