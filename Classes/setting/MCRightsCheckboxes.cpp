/*
 * Makes one button per right and ties its ticked and unticked pictures to the selected state. A
 * button does not flip that state by itself, so the touched action has to do it. The result
 * follows the order of the names, so reordering them changes which right each index stands for.
 */
#include "Classes/setting/MCRightsCheckboxes.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

std::vector<std::shared_ptr<UIButton>> MCRightsCheckboxes(const void* target, const UIControl::Action& touched) {
    std::vector<std::shared_ptr<UIButton>> boxes;
    for (const char* name : {"验券", "返券", "订单"}) {
        auto box = UIButton::buttonWithType(UIButtonType::Custom);
        box->setTitle(std::string(name), UIControlStateNormal);
        box->setTitleColor(UIColor::colorWithWhite(0, 0.95), UIControlStateNormal);
        box->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        box->setImage(UIImage::imageNamed("check_false"), UIControlStateNormal);
        box->setImage(UIImage::imageNamed("check_true"), UIControlStateSelected);
        box->setImageEdgeInsets(UIEdgeInsetsMake(0, -10, 0, 0));
        box->setAdjustsImageWhenHighlighted(false);
        box->setSelected(true);
        box->addTarget(target, touched, UIControlEventTouchDown);
        boxes.push_back(box);
    }
    return boxes;
}
