#pragma once
// Base of popup contents that keep themselves centred in the popup: while it
// lies in a KQPopupView it follows the popup's frame and re-centres at its own
// size on every change; moved out, it stops following.

#include "Platform/UIKit/UIView.h"

class KQBaseAlertContentView : public UIView {
public:
    using UIView::UIView;
    ~KQBaseAlertContentView() override;

    void willMoveToSuperview(UIView* newSuperview) override;
    std::string className() const override { return "KQBaseAlertContentView"; }
};
