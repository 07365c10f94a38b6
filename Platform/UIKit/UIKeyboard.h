#pragma once
// The on-screen keyboard's notifications. On this desktop there is no
// on-screen keyboard (typing comes from the real one), so nothing posts them
// by itself and screens keep their "keyboard hidden" layout; tests (and a
// host that wants to show one) can post them with postKeyboardFrameChange().
//
// userInfo (JSON): "UIKeyboardFrameBeginUserInfoKey" and
// "UIKeyboardFrameEndUserInfoKey" as [x, y, width, height] in screen points,
// "UIKeyboardAnimationDurationUserInfoKey" in seconds,
// "UIKeyboardAnimationCurveUserInfoKey" (7, the keyboard's curve).

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/CGGeometry.h"

inline const char* const UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline const char* const UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline const char* const UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline const char* const UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline const char* const UIKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline const char* const UIKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";

inline const char* const UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline const char* const UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline const char* const UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline const char* const UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// Reads a frame key of a keyboard notification (CGRectZero when absent or malformed).
CGRect UIKeyboardFrame(const NSNotification& n, const char* key = UIKeyboardFrameEndUserInfoKey);
// The animation duration (0 when absent).
double UIKeyboardAnimationDuration(const NSNotification& n);
// Posts will-change-frame (and will-show or will-hide: a frame whose top is
// at or below the screen's bottom is a hidden keyboard), then the did- pair.
void postKeyboardFrameChange(const CGRect& beginFrame, const CGRect& endFrame, double duration = 0.25);
