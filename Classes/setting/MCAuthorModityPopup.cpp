/*
 * Joins the edit card to a device record: setDevice() writes the record into the controls, and a
 * submit builds a new record from them. The record last set is kept as the base of that copy, so
 * what the card does not show, such as idStr and deviceModel, is carried over unchanged. A submit
 * before a device is set reaches nobody.
 */
#include "Classes/setting/MCAuthorModityPopup.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/UIKit/UIColor.h"

std::shared_ptr<MCAuthorModityPopup> MCAuthorModityPopup::createView() {
    auto popup = std::make_shared<MCAuthorModityPopup>();
    popup->initPopup();
    return popup;
}

void MCAuthorModityPopup::initPopup() {
    auto card = MCAuthorModityAlert::alertView();
    initWithContentView(card);
    setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.6));
    // The card is the popup's content and stores this closure; a strong reference to the popup in
    // it would keep both alive for good.
    card->submit = KQWhileAlive(this, [](const auto& popup, MCAuthorModityAlert&, bool verify, bool returnCoupon, bool order,
                 const std::string& name) { popup->submitted(verify, returnCoupon, order, name); });
}

void MCAuthorModityPopup::setDevice(const std::shared_ptr<MCAuthorizedDevice>& device) {
    device_ = device;
    auto* card = alert();
    if (!card) return;
    if (auto field = card->textField.lock()) field->setText(device ? device->deviceName.value_or("") : std::string());
    // Only "1" selects a box; "0", an empty text and nullopt clear it, so a null device resets
    // whatever the previous one left.
    auto select = [](const std::weak_ptr<UIButton>& b, const std::optional<std::string>& right) {
        if (auto button = b.lock()) button->setSelected(MCAuthorizedDevice::isGranted(right));
    };
    select(card->btn0, device ? device->verifyCouponRight : std::nullopt);
    select(card->btn1, device ? device->returnCouponRight : std::nullopt);
    select(card->btn2, device ? device->orderRight : std::nullopt);
}

void MCAuthorModityPopup::submitted(bool verify, bool returnCoupon, bool order, const std::string& name) {
    if (name.empty()) {
        showTextHud("设备名称不能为空", self(), kEmptyNameSeconds);
        return;
    }
    if (!device_) return;
    // A copy: the record stays as the server gave it until the server
    // says the change was made.
    auto edited = std::make_shared<MCAuthorizedDevice>(*device_);
    edited->deviceName = name;
    edited->verifyCouponRight = verify ? "1" : "0";
    edited->returnCouponRight = returnCoupon ? "1" : "0";
    edited->orderRight = order ? "1" : "0";
    // Keeps the popup alive through the handler, which may close it.
    auto keep = std::static_pointer_cast<MCAuthorModityPopup>(self());
    if (sumbmit) sumbmit(*this, edited);
}
