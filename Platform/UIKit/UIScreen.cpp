/*
 * Supplies one shared screen object, sized from an environment setting or a default.
 */
#include "Platform/UIKit/UIScreen.h"

#include <cstdio>
#include <cstdlib>

namespace {
CGSize sizeFromSetting() {
    const char* s = std::getenv("MERCHANT_SCREEN_SIZE");
    int w = 0, h = 0;
    // 800x200 falls back to the default, because a height under 300 is refused.
    if (s && std::sscanf(s, "%dx%d", &w, &h) == 2 && w >= 200 && h >= 300 && w <= 2000 && h <= 3000)
        return CGSize{static_cast<double>(w), static_cast<double>(h)};
    return CGSize{375, 667};
}
} // namespace

UIScreen::UIScreen() : size_(sizeFromSetting()) {}

UIScreen& UIScreen::mainScreen() {
    static UIScreen screen;
    return screen;
}

void UIScreen::resetForTesting() { size_ = sizeFromSetting(); }
