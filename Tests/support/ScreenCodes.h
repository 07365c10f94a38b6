#pragma once
// The QR codes a camera would read from a view as drawn: the view rendered at
// scale 2, turned into black and white (grey levels below 230 are dark, as a
// camera's exposure would make a light-grey code) and read by the scanner's
// own decoder.

#include "Platform/UIKit/UIView.h"

#include <string>
#include <vector>

namespace screencodes {

std::vector<std::string> codesOnScreen(UIView& view);

} // namespace screencodes
