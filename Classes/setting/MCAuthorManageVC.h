#pragma once
// The boss's list of the devices authorised to use the store ("授权管理"):
// each device's name and rights, renaming and changing rights through the
// edit dialog, and removing ("踢出") after a confirmation. Every change is
// followed by one reload of the list from the server. A failed load looks
// like an empty list.
//
// A change or removal whose answer is lost is checked against the list (the
// screen's own load, which then shows what the server holds): the device
// with the name and rights sent, or no longer listed, is a change made. A
// change not found keeps the edit dialog open with what was typed; the next
// submit checks again before it sends, and sends what the dialog holds then
// when the earlier change turns out made and the dialog was corrected.
// A change belongs to its device, not to the screen (MCRecordOutcome,
// MCRecordKey::device), and so does its removal and its grant after a scan
// (MCScanSuccessVC): 授权管理 opened afresh after 不再等待 checks the
// earlier change of that device before its own, and checks it quietly when
// its list first shows. A change found made late goes into what the person
// has not changed in the open dialog of that device (MCFoundFields), also
// into its change under way, so the correction keeps the right found saved;
// whichever screen's check found it, this one's included (the dialog opened
// again here after the change was sent). The dialog edits a copy: the
// list's record changes only with a list read from the server.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/MCFoundFields.h"
#include "Classes/setting/MCAuthorManageCell.h"
#include "Classes/setting/MCAuthorModityPopup.h"
#include "Classes/setting/MCAuthorizedDevice.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <vector>

class MCAuthorManageVC : public MCBaseVC,
                         public UITableViewDataSource,
                         public UITableViewDelegate,
                         public MCAuthorManageCellDelegate {
public:
    ~MCAuthorManageVC() override;

    std::shared_ptr<UIView> upLogoView;
    std::shared_ptr<UIImageView> lhLogoImageView;
    std::shared_ptr<UILabel> lhLogoLabel;
    std::shared_ptr<UILabel> authorDescriptionLabel;
    std::shared_ptr<UIView> upLogoViewBottomLineView;
    std::weak_ptr<UITableView> allAuthorizedDevicesTableView;
    std::vector<std::shared_ptr<MCAuthorizedDevice>>& allAuthorizedDevices() { return allAuthorizedDevices_; }
    // Made on first use and kept.
    std::shared_ptr<KQLoadingHud> noticeHud();
    std::shared_ptr<MCAuthorModityPopup> modityPopup();
    std::shared_ptr<KQPopupView> removePopup();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void loadAllAuthorizedDevices(bool animated);
    void updateDevice(const std::shared_ptr<MCAuthorizedDevice>& device);
    void removeDevice(const std::shared_ptr<MCAuthorizedDevice>& device);
    void showContent(bool show);
    void notificationHandler(const NSNotification& notification);

    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 68.0; }
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override { return 0.0; }
    std::optional<double> heightForFooterInSection(UITableView&, NSInteger) override { return 0.0; }

    void didSelectModifyButtonAtUITableViewCell(MCAuthorManageCell& cell) override;
    void didSelectRemoveButtonAtUITableViewCell(MCAuthorManageCell& cell) override;

    std::string className() const override { return "MCAuthorManageVC"; }

    static constexpr const char* kCellIdentifier = "authorDevicesTableViewCell";

private:
    using Devices = std::optional<std::vector<std::shared_ptr<MCAuthorizedDevice>>>;
    // Loads the list as loadAllAuthorizedDevices does, under `hud` (nil: none
    // of its own), then hands the answer to `then`.
    MCHttpUtil::Operation loadDevices(const std::shared_ptr<ProgressHud>& hud,
                                      std::function<void(const std::string& code, const Devices&)> then);
    // A change or a removal is under way.
    bool changing() const;
    // What the open edit dialog holds now, as a change of it would carry it
    // (nothing while it is closed).
    std::optional<std::string> editedContent() const;
    std::shared_ptr<MCAuthorizedDevice> deviceOfCell(MCAuthorManageCell& cell);
    // The window the popups cover (the screen's view without one).
    std::shared_ptr<UIView> overlayHost();
    // Did a change of `sending` (read when the check runs) land? Asks for the
    // list, through this screen while it lives, else by itself.
    MCChangeOutcome::Check deviceChanged(std::shared_ptr<const MCAuthorizedDevice> sending);
    // Was the device removed? Asks for the list as deviceChanged does.
    MCChangeOutcome::Check deviceRemoved(const std::string& authId);
    // The list shown holds the device.
    bool lists(const std::string& authId) const;
    // The open dialog's name and rights by name, as a finding tells them.
    Json dialogFields() const;
    // The device as the edit dialog holds it (nullopt: none made).
    std::optional<MCAuthorizedDevice> dialogDevice() const;
    // A change of a device found made late by another screen's check.
    void takeFoundDevice(const Json& told);
    // A change found made late into the open dialog when it is that
    // device's (false: no such dialog is open).
    bool takeIntoDialog(const Json& told);

    std::vector<std::shared_ptr<MCAuthorizedDevice>> allAuthorizedDevices_;
    std::weak_ptr<KQLoadingHud> noticeHud_;
    std::shared_ptr<MCAuthorModityPopup> modityPopup_;
    std::shared_ptr<KQPopupView> removePopup_;
    bool observingKeyboard_ = false;
    std::optional<MCRecordKey> changeRecord_;        // the device of the last change or removal sent
    std::shared_ptr<MCAuthorizedDevice> sendingDevice_; // what it sends, a finding taken in
    MCFoundFields dialogFound_;
    bool listShown_ = false; // the list has loaded once
};
