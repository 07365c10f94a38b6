#pragma once
// A white bottom bar with one wide green button (inset 10 top and bottom,
// 15 left and right) under a grey hairline. The owner sets the button's
// title and onClick.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"

#include <functional>

class MCBottomButtonWrapper : public UIView {
public:
    explicit MCBottomButtonWrapper(const CGRect& frame = CGRectZero);

    UIImageView* separtorLine() const { return separtorLine_.lock().get(); }
    UIButton* button() const { return button_.lock().get(); }
    const std::function<void(UIButton&)>& onClick() const { return onClick_; }
    void setOnClick(std::function<void(UIButton&)> f) { onClick_ = std::move(f); }

    void onClick(UIButton& sender);
    void layoutSubviews() override;
    std::string className() const override { return "MCBottomButtonWrapper"; }

private:
    void setup();
    std::weak_ptr<UIImageView> separtorLine_;
    std::weak_ptr<UIButton> button_;
    std::function<void(UIButton&)> onClick_;
};
