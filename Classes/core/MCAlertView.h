#pragma once
// The application's confirmation card: a title, a subtitle, an optional
// one-line text field and two buttons side by side (MCAlertButton: left 1,
// right 2). It is shown as the content of a KQPopupView; a button press only
// hands (card, button, index) to alertBtnAction, and closing the popup is the
// owner's job (hideAnimation on the card's superview).
//
// The text field stays hidden (height 0, no gap) until the owner sets a
// non-empty text through textField()->setText(); what the user types neither
// shows nor hides it; reset() hides it again. The card keeps itself centred in
// the popup it lies in.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <memory>

class MCAlertView;

// The card's input line: a programmatic setText() is reported to the card
// (the change the card watches); typing is not.
class MCAlertTextField : public UITextField {
public:
    using UITextField::UITextField;
    void setText(const std::string& text);
    std::function<void(const std::string& newText)> onTextSet;
    std::string className() const override { return "MCAlertTextField"; }
};

// The card's two buttons: each one's tag, and the index alertBtnAction hears.
namespace MCAlertButton {
inline constexpr NSInteger Left = 1;
inline constexpr NSInteger Right = 2;
} // namespace MCAlertButton

class MCAlertView : public UIView {
public:
    using AlertBtnAction = std::function<void(MCAlertView& alert, UIButton& button, NSInteger index)>;

    // A new card, laid out and styled (every call makes a new one).
    static std::shared_ptr<MCAlertView> alertView();

    explicit MCAlertView(const CGRect& frame = CGRectZero);
    ~MCAlertView() override;

    const AlertBtnAction& alertBtnAction() const { return alertBtnAction_; }
    void setAlertBtnAction(AlertBtnAction a) { alertBtnAction_ = std::move(a); }

    UILabel* titleLabel() const { return titleLabel_.lock().get(); }
    UILabel* subTitle() const { return subTitle_.lock().get(); }
    UIButton* leftBtn() const { return leftBtn_.lock().get(); }
    UIButton* rightBtn() const { return rightBtn_.lock().get(); }
    MCAlertTextField* textField() const { return textField_.lock().get(); }
    // The text field's height: 0 while hidden, 35 while shown.
    double textFieldHeight() const { return textFieldHeight_; }

    void btnClick(UIButton& sender);
    // Empties the text field, hides it and collapses its height to 0.
    void reset();

    void willMoveToSuperview(UIView* newSuperview) override;
    void layoutSubviews() override;
    std::string className() const override { return "MCAlertView"; }

    static constexpr double kWidth = 280;
    static constexpr double kShownFieldHeight = 35;

private:
    // The look that the card's code gives it after loading.
    void awakeFromNib();
    void setTextFieldHeight(double h);
    void textDidSet(const std::string& text);
    double contentHeight() const;

    AlertBtnAction alertBtnAction_;
    std::weak_ptr<UILabel> titleLabel_;
    std::weak_ptr<UILabel> subTitle_;
    std::weak_ptr<UIButton> leftBtn_;
    std::weak_ptr<UIButton> rightBtn_;
    std::weak_ptr<MCAlertTextField> textField_;
    double textFieldHeight_ = 0;
};
