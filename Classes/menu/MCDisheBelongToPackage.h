#pragma once
// The tip of the selected-dishes screen about dishes that set meals hold:
// a text and two buttons. "沽清套餐" hides the tip and asks its delegate to
// sell out the set meals with the dishes; "不沽清套餐" only hides it.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UITextView.h"
#include "Platform/UIKit/UIView.h"

#include <memory>

class MCDisheBelongToPackage;

class MCDisheBelongToPackageDelegate {
public:
    virtual ~MCDisheBelongToPackageDelegate() = default;
    virtual void soldOutDishesForceUpdate(MCDisheBelongToPackage& tip) = 0;
    virtual void popToSoldOutVC() = 0;
};

class MCDisheBelongToPackage : public UIView {
public:
    static std::shared_ptr<MCDisheBelongToPackage> loadFromNib();
    explicit MCDisheBelongToPackage(const CGRect& frame = CGRectZero);

    void setDelegate(const std::shared_ptr<MCDisheBelongToPackageDelegate>& d) { delegate_ = d; }
    UITextView* tipContent() const { return tipContent_.get(); }
    UIButton* soldOutPackageBtn() const { return soldOutPackageBtn_.get(); }
    UIButton* soldOutCancelBtn() const { return soldOutCancelBtn_.get(); }

    // "不沽清套餐": hides the tip.
    void soldOutPackage(UIButton& sender);
    // "沽清套餐": hides the tip, then the delegate sells out the set meals too.
    void soldOutCancel(UIButton& sender);

    void layoutSubviews() override;
    std::string className() const override { return "MCDisheBelongToPackage"; }

private:
    std::weak_ptr<MCDisheBelongToPackageDelegate> delegate_;
    std::shared_ptr<UITextView> tipContent_;
    std::shared_ptr<UIButton> soldOutPackageBtn_;
    std::shared_ptr<UIButton> soldOutCancelBtn_;
};
