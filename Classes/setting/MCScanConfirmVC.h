#pragma once
// The done screen of a device authorisation: what was granted to which name.
// No back button and no edge swipe while it shows; "确定" returns to the
// boss home.

#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>
#include <optional>
#include <string>

class MCScanConfirmVC : public MCBaseVC {
public:
    bool isVetifyCoupon = false;
    bool isReturnCoupon = false;
    bool isOrder = false;
    std::optional<std::string> deviceAlias;

    std::shared_ptr<UIImageView> authorSuccessIcon;
    std::shared_ptr<UILabel> authorSuccessLabel;
    std::shared_ptr<UILabel> authorDescripLabel_1;
    std::shared_ptr<UILabel> authorDescripLabel_2;
    std::shared_ptr<UIButton> okButton;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Makes the two description lines (none when nothing was granted).
    void generateLogicalLabelsWithDeviceName(const std::string& name);
    void okBtnClicked();

    std::string className() const override { return "MCScanConfirmVC"; }
};
