#pragma once
// The audit notice shown before a promotion page is sent: the page is
// reviewed before diners see it. A box "不再提醒" (selected image "icon_yes")
// flips on each tap; "确定" closes the notice and tells the delegate, which
// reads the box (with no delegate the notice stays).
//
// User defaults: "is_show_audit_remind_again" holds "0" once the store asked
// not to be reminded, "1" otherwise; absent counts as "1".

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <string>

inline constexpr const char* kMCShowAuditRemindAgainKey = "is_show_audit_remind_again";

class MCAuditView;

class MCAuditViewDelegate {
public:
    virtual ~MCAuditViewDelegate() = default;
    virtual void view(MCAuditView& /*popup*/, UIButton& /*sure*/) {}
};

class MCAuditView : public UIView {
public:
    static std::shared_ptr<MCAuditView> initView();

    // Whether the notice is to be shown (the key is not "0").
    static bool shouldShowAgain();
    // Stores the box's answer: "0" when ticked (not again), "1" when not.
    static void rememberAnswer(bool notAgain);

    std::weak_ptr<MCAuditViewDelegate> delegate;

    // Fills the key window and shows there.
    void show();
    bool isDialog() const override { return superview() != nullptr; }

    // The buttons' actions.
    void sureClick();
    void isAgainClick();

    UIButton* isAgain() const { return isAgain_.get(); }
    UIButton* sureBtn() const { return sureBtn_.get(); }
    UIView* box() const { return box_.get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCAuditView"; }

private:
    void build();

    std::shared_ptr<UIView> box_;
    std::shared_ptr<UILabel> titleLabel_, messageLabel_, againLabel_;
    std::shared_ptr<UIButton> isAgain_, sureBtn_;
};
