#pragma once
// A button that never shows a highlighted look.

#include "Platform/UIKit/UIButton.h"

class MCUnHightBtn : public UIButton {
public:
    using UIButton::UIButton;
    void setHighlighted(bool) override {}
    std::string className() const override { return "MCUnHightBtn"; }
};
