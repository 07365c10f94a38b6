#pragma once
// The group chooser ("选择类别"): the store's dish groups with a tick box
// each; "确定" hands the ticked groups, in ticking order, to finishChoose.
// The opener sets the groups ticked at the start (checkedGroupInfos, changed
// in place by the taps), a group to leave out of the list (groupId) and the
// block, then pushes the screen; the block decides whether it closes.
//
// "特色菜推荐" alone cannot be confirmed ("请再选择一个类别"); nothing ticked
// can. Leaving with the back button hands nothing back. A store without a
// group to choose sees an empty page that says where groups are made
// (kEmptyText).

#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCDishCategoryInfoChooseAdapater.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UITableView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class MCDishCategoryGroupInfoChooseVC : public MCBaseVC, public MCDishCategoryInfoChooseAdapaterSupport {
public:
    using FinishChoose = std::function<void(const std::shared_ptr<MCDishCategoryGroupInfoChooseVC>& chooser,
                                            const MCDishCategoryGroupInfoList& groups)>;

    static constexpr const char* kEmptyText = "暂无类别，请先在菜品管理的“菜品类别”中添加";
    static constexpr double kEmptyHeight = 200;

    MCDishCategoryGroupInfoChooseVC() = default;

    // Set by the opener before the screen loads.
    // The ticked groups, in ticking order; the taps change this very list.
    void setCheckedGroupInfos(const std::shared_ptr<MCDishCategoryGroupInfoList>& list) { checkedGroupInfos_ = list; }
    FinishChoose finishChoose;
    std::optional<std::string> groupId;

    std::shared_ptr<MCDishCategoryGroupInfoList> checkedGroupInfos() override { return checkedGroupInfos_; }
    std::shared_ptr<UITableView> tableView() override { return tableView_.lock(); }
    const std::shared_ptr<MCDishCategoryInfoChooseAdapater>& adapter() const { return adapter_; }
    UIBarButtonItem* confirmItem() const { return confirmItem_.get(); }
    // The empty page, made when the list first comes empty.
    KQLoadingHud* emptyHud() const { return emptyHud_.get(); }
    void groupsListed(bool none) override;

    void viewDidLoad() override;
    void setup();
    void doFinishChoose();

    std::string className() const override { return "MCDishCategoryGroupInfoChooseVC"; }

private:
    void load();
    void toggle(const std::shared_ptr<MCDishCategoryCheckboxCellItem>& item);

    std::shared_ptr<MCDishCategoryGroupInfoList> checkedGroupInfos_;
    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<MCDishCategoryInfoChooseAdapater> adapter_;
    std::shared_ptr<UIBarButtonItem> confirmItem_;
    std::shared_ptr<KQLoadingHud> emptyHud_;
};
