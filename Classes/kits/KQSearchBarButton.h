#pragma once
// The magnifier button ("img_search", drawn in its own colours, 30 x 30) on
// the right of a screen's navigation bar, calling `tapped` (under `target`,
// so that removeTarget finds it) when tapped.

#include <functional>

class UIViewController;

void KQSetSearchBarButton(UIViewController& screen, const void* target, const std::function<void()>& tapped);
