/*
 * Makes a custom button whose one colour serves both title and border. It comes back without a
 * frame or an action, so the caller must set both.
 */
#include "Classes/menu/MCMenuRowButton.h"

#include "Platform/UIKit/UIFont.h"

std::shared_ptr<UIButton> MCMenuRowButton(const std::string& title, const UIColorPtr& colour, double fontSize) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(colour, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(fontSize));
    button->layer()->setBorderWidth(0.5);
    button->layer()->setBorderColor(colour);
    button->layer()->setCornerRadius(3);
    return button;
}
