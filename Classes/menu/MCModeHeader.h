#pragma once

// Section headers of the menu lists that switch between a browsing mode and working modes
// (sorting, editing, choosing): the browsing header is a 50-high light-grey bar with a grey
// title and blue link buttons on the right; a working header is a 70-high blue bar with the
// mode's hint, a white "完成"-style button and, where the mode can be abandoned, "取消".

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <string>
#include <vector>

namespace MCModeHeader {

inline constexpr double kNormalHeight = 50;
inline constexpr double kWorkingHeight = 70;

// The 50-high light-grey bar with a hairline of the given colour beneath it.
std::shared_ptr<UIView> normal(double width, const UIColorPtr& lineColour);

// Grey 16-point title at the left, sized to its text and centred vertically.
std::shared_ptr<UILabel> addTitle(UIView& header, const std::string& text);
// Grey 16-point title in the given frame.
std::shared_ptr<UILabel> addTitle(UIView& header, const std::string& text, const CGRect& frame);

struct Link {
    std::string title;
    UIControl::Action action;
    NSInteger tag = 0;
};

// Link buttons laid from `right` leftwards, each as wide as its title, `gap` apart, full height.
void addLinks(UIView& header, const void* target, double right, double gap, double fontSize, const UIColorPtr& colour,
              const std::vector<Link>& links);

struct Button {
    std::string title;
    double fontSize = 14;
    double width = 0;
    UIControl::Action action;
};

// The 70-high blue bar: the hint at the left, `done` at the right and, when it has an action,
// a bordered "取消" of the same width to the left of it.
std::shared_ptr<UIView> working(double width, const void* target, const std::string& text, double textSize,
                                const Button& done, UIControl::Action cancel = {});

// Width of a white "完成"-style button: its title plus padding.
double paddedWidth(const std::string& title, double fontSize);

} // namespace MCModeHeader
