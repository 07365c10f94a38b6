#pragma once
// Images made in code and looked up by name: fall-back names, the "_os7"
// variants, stretchable backgrounds, plain colours, scaling, and QR codes.
//
// QR codes: the text's UTF-8 bytes at error correction level M, one unit per
// module with a one-module quiet zone (createQRForString); enlarged without
// smoothing to a side length (createNonInterpolatedUIImageFormCIImage); then
// dark pixels painted in a colour on a transparent ground
// (imageBlackToTransparentWithForecColor).

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"

#include <string>

// The image of the first name, or of the second when the first is missing.
UIImagePtr imageWithName(const std::string& name, const std::string& defaultName);
// name + "_os7" when there is such an image, else name itself (nil if neither).
UIImagePtr imageFitIosVersionWithName(const std::string& name);
// Stretchable with one row and one column stretching at the fractions:
// top = h * top, left = w * left, bottom = h - top - 1, right = w - left - 1.
UIImagePtr imageFitBackgroundWithName(const std::string& name, double adjustLeft, double adjustTop);
UIImagePtr imageFitBackgroundWithName(const std::string& name);
// The image redrawn at its size times the factor (scale 1). nil stays nil.
UIImagePtr image(const UIImagePtr& image, float toScale);
// A plain image of the colour (scale 1).
UIImagePtr imageWithColor(const UIColorPtr& color, const CGSize& size);
// The QR code of the text in the colour, about side x side pixels.
UIImagePtr imageWithQRCode(const std::string& text, const UIColorPtr& color, double widthAndHeight);
// The raw code: one grey pixel per module (black modules on white); nil when
// the text cannot be encoded (too long). The empty text gives the smallest
// code, holding no data.
UIImagePtr createQRForString(const std::string& text);
UIImagePtr createNonInterpolatedUIImageFormCIImage(const UIImagePtr& raw, double size);
// Dark pixels (24-bit value below 0x999999) in the colour, the rest
// transparent.
UIImagePtr imageBlackToTransparentWithForecColor(const UIImagePtr& image, const UIColorPtr& color);
