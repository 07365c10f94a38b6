#pragma once
// A screen's registerStoryboard() in its common form: the screen class made
// under `identifier` in the storyboard `storyboard`, registered once (a later
// call keeps the factory registered first).

#include "Platform/UIKit/UIStoryboard.h"

#include <memory>
#include <string>

template <class Screen>
void MCRegisterScreen(const std::string& storyboard, const std::string& identifier) {
    auto sb = UIStoryboard::storyboardWithName(storyboard);
    if (!sb->hasViewController(identifier))
        sb->registerViewController(identifier, [] { return std::make_shared<Screen>(); });
}
