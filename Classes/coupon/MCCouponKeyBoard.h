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
// builds the value itself.
//
// Types "1" to "3" keep the typed digits in an entry line of their own (type
// "1" an amount with a "￥" sign, at most 8 digits; "2" a coupon code or a
// mobile number and "3" a mobile number, at most 11 digits): the bottom-left
// key removes the last digit, the clear button empties the line, and the
// bottom-right key hands the text (empty included) to the delegate's
// nextClick and empties the line. A digit that does not fit is dropped.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UIView.h"

#include <array>
#include <memory>
#include <string>

class MCCouponKeyBoard;

// Both operations are optional: a delegate that does not take one of them
// answers false from its `implements...` check, and the keypad then does
// nothing for that key (the entry line keeps its text).
class KeyBoardDelegate {
public:
    virtual ~KeyBoardDelegate() = default;
    // The keypad's finished text (types "1" to "3").
    virtual void nextClick(MCCouponKeyBoard& /*view*/, UIButton& /*btn*/, const std::string& /*amount*/) {}
    // One key press with the key's text (type "4").
    virtual void btnClick(MCCouponKeyBoard& /*view*/, UIButton& /*btn*/, const std::string& /*text*/) {}
    virtual bool implementsNextClick() const { return true; }
    virtual bool implementsBtnClick() const { return true; }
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

    // Types "1" to "3": the caption, the "￥" sign (type "1"), the entry line
    // and its clear button; nullptr for type "4".
    UILabel* title() const { return title_.get(); }
    UILabel* lable() const { return lable_.get(); }
    UITextField* input() const { return input_.get(); }
    UIButton* deleteBtn() const { return deleteBtn_.get(); }
    UIView* lineAt(std::size_t index) const { return index < lines_.size() ? lines_[index].get() : nullptr; }

    // Whether one more digit may follow `text`: while it holds at most 7
    // characters for type "1", at most 10 for the other types.
    bool isAddNumber(const std::string& text) const;
    // Empties the entry line.
    void deleteBtnClick();

    void layoutSubviews() override;
    std::string className() const override { return "MCCouponKeyBoard"; }

private:
    void setup();
    void btnClick(UIButton& btn);

    std::string type_;
    KeyBoardDelegate* delegate_ = nullptr;
    std::array<std::shared_ptr<UIButton>, 12> keys_{}; // by tag - 1
    std::array<std::shared_ptr<UIView>, 6> lines_{};
    std::shared_ptr<UILabel> title_, lable_;
    std::shared_ptr<UITextField> input_;
    std::shared_ptr<UIButton> deleteBtn_;
};
