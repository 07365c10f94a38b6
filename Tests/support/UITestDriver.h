#pragma once
// Driving screens in tests as a person would, without a window: taps, touch
// sequences, pans, long presses and typing, all on the run loop's manual
// clock; and finding views in a tree.
//
// Touches start at a view's centre (or a point of it) and travel through the
// real hit testing and gesture recognisers of the view's tree root.

#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class UITextField;
class UITextView;
class UILabel;
class UIButton;
class UINavigationController;

namespace uitest {

// A point of the view (its bounds' centre by default) in its root's coordinates.
CGPoint rootPoint(const UIView& view);
CGPoint rootPoint(const UIView& view, const CGPoint& pointInView);

// Touch down and up at the view's centre (0.05 s apart). Returns the view
// that was hit (which may be a subview, or another view covering it).
UIView* tap(const UIView& view);
UIView* tapAt(const UIView& view, const CGPoint& pointInView);

// A finger held on the view for `seconds` before lifting.
void longPress(const UIView& view, double seconds = 0.6);

// A drag from a point of the view to another (both in the view's
// coordinates), in `steps` moves spread over `seconds`; the finger lifts at
// the end unless `lift` is false (then the touch is returned still down).
std::shared_ptr<UITouch> pan(const UIView& view, const CGPoint& from, const CGPoint& to, double seconds = 0.3,
                             int steps = 10, bool lift = true);

// A finger sequence by hand, in root coordinates of the view's tree.
class Finger {
public:
    Finger(const UIView& anyViewOfTree, const CGPoint& rootPointDown);
    void moveTo(const CGPoint& rootPoint, double afterSeconds = 0.016);
    void lift(double afterSeconds = 0.016);
    void cancel();
    const std::shared_ptr<UITouch>& touch() const { return touch_; }

private:
    std::shared_ptr<UITouch> touch_;
    CGPoint at_;
};

// Typing: makes the field first responder (as a tap would), then enters each
// character through the field's delegate, as the keyboard does. Returns how
// many characters the field accepted.
int typeText(UITextField& field, const std::string& text);
int typeText(UITextView& view, const std::string& text);
// Backspace n times.
void deleteBackward(UITextField& field, int times = 1);
// The return key.
void pressReturn(UITextField& field);

// ---- finding views ----
// Depth-first, in subview order; hidden views included unless visibleOnly.
std::vector<UIView*> allViews(const UIView& root, bool visibleOnly = false);
template <class T>
std::vector<T*> findAll(const UIView& root, bool visibleOnly = false) {
    std::vector<T*> out;
    for (UIView* v : allViews(root, visibleOnly))
        if (auto* t = dynamic_cast<T*>(v)) out.push_back(t);
    return out;
}
template <class T>
T* findFirst(const UIView& root, bool visibleOnly = false) {
    auto all = findAll<T>(root, visibleOnly);
    return all.empty() ? nullptr : all.front();
}
// A label, button (current title), text field or text view showing exactly
// this text; visible ones only by default.
UIView* findViewWithText(const UIView& root, const std::string& text, bool visibleOnly = true);
UIButton* findButtonWithTitle(const UIView& root, const std::string& title, bool visibleOnly = true);
UIView* findViewWithIdentifier(const UIView& root, const std::string& identifier);
// Every text shown in the tree (labels, button titles, fields), in order.
std::vector<std::string> visibleTexts(const UIView& root);
// Whether the view and all its ancestors are shown (not hidden, alpha > 0).
bool isShown(const UIView& view);
// What of the label's text is cut, measured with the platform's text
// measuring at the font it is drawn in: "" when its frame holds the whole
// text (each line within the width its text insets leave, every line within
// its height and line limit), else what does not fit.
std::string textCutIn(const UILabel& label);
// The first button among the navigation bar's left (or right) views, or
// nullptr.
UIButton* barButton(const UINavigationController& nav, bool left);

// ---- HUDs and short messages shown (ProgressHud::log()) ----
// The last text of every HUD shown since the test began, in order.
std::vector<std::string> hudTexts();
// The last text of the most recent HUD ("" when none was shown).
std::string lastHudText();
// How long the most recent HUD stayed (seconds; -1 while shown or none).
double lastHudDuration();
// The record of the most recent (first) HUD shown since the test began, or
// nullptr when none was; read it through MC_REQUIRE (Require.h).
std::shared_ptr<ProgressHud::LogEntry> lastHud();
std::shared_ptr<ProgressHud::LogEntry> firstHud();

// ---- images ----
// A w x h image (scale 1) filled with one colour (red unless given).
UIImagePtr solidImage(double w, double h, const UIColorPtr& colour = nullptr);

// What a lookup found, about to be used: a missing one (a null pointer)
// throws, which GoogleTest reports as a failure of the running test before
// going on with the next, where using it would crash the whole program and
// hide every later result. Use it within one expression when the pointer is
// a temporary.
template <class Pointer>
auto& present(const Pointer& pointer, const std::string& what) {
    if (!pointer) throw std::runtime_error(what + ": not there");
    return *pointer;
}

} // namespace uitest
