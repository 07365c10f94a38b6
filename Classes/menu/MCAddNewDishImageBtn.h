#pragma once
// The dish picture button: the picture as a square at the left, as high as
// the button, and the title to its right.

#include "Platform/UIKit/UIButton.h"

class MCAddNewDishImageBtn : public UIButton {
public:
    MCAddNewDishImageBtn();
    void layoutSubviews() override;
    std::string className() const override { return "MCAddNewDishImageBtn"; }
};
