#pragma once
// The phone's screen: its bounds in points and its scale. The size is a
// setting (MERCHANT_SCREEN_SIZE="WxH", default 375x667; the phones the app
// supports are 320x480, 320x568, 375x667 and 414x736) so screens that vary by
// height can be tested; tests set it directly.

#include "Platform/UIKit/CGGeometry.h"

class UIScreen {
public:
    static UIScreen& mainScreen();
    CGRect bounds() const { return CGRect{{0, 0}, size_}; }
    double scale() const { return 1.0; }
    void setSize(const CGSize& size) { size_ = size; }
    // Back to the setting (or 375 x 667).
    void resetForTesting();

private:
    UIScreen();
    CGSize size_;
};
