#pragma once
// A plain container laying out the buttons it is given side by side in equal
// widths, with a one-point separator image in a two-point gap between them
// when an image is given. The buttons keep their own actions.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <vector>

class KQButtonGroup : public UIView {
public:
    KQButtonGroup(const std::vector<std::shared_ptr<UIButton>>& buttons, const UIImagePtr& separatorImage);
    static std::shared_ptr<KQButtonGroup> buttonGroupWithButtons(const std::vector<std::shared_ptr<UIButton>>& buttons,
                                                                 const UIImagePtr& separatorLineImage) {
        return std::make_shared<KQButtonGroup>(buttons, separatorLineImage);
    }

    const std::vector<std::shared_ptr<UIButton>>& btns() const { return btns_; }
    const UIImagePtr& separatorImage() const { return separatorImage_; }

    void layoutSubviews() override;
    std::string className() const override { return "KQButtonGroup"; }

private:
    std::vector<std::shared_ptr<UIButton>> btns_;
    UIImagePtr separatorImage_;
};
