#pragma once
// The spinning activity indicator (twelve spokes turning once a second on the
// run loop's clock while animating; hidden when stopped unless told not to).

#include "Platform/UIKit/UIView.h"

enum class UIActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class UIActivityIndicatorView : public UIView {
public:
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White);
    UIActivityIndicatorViewStyle style() const { return style_; }
    void setStyle(UIActivityIndicatorViewStyle s);
    UIColorPtr color() const { return color_; }
    void setColor(const UIColorPtr& c);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool v);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    void drawRect(const CGRect& rect) override;
    CGSize sizeThatFits(const CGSize& size) const override;
    std::string className() const override { return "UIActivityIndicatorView"; }

private:
    UIActivityIndicatorViewStyle style_;
    UIColorPtr color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};
