/*
 * Wraps a custom button in a bar item and makes it the screen's right bar button item, replacing
 * the one set before.
 */
#include "Classes/kits/KQSearchBarButton.h"

#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIViewController.h"

void KQSetSearchBarButton(UIViewController& screen, const void* target, const std::function<void()>& tapped) {
    auto search = UIButton::buttonWithType(UIButtonType::Custom);
    auto image = UIImage::imageNamed("img_search");
    // Original rendering keeps the bar's tint from recolouring the picture.
    if (image) image = image->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal);
    search->setImage(image, UIControlStateNormal);
    search->setFrame(CGRectMake(0, 0, 30, 30));
    // The closure holds its own copy of `tapped`, so the caller's function object may go away.
    search->addTarget(target, [tapped](UIControl&) { tapped(); }, UIControlEventTouchUpInside);
    screen.navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithCustomView(search));
}
