#pragma once
// One choice row of a member's price-change request, built in code: the
// privilege's name, its choice mark at the right (tag 1), the "￥" amount,
// the one-month option (check box tag 2 and its text) and, on the custom row,
// the field for the amount in yuan. Everything sits in a white wrapper as
// large as the row. The cell only shows its MCChangePriceCellFrame and writes
// what is entered (the amount, the check box) back into it; the choice itself
// is made by the delegate.

#include "Classes/order/MCChangePriceCellFrame.h"
#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UITextField.h"

#include <memory>
#include <string>

class MCChangePriceCell;

// The row's two buttons: each one's tag, and the type its delegate hears.
namespace MCChangePriceCellButton {
inline constexpr NSInteger Choose = 1;  // the choice mark
inline constexpr NSInteger NotSure = 2; // toggled by the row itself, not handed on
} // namespace MCChangePriceCellButton

class MCChangePriceCellDelegate {
public:
    virtual ~MCChangePriceCellDelegate() = default;
    // The choice mark (MCChangePriceCellButton::Choose) was touched.
    virtual void changePriceCellDidClickBtn(MCChangePriceCell& /*cell*/, UIButton& /*btn*/, NSInteger /*type*/) {}
    // The amount field: 0 editing begins, 1 editing ends or return pressed.
    virtual void changePriceCellDidEdite(MCChangePriceCell& /*cell*/, UITextField& /*field*/, NSInteger /*type*/) {}
};

class MCChangePriceCell : public UITableViewCell, public UITextFieldDelegate {
public:
    static constexpr const char* kReuseIdentifier = "MCChangePriceCell";

    MCChangePriceCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // A reused cell of the table, or a new one in the default style.
    static std::shared_ptr<MCChangePriceCell> cellWithTableView(UITableView& tableView);

    const std::shared_ptr<MCChangePriceCellFrame>& frameData() const { return frameData_; }
    void setFrameData(const std::shared_ptr<MCChangePriceCellFrame>& frameData);

    MCChangePriceCellDelegate* delegate() const { return delegate_.get(); }
    template <class T>
    void setDelegate(T* d) {
        delegate_.set(d);
    }

    UIImageView* wrapperView() const { return wrapperView_.get(); }
    UILabel* titleLabel() const { return titleLabel_.get(); }
    UIButton* clickBtn() const { return clickBtn_.get(); }
    UILabel* amountLabel() const { return amountLabel_.get(); }
    UIButton* noSureBtn() const { return noSureBtn_.get(); }
    UILabel* noSureLabel() const { return noSureLabel_.get(); }
    UITextField* changePrice() const { return changePrice_.get(); }
    UIView* lineView() const { return lineView_.get(); }

    // UITextFieldDelegate
    bool textFieldShouldChangeCharacters(UITextField& field, NSRange range, const std::string& text) override;
    void textFieldDidBeginEditing(UITextField& field) override;
    void textFieldDidEndEditing(UITextField& field) override;
    bool textFieldShouldReturn(UITextField& field) override;

    std::string className() const override { return "MCChangePriceCell"; }

private:
    void setup();
    void btnClick(UIButton& btn);

    std::shared_ptr<MCChangePriceCellFrame> frameData_;
    WeakDelegate<MCChangePriceCellDelegate> delegate_;
    std::shared_ptr<UIImageView> wrapperView_;
    std::shared_ptr<UILabel> titleLabel_, amountLabel_, noSureLabel_;
    std::shared_ptr<UIButton> clickBtn_, noSureBtn_;
    std::shared_ptr<UITextField> changePrice_;
    std::shared_ptr<UIView> lineView_;
};
