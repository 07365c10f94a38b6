#pragma once
// The empty-content placeholder of lists: an image at the top centre and a
// grey line of text 30 points above the bottom. Always as wide as the main
// screen and 150 points high, whatever frame it is made with.

#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

class MCEmptyView : public UIView {
public:
    explicit MCEmptyView(const CGRect& frame = CGRectZero);

    UIImageView* imageView() const { return imageView_.lock().get(); }
    UILabel* label() const { return label_.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCEmptyView"; }

    static constexpr double kHeight = 150;

private:
    void setup();
    std::weak_ptr<UIImageView> imageView_;
    std::weak_ptr<UILabel> label_;
};
