#pragma once
// What the boss's and the staff's store screens share: a settings list whose
// rows do not stay selected and are found by title, and the two rows both show:
// the return-coupon activity's rule and the new-order reminder switch.

#include "Classes/kits/KTBaseSettingVC.h"
#include "Classes/kits/KTSettingLabelItem.h"
#include "Classes/kits/KTSettingSwitchItem.h"

#include <memory>
#include <string>

class MCStoreSettingVC : public KTBaseSettingVC {
public:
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
    // Saves the reminder choice; after a failure the switch shows the stored state again.
    void newOrderSwitchChanged(UISwitch& sender, KTSettingSwitchItem& item);
};
