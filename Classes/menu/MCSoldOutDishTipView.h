#pragma once
// The panel at the top of the sold-out list: what selling out does, and the
// button that opens the batch selection to mark more dishes sold out.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

#include <memory>

class MCSoldOutDishTipView;

class MCSoldOutDishTipViewDelegate {
public:
    virtual ~MCSoldOutDishTipViewDelegate() = default;
    virtual void MCSoldOutDishTipViewPushVC(MCSoldOutDishTipView& tipView) = 0;
};

class MCSoldOutDishTipView : public UIView {
public:
    // The view the owner loads (the layout file's last top-level object).
    static std::shared_ptr<MCSoldOutDishTipView> loadFromNib();
    explicit MCSoldOutDishTipView(const CGRect& frame = CGRectMake(0, 0, 375, 121));

    void setDelegate(std::weak_ptr<MCSoldOutDishTipViewDelegate> d) { delegate_ = std::move(d); }
    UIButton* SoldOutBtn() const { return SoldOutBtn_.get(); }
    UILabel* tipLabel() const { return tipLabel_.get(); }

    // The button's action: asks the delegate to open the batch selection.
    void SoldOut(UIButton& sender);

    void layoutSubviews() override;
    std::string className() const override { return "MCSoldOutDishTipView"; }

private:
    std::weak_ptr<MCSoldOutDishTipViewDelegate> delegate_;
    std::shared_ptr<UILabel> tipLabel_;
    std::shared_ptr<UIButton> SoldOutBtn_;
};
