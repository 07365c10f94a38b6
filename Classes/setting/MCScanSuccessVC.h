#pragma once
// The device-authorisation screen after a good scan: which device asks, which
// functions it may use (three check boxes, all ticked at first), the name it
// gets, and the confirm button. It loads the device when its view loads; a
// confirmed grant opens the done screen.
//
// A grant whose answer is lost is checked against the store's list of
// authorised devices: a device listed under this authorisation's id is a
// grant made (the done screen opens, once). Not found: the name and the
// boxes stay, and the next confirm checks again before it sends. The grant's
// outcome is the device's (MCRecordKey::device): a screen opened afresh for
// the same device checks an earlier grant whose wait was stopped before its
// own, and shows it made instead of granting twice.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/kits/KQButtonGroup.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/setting/MCAuthEmployeeParam.h"
#include "Classes/setting/MCAuthorizedDevice.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITextField.h"

#include <memory>
#include <optional>

inline constexpr const char* kMCScanAuthTitle = "鹭禾商家授权";

class MCScanSuccessVC : public MCBaseVC {
public:
    ~MCScanSuccessVC() override;

    std::shared_ptr<MCAuthEmployeeParam> authParam;
    const std::shared_ptr<MCAuthorizedDevice>& curDevice() const { return curDevice_; }
    // Also shows the device's name in the name field and refreshes the device line.
    void setCurDevice(const std::shared_ptr<MCAuthorizedDevice>& device);

    std::shared_ptr<UILabel> deviceIndicate() const { return deviceIndicate_.lock(); }
    std::shared_ptr<UIButton> vetifyCouponBtn() const { return vetifyCouponBtn_.lock(); }
    std::shared_ptr<UIButton> returnCouponBtn() const { return returnCouponBtn_.lock(); }
    std::shared_ptr<UIButton> orderBtn() const { return orderBtn_.lock(); }
    std::shared_ptr<UITextField> deviceRenameTextField() const { return deviceRenameTextField_.lock(); }
    std::shared_ptr<UIButton> authorSigninButton() const { return authorSigninButton_.lock(); }

    void viewDidLoad() override;
    void loadDeviceInfo();
    void checkBoxClick(UIButton& sender);
    void authorSigninBtnClicked();
    void notificationHandler(const NSNotification& notification);
    void touchesBegan(const UITouchList& touches, UIEvent* event) override;

    std::string className() const override { return "MCScanSuccessVC"; }

private:
    void refreshDeviceLine();
    // The grant made: the done screen for what was sent.
    void granted(const MCChangeOutcome::Hud& hud, const MCAuthorizedDevice& device);
    std::optional<MCRecordKey> grantRecord_; // the device of the last grant sent
    std::shared_ptr<MCAuthorizedDevice> curDevice_;
    std::weak_ptr<UILabel> deviceIndicate_;
    std::weak_ptr<UIButton> vetifyCouponBtn_, returnCouponBtn_, orderBtn_;
    std::weak_ptr<UITextField> deviceRenameTextField_;
    std::weak_ptr<UIButton> authorSigninButton_;
    bool observing_ = false;
};
