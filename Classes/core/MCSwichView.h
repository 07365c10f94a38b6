#pragma once
// A small row holding a colour switch next to a platform switch and two
// arrow buttons (up and down), exactly one of which is visible at a time: a
// press on either flips both.

#include "Classes/core/MCColorSwitch.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UISwitch.h"

class MCSwichView : public UIView {
public:
    explicit MCSwichView(const CGRect& frame = CGRectMake(0, 0, 200, 44));
    // The view the owner loads (the layout file's last top-level object).
    static std::shared_ptr<MCSwichView> loadFromNib() { return std::make_shared<MCSwichView>(); }

    UIButton* down() const { return down_.lock().get(); }
    UIButton* up() const { return up_.lock().get(); }
    MCColorSwitch* colorSwitch() const { return colorSwitch_.lock().get(); }
    UISwitch* switchBtn() const { return switchBtn_.lock().get(); }

    void click(UIButton& sender);
    std::string className() const override { return "MCSwichView"; }

private:
    std::weak_ptr<UIButton> down_;
    std::weak_ptr<UIButton> up_;
    std::weak_ptr<MCColorSwitch> colorSwitch_;
    std::weak_ptr<UISwitch> switchBtn_;
};
