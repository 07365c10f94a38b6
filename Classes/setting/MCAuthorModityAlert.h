#pragma once
// The card of the device edit dialog: a title, the device's name field, the
// three check boxes "验券", "返券", "订单" (each toggles on its own, any
// combination allowed) and the submit button. Submitting ends editing and
// hands (card, verify, return, orders, name as typed) to `submit`. The card
// keeps itself centred in the popup it lies in.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <memory>
#include <string>

class MCAuthorModityAlert : public UIView {
public:
    using SubmitBlock = std::function<void(MCAuthorModityAlert& alert, bool verify, bool returnCoupon, bool order,
                                           const std::string& name)>;

    // A new card, laid out.
    static std::shared_ptr<MCAuthorModityAlert> alertView();
    explicit MCAuthorModityAlert(const CGRect& frame = CGRectZero);

    std::weak_ptr<UIView> checkboxGroup;
    std::weak_ptr<UITextField> textField;
    std::weak_ptr<UIButton> btn0, btn1, btn2;
    std::weak_ptr<UIButton> submitButton;
    std::weak_ptr<UILabel> titleLabel;
    SubmitBlock submit;

    void checkBoxClick(UIButton& sender);
    void submitAction(UIButton& sender);

    void willMoveToSuperview(UIView* newSuperview) override;
    std::string className() const override { return "MCAuthorModityAlert"; }

    static constexpr double kWidth = 280;
    static constexpr double kHeight = 210;

private:
    void awakeFromNib();
};
