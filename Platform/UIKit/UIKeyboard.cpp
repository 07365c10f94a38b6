/*
 * Writes keyboard notifications and reads them back. rectJson stores a frame as four numbers and
 * UIKeyboardFrame rebuilds it by position, so both must keep the same order. The readers check the
 * shape of userInfo before converting, since any poster may have filled it.
 */
#include "Platform/UIKit/UIKeyboard.h"

#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/Types.h"
#include "Platform/UIKit/UIScreen.h"

namespace {
Json rectJson(const CGRect& r) { return Json::array({r.origin.x, r.origin.y, r.size.width, r.size.height}); }
} // namespace

CGRect UIKeyboardFrame(const NSNotification& n, const char* key) {
    const Json& details = n.userInfo();
    if (!details.is_object() || !details.contains(key)) return CGRectZero;
    const Json& v = details[key];
    if (!v.is_array() || v.size() != 4) return CGRectZero;
    for (const auto& e : v)
        if (!e.is_number()) return CGRectZero;
    return CGRectMake(v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v[3].get<double>());
}

double UIKeyboardAnimationDuration(const NSNotification& n) {
    const Json& details = n.userInfo();
    if (!details.is_object()) return 0;
    const auto it = details.find(UIKeyboardAnimationDurationUserInfoKey);
    return it != details.end() && it->is_number() ? it->get<double>() : 0;
}

void postKeyboardFrameChange(const CGRect& beginFrame, const CGRect& endFrame, double duration) {
    Json info = {{UIKeyboardFrameBeginUserInfoKey, rectJson(beginFrame)},
                 {UIKeyboardFrameEndUserInfoKey, rectJson(endFrame)},
                 {UIKeyboardAnimationDurationUserInfoKey, duration},
                 {UIKeyboardAnimationCurveUserInfoKey, 7}};
    auto& center = NSNotificationCenter::defaultCenter();
    // Only the end frame decides: on a screen 568 high, a top at 568 hides and a top at 352 shows.
    // A move between two visible heights therefore posts the show pair again.
    const bool hiding = endFrame.origin.y >= CGRectGetMaxY(UIScreen::mainScreen().bounds());
    // All four posts carry the same info, so an observer reads the same frames and duration from
    // whichever one it listens to.
    center.postNotificationName(UIKeyboardWillChangeFrameNotification, nullptr, info);
    center.postNotificationName(hiding ? UIKeyboardWillHideNotification : UIKeyboardWillShowNotification, nullptr, info);
    center.postNotificationName(UIKeyboardDidChangeFrameNotification, nullptr, info);
    center.postNotificationName(hiding ? UIKeyboardDidHideNotification : UIKeyboardDidShowNotification, nullptr, info);
}
