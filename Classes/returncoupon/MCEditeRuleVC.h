#pragma once
// "编辑返券规则": adds one rule to the rule list or changes one. Three fields:
// the consumption threshold (`cost`), the coupon value (`content`) and the
// least spending for using the coupon (`use`, 0: any spending), whole yuan of
// at most 6 digits. "保存" checks them in a fixed order (the first failure
// shows its message and stops), hands the rule to the delegate and goes back:
// a changed rule keeps its id, a new one gets a fresh 32-digit hexadecimal id.
//
// Thresholds are compared as numbers: "0100" and "100" are the same
// threshold, and a rule is saved with its amounts written without leading
// zeros.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UITextField.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCAddOrModifyRuleVCDelegate {
public:
    virtual ~MCAddOrModifyRuleVCDelegate() = default;
    virtual void passValue(const std::shared_ptr<MCCouponRuleInfo>& rule, const std::string& type) = 0;
};

class MCEditeRuleVC : public MCBaseVC, public UITextFieldDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "MCEditeRuleVC";
    // The form moves up on a small screen to leave this much above the keyboard.
    static constexpr double kFormSpace = 210;
    static constexpr std::size_t kMaxFieldLength = 6;
    static constexpr long long kMaxAmount = 99999;

    // Registers the screen in the storyboard "Setting" (once).
    static void registerStoryboard();

    ~MCEditeRuleVC() override;

    // Set by the opener before the screen loads.
    std::weak_ptr<MCAddOrModifyRuleVCDelegate> delegate;
    std::vector<std::shared_ptr<MCCouponRuleInfo>> rules;
    std::shared_ptr<MCCouponRuleInfo> modifyRuleInfo;
    std::string type; // "add" or "modify"

    // Set when the screen loads.
    std::string selectId;
    std::string oldAmount;
    bool hasAmount = false;
    // How far the form is moved down from its place (negative: up).
    double top = 0;

    UITextField* cost() const { return cost_.get(); }
    UITextField* content() const { return content_.get(); }
    UITextField* use() const { return use_.get(); }
    UIView* form() const { return form_.get(); }
    UIBarButtonItem* saveItem() const { return saveItem_.get(); }

    void saveRule();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // UITextFieldDelegate
    bool textFieldShouldChangeCharacters(UITextField& field, NSRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(UITextField& field) override;

    std::string className() const override { return "MCEditeRuleVC"; }

private:
    void refuse(const std::string& message);
    void keyboardWillShow(const NSNotification& n);
    void keyboardWillHide(const NSNotification& n);
    void placeForm();

    std::shared_ptr<UIView> form_;
    std::shared_ptr<UITextField> cost_, content_, use_;
    std::shared_ptr<UIBarButtonItem> saveItem_;
    bool observing_ = false;
};
