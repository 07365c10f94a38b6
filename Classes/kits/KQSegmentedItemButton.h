#pragma once
// A segment of KQSegmentedView: shows only its normal and selected looks,
// never a pressed one.

#include "Platform/UIKit/UIButton.h"

class KQSegmentedItemButton : public UIButton {
public:
    using UIButton::UIButton;
    void setHighlighted(bool) override {}
    std::string className() const override { return "KQSegmentedItemButton"; }
};
