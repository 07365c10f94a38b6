#pragma once
// The checkboxes of the rights a staff device is given ("验券", "返券",
// "订单", in that order), as the boss's authorisation screens show them:
// all checked to begin with, each calling `touched` (under `target`, so that
// removeTarget finds it) when touched down.

#include "Platform/UIKit/UIButton.h"

#include <memory>
#include <vector>

std::vector<std::shared_ptr<UIButton>> MCRightsCheckboxes(const void* target, const UIControl::Action& touched);
