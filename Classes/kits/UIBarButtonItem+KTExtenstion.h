#pragma once
// Navigation bar buttons made of an image button: frame (0, 0, 24, 44), the
// image centred without scaling, the normal and highlighted images by name,
// the image insets, and the action sent on touch-up-inside.

#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIControl.h"

#include <memory>
#include <string>

std::shared_ptr<UIBarButtonItem> kt_barButtonWithImageNameNormal(const std::string& normal,
                                                                 const UIEdgeInsets& imageEdgeInset,
                                                                 const std::string& highlight, const void* target,
                                                                 UIControl::Action action);
std::shared_ptr<UIBarButtonItem> kt_barButtonWithImageNameNormal(const std::string& normal,
                                                                 const std::string& highlight, const void* target,
                                                                 UIControl::Action action);
