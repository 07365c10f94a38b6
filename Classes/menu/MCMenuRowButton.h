#pragma once
// The small text buttons of the menu lists' rows: the title in the colour at
// the font size, a thin border of the same colour, slightly rounded corners.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"

#include <memory>
#include <string>

std::shared_ptr<UIButton> MCMenuRowButton(const std::string& title, const UIColorPtr& colour, double fontSize = 14);
