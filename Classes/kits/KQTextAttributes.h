#pragma once
// Text attributes of a font and a colour, the pair most attributed texts
// set; either may be null (not set). Built field by field, so that adding a
// field to NSTextAttributes leaves every use as it is.

#include "Platform/UIKit/NSAttributedString.h"

#include <utility>

inline NSTextAttributes KQTextAttributes(UIFontPtr font, UIColorPtr colour = nullptr) {
    NSTextAttributes attributes;
    attributes.font = std::move(font);
    attributes.foregroundColor = std::move(colour);
    return attributes;
}
