#pragma once
// The boss's "店铺管理" screen: one settings list of shortcuts and switches
// (return-coupon activity, devices, dishes, desk distinction, new-order
// popup, printers, business hours, balance), chosen by the store's company
// functions; a header button with the store's short name that leads to the
// store information; a footer with the hotline, the company switch, sign-out
// and about. Accepted changes are saved into the account record.
//
// The business-hours row and the wheels of its picker read one pair of
// hours: the account record's when the screen is built, then the store's
// base settings when they arrive (which the record keeps when they hold
// both), then what the server accepted. The wheels open on what the row
// shows, 09:00 and 18:00 standing in for a time it does not show.
//
// A desk-switch or business-hours save whose answer is lost is checked
// against the store's base settings (the screen's own load, which also
// brings the rows to what the server holds): the state sent is a save made.
// Each save belongs to the store's setting it changes, not to the screen:
// 店铺管理 opened again after the person stopped waiting and left checks the
// earlier save when it shows and before its own save of that setting sends.
//
// A change to the store found made late by another screen (its name, its
// settings: kMCStoreFoundChange) brings the header and the rows to what the
// server holds: at once while the screen shows, else when it shows next.
// Hours found saved late go into a wheel the person has not turned since
// the wheels opened (MCFoundFields), also into a save of hours under way, so
// its correction keeps the hour found saved.
//
// The initial screen of the storyboard "Setting".

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCMerchantSettingInfo.h"
#include "Classes/kits/MCFoundChange.h"
#include "Classes/kits/MCFoundFields.h"
#include "Classes/setting/MCDatePicker.h"
#include "Classes/setting/MCStoreSettingVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIWebView.h"

#include <cstdint>
#include <memory>
#include <string>

inline constexpr const char* kMCSettingStoryboard = "Setting";

class MCSettingVC : public MCStoreSettingVC, public MCDatePickerDelegate {
public:
    // Registers the screens of "Setting" built so far.
    static void registerStoryboard();

    std::weak_ptr<UIButton> headerBtn;
    std::weak_ptr<KTSettingLabelItem> timeItem;
    std::weak_ptr<KTSettingSwitchItem> tableChooseFlagItem;
    std::weak_ptr<KTSettingLabelItem> printSettingItem;

    // Made on first use: (0, 0, screen width, 260), this screen its delegate,
    // its view on top of this screen's view.
    std::shared_ptr<MCDatePicker> myDatePicker();
    bool hasDatePicker() const { return myDatePicker_ != nullptr; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void setupTabelView();
    void setupGroupData();
    void loadSettingData();
    // "HH:mm-HH:mm" of the account record, or "" unless both are set.
    static std::string getBussinessTime();

    void notificationHandler(const NSNotification& notification) override;
    void didDateSlectedWithStartDate(const NSDate& startDate, const NSDate& endDate) override;
    void headerBtnClickedAction(UIButton& sender);
    void changeCompanyButtonClickedAction();
    void signOutButtonClickedAction();
    void aboutButtonClickedAction();
    void callCustomerPhone() { callHotline(); }

    // The footer's parts (for tests and the host).
    UIButton* changeCompanyButton() const { return changeCompanyButton_.lock().get(); }
    UIButton* signOutButton() const { return signOutButton_.lock().get(); }
    UIButton* aboutButton() const { return aboutButton_.lock().get(); }
    UIButton* hotlineButton() const { return hotlineButton_.lock().get(); }

    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 45.0; }
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override { return 11.0; }
    std::optional<double> heightForFooterInSection(UITableView&, NSInteger) override { return 11.0; }

    std::string className() const override { return "MCSettingVC"; }

    static constexpr double kHeaderButtonHeight = 50;

private:
    void loadBalanceLabel(const std::weak_ptr<KTSettingLabelItem>& item);
    // The header's name from the account record.
    void showStoreName();
    void deskSwitchChanged(UISwitch& sender, KTSettingSwitchItem& item);
    void openBusinessTimePicker();
    // Puts the hours in the row ("open-close", a missing one as "") and keeps
    // them for the wheels.
    void showBusinessHours(const std::optional<std::string>& open, const std::optional<std::string>& close);
    // The store's base settings as the rows and the account keep them.
    void applySettings(const MCMerchantSettingInfo& info);
    // Did the send land? `holdsSent`: the settings read back hold what it carried.
    MCChangeOutcome::Check settingsCheck(std::function<MCFound(const MCMerchantSettingInfo&)> holdsSent);
    // A saved switch or saved hours reach the account and the row.
    void deskSaved(bool on, const MCChangeOutcome::Hud& hud);
    void hoursSaved(const std::string& open, const std::string& close, const MCChangeOutcome::Hud& hud);

    std::shared_ptr<MCDatePicker> myDatePicker_;
    // The business hours the row shows (nullopt: none).
    std::optional<std::string> shownOpenTime_, shownCloseTime_;
    std::weak_ptr<UIButton> changeCompanyButton_, signOutButton_, aboutButton_, hotlineButton_;
    // The busy HUD of the change under way (desk switch, business hours, sign-out).
    std::shared_ptr<ProgressHud> changeHud_;
    MCFoundChangeReload foundChange_;
    // The wheels' hours by name, as a finding tells them.
    Json wheelFields();
    // The hours the wheels show (empty before the picker is made).
    std::pair<std::string, std::string> wheelHours() const;
    // Hours found saved late by another screen's check.
    void takeFoundHours(const Json& told);
    MCFoundFields foundHours_;
    // What this screen's last save of hours sends (open, close): a finding
    // taken while it waits (the check before the send) goes out with it.
    std::shared_ptr<std::pair<std::string, std::string>> sendingHours_;
    // Saves of the desk switch or the hours answered on this screen: a load
    // sent before one of them answered is dropped.
    std::uint64_t settingsSaved_ = 0;
};
