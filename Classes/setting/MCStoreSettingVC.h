#pragma once
// What the boss's and the staff's store screens share: a settings list whose
// rows do not stay selected and are found by title, the rows both show (the
// return-coupon activity's rule, the new-order reminder switch, the
// printers), dialling the hotline and hearing notifications.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KTBaseSettingVC.h"
#include "Classes/kits/KTSettingLabelItem.h"
#include "Classes/kits/KTSettingSwitchItem.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIWebView.h"

#include <initializer_list>
#include <memory>
#include <string>

class MCStoreSettingVC : public KTBaseSettingVC {
public:
    ~MCStoreSettingVC() override;

    // The invisible web view that dials, made on the first call.
    std::weak_ptr<UIWebView> callPhone;

    // What the screen does with a notification it hears (observe()).
    virtual void notificationHandler(const NSNotification&) {}

    // The row of that title in the list, or nullptr.
    std::shared_ptr<KTSettingItem> itemWithTitle(const std::string& title) const;

    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

protected:
    void push(const UIViewController::Ptr& vc);
    void reloadTable();
    // Shows "满X元返Y元" when the running activity has exactly one rule.
    // storeRules: the activity's rules replace the stored ones first; otherwise
    // the rules stored by the last refresh are read.
    void loadActivityLabel(const std::weak_ptr<KTSettingLabelItem>& item, bool storeRules);
    // Saves the reminder choice; after a failure the switch shows the stored
    // state again. Nothing the server offers tells whether a choice whose
    // answer was lost was saved: the screen says so, and asks before the
    // next choice is sent, from this screen or another store screen (the
    // choice belongs to the store).
    void newOrderSwitchChanged(UISwitch& sender, KTSettingSwitchItem& item);
    // "打印机设置" (its title left to the screen's style): whether a printer is
    // connected, 12 pt grey on the right; a touch opens the printer settings
    // (storyboard "print").
    std::shared_ptr<KTSettingLabelItem> makePrinterRow();
    static std::string printerStateText();
    // Dials the hotline through callPhone.
    void callHotline();
    // notificationHandler() hears the notifications of these names until
    // the screen ends.
    void observe(std::initializer_list<std::string> names);

private:
    bool observing_ = false;
    std::shared_ptr<ProgressHud> changeHud_; // the switch change under way
};
