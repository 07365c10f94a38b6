#pragma once
// A view that fills itself with a linear gradient of its colours, spread
// evenly: type 1 top to bottom, 2 bottom to top, 4 left to right. Other types
// draw nothing.

#include "Platform/UIKit/UIView.h"

#include <cstdint>
#include <optional>
#include <vector>

class KTTopBarGradientColorView : public UIView {
public:
    KTTopBarGradientColorView(std::int32_t type, std::vector<UIColorPtr> colors);
    static std::shared_ptr<KTTopBarGradientColorView> topBarGradientColorViewWithType(std::int32_t type,
                                                                                      std::vector<UIColorPtr> colors) {
        return std::make_shared<KTTopBarGradientColorView>(type, std::move(colors));
    }

    std::int32_t type() const { return type_; }
    void setType(std::int32_t t) { type_ = t; }
    const std::vector<UIColorPtr>& colors() const { return colors_; }
    void setColors(std::vector<UIColorPtr> c) { colors_ = std::move(c); }

    // Start and end points of the gradient in a rectangle, by type.
    std::optional<std::pair<CGPoint, CGPoint>> gradientPoints(const CGRect& rect) const;

    void drawRect(const CGRect& rect) override;
    std::string className() const override { return "KTTopBarGradientColorView"; }

private:
    std::int32_t type_ = 0;
    std::vector<UIColorPtr> colors_;
};
