#pragma once
// A settings row with a switch showing `switchIsOn`; the row shows no
// selection. Toggling calls onSwithChangeAction with the switch and the item;
// the item's switchIsOn is left to the block to change.

#include "Classes/kits/KTSettingItem.h"
#include "Platform/UIKit/UISwitch.h"

class KTSettingSwitchItem : public KTSettingItem, public KTSettingItemMakers<KTSettingSwitchItem> {
public:
    using KTSettingItemMakers<KTSettingSwitchItem>::itemWithTitle;
    using KTSettingItemMakers<KTSettingSwitchItem>::itemWithIcon;
    bool switchIsOn = false;
    std::function<void(UISwitch&, KTSettingSwitchItem&)> onSwithChangeAction;
};
