#pragma once
// The desk entry view at the top of the desk choice: an optional block with
// the diner (icon, name line, dish count and amount, a phone button), then
// the desk type choice, hall ("大厅") or private room ("包间"), each with a
// field for the desk's name. It is its two fields' delegate.
//
// Only the selected type's field counts: choosedDesk() is a room (type "1")
// when the room button is selected and its field holds text, a hall desk
// (type "2") when the hall button is selected and its field holds text, and
// nothing otherwise.

#include "Classes/order/MCDeskInfo.h"
#include "Classes/order/MCOrderInfo.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIWebView.h"

#include <memory>

class MCSetTableView : public UIView, public UITextFieldDelegate {
public:
    // Height of the diner block and the gap below it while it shows.
    static constexpr double kTopWrapperHeight = 75;
    static constexpr double kInfoBottomMargin = 10;
    // Height of the desk type choice (two rows and a gap below).
    static constexpr double kChoiceHeight = 105;

    explicit MCSetTableView(const CGRect& frame = CGRectZero);
    // A new entry view, as the desk choice makes it.
    static std::shared_ptr<MCSetTableView> tableChooseView();

    UIImageView* iconImageView() const { return iconImageView_.get(); }
    UILabel* customerNameLabel() const { return customerNameLabel_.get(); }
    UIButton* phoneBtn() const { return phoneBtn_.get(); }
    UILabel* countAndPriceLabel() const { return countAndPriceLabel_.get(); }
    UIButton* hallChooseBtn() const { return hallChooseBtn_.get(); }
    UIButton* roomChooseBtn() const { return roomChooseBtn_.get(); }
    UITextField* hallNameTextField() const { return hallNameTextField_.get(); }
    UITextField* roomNameTextField() const { return roomNameTextField_.get(); }
    UIView* topWrapper() const { return topWrapper_.get(); }
    // The invisible web view that dials (nullptr until first used).
    UIWebView* callPhoneView() const { return callPhone_.get(); }

    // The constants of the diner block's height and the gap below it.
    double topWrapperHeight = kTopWrapperHeight;
    double infoBottomMargin = kInfoBottomMargin;

    const std::shared_ptr<MCOrderInfo>& orderInfo() const { return orderInfo_; }
    // Fills the view from the order: the desk type preselected, its desk in
    // the matching field, the diner's name, dish count and amount.
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& order);
    bool isNotShowOrderInfo() const { return isNotShowOrderInfo_; }
    // Hides the diner block: it takes no room then.
    void setIsNotShowOrderInfo(bool notShown);

    // The height the content needs.
    double compressedFittingHeight() const;

    // The desk now entered (nullptr: none).
    std::shared_ptr<MCDeskInfo> choosedDesk() const;

    // The type buttons' action: selects the tapped one and puts the cursor in
    // its field.
    void changeDeskType(UIButton& sender);
    // Dials the diner through the invisible web view; nothing without a
    // number.
    void callPhone();

    // UITextFieldDelegate
    void textFieldDidBeginEditing(UITextField& textField) override;
    bool textFieldShouldReturn(UITextField& textField) override;

    void layoutSubviews() override;
    std::string className() const override { return "MCSetTableView"; }

private:
    void setup();
    void selectType(bool room);

    std::shared_ptr<UIView> topWrapper_;
    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> customerNameLabel_;
    std::shared_ptr<UIButton> phoneBtn_;
    std::shared_ptr<UILabel> countAndPriceLabel_;
    std::shared_ptr<UIView> choiceWrapper_;
    std::shared_ptr<UIView> choiceLine_;
    std::shared_ptr<UIButton> hallChooseBtn_, roomChooseBtn_;
    std::shared_ptr<UITextField> hallNameTextField_, roomNameTextField_;
    std::shared_ptr<UIWebView> callPhone_;
    std::shared_ptr<MCOrderInfo> orderInfo_;
    bool isNotShowOrderInfo_ = false;
};
