#pragma once
// The menu screens' loading placeholder: the screen's width, 200 high,
// "商家好像忘记上菜了呢" over the empty-menu picture; its reload button calls
// the screen back. Added on top of the view it is given.

#include "Classes/kits/KQLoadingHud.h"

#include <functional>
#include <memory>

inline constexpr const char* kMCEmptyMenuText = "商家好像忘记上菜了呢";

std::shared_ptr<KQLoadingHud> MCAddMenuLoadHud(UIView& view, const void* target, std::function<void()> reload);
