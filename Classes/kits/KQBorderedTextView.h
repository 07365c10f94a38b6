#pragma once
// The bordered text view of the screens that edit one long text (a rule, a
// use limit): white, 15-point dark grey (51) text, a 0.5-point light grey
// (220) border with corners of 4; and how far such a screen keeps it above
// the screen's bottom while a keyboard shows.

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UITextView.h"

#include <memory>

std::shared_ptr<UITextView> KQBorderedTextView();

// The height of the screen's bottom that the keyboard of a frame-change
// notice covers, between 0 and the screen's height; a notice without a
// usable frame counts as a hidden keyboard (0).
double KQKeyboardCoverHeight(const NSNotification& notification);
