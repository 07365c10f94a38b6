#pragma once
// The attribute setting screen of one group of the dish being edited: tick
// the options the dish offers, add and delete options, delete the group.
// It changes the opener's group record in place and reports through
// editAttrDidChange: kind 0 when the offered options changed (a tick, or an
// offered option deleted), kind 1 when the group is to be deleted (the
// opener removes it and pops the screen).
//
// The groups "规格" and "口味" cannot be deleted ("删除" is not offered).
// The back button refuses to leave while exactly one option is offered
// ("不能只选择1个<group>"); the edge swipe is off while the screen shows.

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCDishAttrCombChooseAdapter.h"
#include "Platform/UIKit/UIBarButtonItem.h"

#include <functional>
#include <memory>

class MCDishAttrSettingVC : public MCBaseVC, public MCDishAttrCombChooseSupport, public KQBackHandling {
public:
    enum ChangeKind : int { kOptionsChanged = 0, kDeleteGroup = 1 };
    using EditAttrDidChange = std::function<void(MCDishAttrSettingVC& screen,
                                                 const std::shared_ptr<MCMerchantMenuDishSubProperty>& group, int kind)>;

    MCDishAttrSettingVC() = default;

    // Set by the opener before the screen is shown.
    void setEditAttr(const std::shared_ptr<MCMerchantMenuDishSubProperty>& group) { editAttr_ = group; }
    EditAttrDidChange editAttrDidChange;

    std::shared_ptr<MCMerchantMenuDishSubProperty> editAttr() override { return editAttr_; }
    std::shared_ptr<UITableView> tableView() override { return tableView_.lock(); }
    const std::shared_ptr<MCDishAttrCombChooseAdapter>& adapter() const { return adapter_; }
    // "删除", or nullptr for the built-in groups.
    UIBarButtonItem* deleteItem() const { return deleteItem_.get(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void back() override;
    void attrIsChange();
    void doDelete();

    std::string className() const override { return "MCDishAttrSettingVC"; }

private:
    void setup();

    std::shared_ptr<MCMerchantMenuDishSubProperty> editAttr_;
    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<UIViewController> swipeNavigation_;
    std::shared_ptr<MCDishAttrCombChooseAdapter> adapter_;
    std::shared_ptr<UIBarButtonItem> deleteItem_;
};
