/*
 * Creates a styled text view, and separately works out how much of the screen a keyboard covers
 * from its end frame.
 */
#include "Classes/kits/KQBorderedTextView.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UIScreen.h"

#include <algorithm>

std::shared_ptr<UITextView> KQBorderedTextView() {
    auto textView = std::make_shared<UITextView>();
    textView->setFont(UIFont::systemFontOfSize(15));
    textView->setBackgroundColor(UIColor::whiteColor());
    textView->setTextColor(rgb(51, 51, 51));
    textView->layer()->setBorderWidth(0.5);
    textView->layer()->setBorderColor(rgb(220, 220, 220));
    textView->layer()->setCornerRadius(4);
    return textView;
}

double KQKeyboardCoverHeight(const NSNotification& notification) {
    const CGRect end = UIKeyboardFrame(notification, UIKeyboardFrameEndUserInfoKey);
    const double screenHeight = UIScreen::mainScreen().bounds().size.height;
    // On a screen 667 high, a keyboard ending at y 409 covers 258; one moved down to y 667 covers
    // 0.
    return CGRectIsEmpty(end) ? 0 : std::clamp(screenHeight - end.origin.y, 0.0, screenHeight);
}
