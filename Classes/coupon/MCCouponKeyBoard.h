#pragma once
// The number keypad of the coupon and payment screens: twelve keys in four
// rows (1 2 3; 4 5 6; 7 8 9; bottom-left, 0, bottom-right) split by 0.5-point
// lines in RGB 179,179,179 on white. Each key carries a tag: 1 to 9 for the
// digits one to nine, 10 the bottom-left key, 11 zero, 12 the bottom-right
// key.
//
// Type "4" keeps no text: every key press goes to the delegate's
// btnClick(keypad, key, text) with the key's text, "0" to "9", "-1" for the
// bottom-left (delete) key and "." for the bottom-right key; the screen
// builds the value itself. Types "1" to "3" (an entry line of their own) are
// not built yet: such a keypad shows the keys and reports nothing.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIView.h"

#include <array>
#include <memory>
#include <string>

class MCCouponKeyBoard;

class KeyBoardDelegate {
public:
    virtual ~KeyBoardDelegate() = default;
    // The keypad's finished text (types "1" to "3").
    virtual void nextClick(MCCouponKeyBoard& /*view*/, UIButton& /*btn*/, const std::string& /*amount*/) {}
    // One key press with the key's text (type "4").
    virtual void btnClick(MCCouponKeyBoard& /*view*/, UIButton& /*btn*/, const std::string& /*text*/) {}
};

class MCCouponKeyBoard : public UIView {
public:
    // A new keypad of the type ("1" to "4") in the frame.
    static std::shared_ptr<MCCouponKeyBoard> initWithFrameType(const CGRect& frame, const std::string& type);
    MCCouponKeyBoard(const CGRect& frame, std::string type);

    const std::string& type() const { return type_; }
    KeyBoardDelegate* delegate() const { return delegate_; }
    // Not owned: the screen showing the keypad outlives it.
    void setDelegate(KeyBoardDelegate* delegate) { delegate_ = delegate; }

    // The key of a tag (1 to 12), nullptr for any other.
    UIButton* keyWithTag(NSInteger tag) const;
    // The text a key reports for type "4".
    static std::string textOfKey(NSInteger tag);

    void layoutSubviews() override;
    std::string className() const override { return "MCCouponKeyBoard"; }

private:
    void setup();
    void btnClick(UIButton& btn);

    std::string type_;
    KeyBoardDelegate* delegate_ = nullptr;
    std::array<std::shared_ptr<UIButton>, 12> keys_{}; // by tag - 1
    std::array<std::shared_ptr<UIView>, 6> lines_{};
};
