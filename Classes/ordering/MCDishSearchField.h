#pragma once
// The dish searches' field, the title view of the screen's navigation bar:
// the screen's width, a thin grey border, a magnifier at the left and
// "输入菜名" while empty. Every edit calls the screen back with the field.

#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>

std::shared_ptr<UITextField> MCSetupDishSearchField(UIViewController& screen, std::function<void(UITextField&)> changed);
