#pragma once
// The drop-down menu of the order detail: buttons only (any other view added
// is ignored), stacked top to bottom in equal heights, each as wide as the
// menu, left-aligned with a 20-point inset and a thin grey border.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <vector>

class MCOrderPopMenu : public UIView {
public:
    explicit MCOrderPopMenu(const std::vector<std::shared_ptr<UIButton>>& buttons, const CGRect& frame = CGRectZero);

    // Takes buttons only; any other view is ignored.
    void addSubview(const std::shared_ptr<UIView>& view);
    const std::vector<std::shared_ptr<UIButton>>& buttons() const { return buttons_; }

    void layoutSubviews() override;
    std::string className() const override { return "MCOrderPopMenu"; }

private:
    std::vector<std::shared_ptr<UIButton>> buttons_;
};
