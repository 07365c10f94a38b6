#pragma once
// The red dot of a tab button: hidden until a non-empty badge value comes;
// takes no touches (they go to the tab button below it). Its size is that of
// its background image ("orderlist_red_dot"); a value's text becomes its title
// without widening it.

#include "Platform/UIKit/UIButton.h"

#include <optional>
#include <string>

class KQBadgeButton : public UIButton {
public:
    explicit KQBadgeButton(const CGRect& frame = CGRectZero);
    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(const std::optional<std::string>& value);
    std::string className() const override { return "KQBadgeButton"; }

private:
    void setup();
    std::optional<std::string> badgeValue_;
};
