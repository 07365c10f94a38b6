/*
 * Wraps an image button in a bar item; the shorter form passes zero insets to the longer one, so
 * both build the same button.
 */
#include "Classes/kits/UIBarButtonItem+KTExtenstion.h"

#include "Platform/UIKit/UIButton.h"

std::shared_ptr<UIBarButtonItem> kt_barButtonWithImageNameNormal(const std::string& normal,
                                                                 const UIEdgeInsets& imageEdgeInset,
                                                                 const std::string& highlight, const void* target,
                                                                 UIControl::Action action) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    // A custom view brings its own size to the bar, so the touch area is fixed here, whatever size
    // the images have.
    button->setFrame(CGRectMake(0, 0, 24, 44));
    button->imageView()->setContentMode(UIViewContentMode::Center);
    button->setImage(UIImage::imageNamed(normal), UIControlStateNormal);
    button->setImage(UIImage::imageNamed(highlight), UIControlStateHighlighted);
    button->setImageEdgeInsets(imageEdgeInset);
    // The action sits on the button because a bar item with a custom view does not send its own;
    // the touch goes to that view.
    button->addTarget(target, std::move(action), UIControlEventTouchUpInside);
    return UIBarButtonItem::itemWithCustomView(button);
}

std::shared_ptr<UIBarButtonItem> kt_barButtonWithImageNameNormal(const std::string& normal,
                                                                 const std::string& highlight, const void* target,
                                                                 UIControl::Action action) {
    return kt_barButtonWithImageNameNormal(normal, UIEdgeInsetsZero, highlight, target, std::move(action));
}
