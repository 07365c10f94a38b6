#pragma once
// The responder chain: touches and the first responder (the view that takes
// typed text). A view's next responder is its view controller when it is a
// controller's root view, else its superview; a controller's next responder is
// its view's superview.

#include <memory>
#include <vector>

class UITouch;
class UIEvent;
using UITouchList = std::vector<std::shared_ptr<UITouch>>;

class UIResponder {
public:
    virtual ~UIResponder();

    virtual UIResponder* nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static UIResponder* currentFirstResponder();

    // Touches travel up the chain unless handled (the default passes them on).
    virtual void touchesBegan(const UITouchList& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchList& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchList& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchList& touches, UIEvent* event);

    // Test-only: forgets the first responder.
    static void resetFirstResponderForTesting();
    // True while a forced end of editing runs (endEditing(true)): responders
    // resign without asking their delegates.
    static bool isForcingResign();
    static void setForcingResign(bool forcing);

protected:
    // Called when the first responder changes away from or to this object.
    virtual void firstResponderDidChange(bool /*isFirst*/) {}
};
