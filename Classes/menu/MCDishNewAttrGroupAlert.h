#pragma once
// The small dialog that asks for the name of a new attribute group ("添加属性"):
// a name field without length limit, "取消" (tag 1) and "确定" (tag 2). It
// is always 300 x 180 and is shown inside a KQPopupView, which keeps it
// centred. Either button calls clickHandler with the dialog, the button and
// its tag; the dialog never hides itself.
//
// While the keyboard would cover it, the dialog rises (with the keyboard's
// animation duration) until its bottom is 10 points above the keyboard's top,
// and returns to its place when the keyboard leaves it free. The lift is
// worked out from where the dialog stands without it, so a keyboard that
// changes height while shown (another input method) places it right again.

#include "Classes/kits/KQBaseAlertContentView.h"
#include "Classes/menu/MCAdvanceEditField.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"

#include <functional>
#include <memory>
#include <string>

class MCDishNewAttrGroupAlert : public KQBaseAlertContentView {
public:
    static constexpr double kWidth = 300;
    static constexpr double kHeight = 180;
    static constexpr NSInteger kCancelTag = 1;
    static constexpr NSInteger kConfirmTag = 2;
    using ClickHandler = std::function<void(MCDishNewAttrGroupAlert& alert, UIButton& button, NSInteger tag)>;

    // The frame given is ignored: the dialog is 300 x 180 at the origin.
    explicit MCDishNewAttrGroupAlert(const CGRect& ignored = CGRectZero);
    ~MCDishNewAttrGroupAlert() override;

    UILabel* titleLabel() const { return titleLabel_.lock().get(); }
    MCAdvanceEditField* nameEditor() const { return nameEditor_.lock().get(); }
    UIButton* cancelButton() const { return cancelButton_.lock().get(); }
    UIButton* confirmButton() const { return confirmButton_.lock().get(); }
    ClickHandler clickHandler;

    // The name as typed (untrimmed).
    std::string text() const;

    void onClick(UIButton& button);
    void notificationHandler(const NSNotification& notification);

    std::string className() const override { return "MCDishNewAttrGroupAlert"; }

private:
    void setup();

    std::weak_ptr<UILabel> titleLabel_;
    std::weak_ptr<MCAdvanceEditField> nameEditor_;
    std::weak_ptr<UIButton> cancelButton_;
    std::weak_ptr<UIButton> confirmButton_;
};
