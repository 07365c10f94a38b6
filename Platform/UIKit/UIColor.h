#pragma once
// Colours: RGBA components from 0 to 1 (sRGB). Immutable; shared as
// std::shared_ptr<UIColor>, nil meaning "no colour". Two colours are equal when
// their components are equal (compared at 8-bit precision, as the phone's
// colour comparison sees stored colours).

#include <cstdint>
#include <memory>

class UIColor;
using UIColorPtr = std::shared_ptr<UIColor>;

class UIColor {
public:
    UIColor(double r, double g, double b, double a);

    static UIColorPtr colorWithRed(double r, double g, double b, double a);
    static UIColorPtr colorWithWhite(double white, double alpha);
    // 0xRRGGBB with alpha.
    static UIColorPtr colorWithRGB(std::uint32_t rgb, double alpha = 1.0);
    static UIColorPtr clearColor();
    static UIColorPtr blackColor();
    static UIColorPtr whiteColor();
    static UIColorPtr grayColor();
    static UIColorPtr lightGrayColor();
    static UIColorPtr darkGrayColor();
    static UIColorPtr redColor();
    static UIColorPtr greenColor();
    static UIColorPtr blueColor();
    static UIColorPtr yellowColor();
    static UIColorPtr orangeColor();
    // The system tint (buttons of the system type, switches).
    static UIColorPtr systemBlueColor();

    double red() const { return r_; }
    double green() const { return g_; }
    double blue() const { return b_; }
    double alpha() const { return a_; }
    bool getRed(double* r, double* g, double* b, double* a) const;
    UIColorPtr colorWithAlphaComponent(double alpha) const;

    bool isEqual(const UIColor& other) const;
    bool isClear() const { return a_ == 0; }
    // 0xAARRGGBB, components rounded to 8 bits.
    std::uint32_t argb() const;

private:
    double r_, g_, b_, a_;
};

// nil-aware equality: two nils are equal; nil differs from any colour.
bool UIColorEqual(const UIColorPtr& a, const UIColorPtr& b);
// Linear blend in RGBA space (t = 0 gives a, 1 gives b); nil counts as clear.
// A colour of 0-255 channels, the way the screens write their colours.
UIColorPtr rgb(int r, int g, int b, double a = 1.0);

UIColorPtr UIColorInterpolate(const UIColorPtr& a, const UIColorPtr& b, double t);
