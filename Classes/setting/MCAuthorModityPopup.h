#pragma once
// The popup of the device edit dialog. setDevice() fills the card from the
// record; a submit with an empty name shows "设备名称不能为空" (0.6 s) and
// stays; otherwise `sumbmit` hears (popup, a copy of the record with the
// name as typed and the three rights, "1"/"0"): the record itself is left
// as it was read. Closing it any other way changes nothing.

#include "Classes/kits/KQPopupView.h"
#include "Classes/setting/MCAuthorModityAlert.h"
#include "Classes/setting/MCAuthorizedDevice.h"

#include <functional>
#include <memory>

class MCAuthorModityPopup : public KQPopupView {
public:
    using SubmitBlock = std::function<void(MCAuthorModityPopup& popup, const std::shared_ptr<MCAuthorizedDevice>& device)>;

    static std::shared_ptr<MCAuthorModityPopup> createView();

    std::shared_ptr<MCAuthorizedDevice> device() const { return device_; }
    void setDevice(const std::shared_ptr<MCAuthorizedDevice>& device);
    SubmitBlock sumbmit;

    MCAuthorModityAlert* alert() const { return dynamic_cast<MCAuthorModityAlert*>(contentView().get()); }

    void initPopup();
    std::string className() const override { return "MCAuthorModityPopup"; }

    static constexpr double kEmptyNameSeconds = 0.6;

private:
    void submitted(bool verify, bool returnCoupon, bool order, const std::string& name);
    std::shared_ptr<MCAuthorizedDevice> device_;
};
