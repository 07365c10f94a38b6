#pragma once
// The options of one attribute group on the attribute setting screen: one
// tick-box row per option in list order, and a footer "添加其他<group>"
// that adds an option through the one-field editor.
//
// Limits: at most 10 options per group (offered or not) and names of at
// most 12 characters (the editor's limit). A new option's name is trimmed
// of blanks and line breaks and may be empty; it is refused when the group
// has an option of that name already, and when it holds "|" or ",", which
// separate the options of a combination and of the stored lists. A new
// option is not offered. The built-in options ("大", "小", "麻辣", "香辣",
// "糖醋", "鱼香", "豆豉") have no delete button in any group.
//
// The group record is the edit dish screen's own: every change is made on it
// in place (a new list where options are added or removed).

#include "Classes/kits/KQBaseTableViewAdapter.h"
#include "Classes/menu/MCDishAttrCombCheckBoxCell.h"
#include "Classes/ordering/MCMerchantMenuDishSubProperty.h"
#include "Platform/UIKit/UIImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class MCDishFieldEditVC;

// What the attribute setting screen offers its adapter on top of its table.
class MCDishAttrCombChooseSupport : public KQBaseTableViewAdapterSupport {
public:
    virtual std::shared_ptr<MCMerchantMenuDishSubProperty> editAttr() = 0;
};

// A section with an action footer (image and title).
class MCDishAttrCombGroup : public KQTableGroupData {
public:
    UIImagePtr footerImage;
    std::function<void(NSInteger section, MCDishAttrCombGroup& group)> footerAction;
};

class MCDishAttrCombChooseAdapter : public KQBaseTableViewAdapter {
public:
    static constexpr std::size_t kMaxOptionCount = 10;
    static constexpr std::uint64_t kMaxOptionNameLength = 12;
    static constexpr double kFooterHeight = 44;

    static bool isBuiltInOptionName(const std::optional<std::string>& name);
    // The text without blanks and line breaks at either end (the ideographic
    // space and the other Unicode blanks included).
    static std::string trimmedName(const std::string& text);
    // Why a new option of that (trimmed) name cannot join the group, or
    // nullopt when it can.
    static std::optional<std::string> refusalForNewOption(const MCMerchantMenuDishSubProperty& group,
                                                          const std::string& name);

    void initWithViewController(const std::shared_ptr<UIViewController>& actionVC, CellConfiger cellConfig) override;

    // The group; unset, the screen's group (kept once read).
    std::shared_ptr<MCMerchantMenuDishSubProperty> editAttr();
    void setEditAttr(const std::shared_ptr<MCMerchantMenuDishSubProperty>& group) { editAttr_ = group; }

    void setupData();
    void resetDataSourceNeedReloadData(bool needReload);
    void addNewDishAttribute();
    void doDeleteAttr(const std::shared_ptr<MCDishAttrCombCheckBoxCellItem>& item, const NSIndexPath& indexPath);
    // Whether the screen may be left: none or at least two options offered.
    bool dataAvailable();

    std::optional<double> heightForFooterInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, NSInteger section) override;

private:
    void finishAddingOption(MCDishFieldEditVC& editor, const std::string& text);

    std::shared_ptr<MCMerchantMenuDishSubProperty> editAttr_;
};
