/*
 * Adds buttons and separator views alternately, then divides the width among them at each layout
 * pass.
 */
#include "Classes/kits/KQButtonGroup.h"

KQButtonGroup::KQButtonGroup(const std::vector<std::shared_ptr<UIButton>>& buttons, const UIImagePtr& separatorImage)
    : UIView(CGRectZero), separatorImage_(separatorImage) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        addSubview(buttons[i]);
        btns_.push_back(buttons[i]);
        // The image view is added even without a separator image; layout then gives it neither
        // frame nor picture.
        if (i + 1 < buttons.size()) addSubview(std::make_shared<UIImageView>());
    }
}

void KQButtonGroup::layoutSubviews() {
    UIView::layoutSubviews();
    const auto n = static_cast<double>(btns_.size());
    if (btns_.empty()) return;
    const double W = bounds().size.width, H = bounds().size.height;
    const double g = separatorImage_ ? 2 : 0;
    // With three buttons, a separator and W 304, w is (304 - 4) / 3 = 100 and s is 102: buttons
    // start at 0, 102 and 204, separators at 100 and 202.
    const double w = btns_.size() >= 2 ? (W - g * (n - 1)) / n : W;
    const double s = w + g;
    int k = 0, m = 0;
    for (const auto& v : subviews()) {
        if (dynamic_cast<UIButton*>(v.get())) {
            v->setFrame(CGRectMake(k * s, 0, w, H));
            ++k;
        } else if (auto* line = dynamic_cast<UIImageView*>(v.get())) {
            if (separatorImage_) {
                line->setFrame(CGRectMake(w + m * s, 0, 1, H));
                line->setImage(separatorImage_);
            }
            ++m;
        }
    }
}
