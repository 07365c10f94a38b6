#pragma once
// The list of the group chooser: one tick-box row per dish group of the
// store, and whether the ticked set may be handed back.
//
// Loading asks the dish manager for the store's groups (a busy HUD
// "加载数据中..." over the screen) and builds one section of
// MCDishCategoryCheckboxCellItem in the server's order, leaving out the set
// meal group "精选套餐" and the group with the given id (the empty id leaves
// none out). A row starts ticked when the screen's ticked list holds a group
// with the same id; groups are matched by id, never by record. A failed load
// tells "数据获取失败，请稍候再试" and leaves the rows as they were.
//
// The ticked list is the screen's (MCDishCategoryInfoChooseAdapaterSupport);
// the adapter only reads it.

#include "Classes/kits/KQBaseTableViewAdapter.h"
#include "Classes/menu/MCDishCategoryCheckboxCellItem.h"
#include "Classes/menu/MCDishCategoryGroupInfo.h"
#include "Platform/Foundation/HTTPClient.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using MCDishCategoryGroupInfoList = std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>;

// What the chooser offers its adapter on top of its table.
class MCDishCategoryInfoChooseAdapaterSupport : public KQBaseTableViewAdapterSupport {
public:
    // The ticked groups, in ticking order (nullptr: none).
    virtual std::shared_ptr<MCDishCategoryGroupInfoList> checkedGroupInfos() = 0;
    // The groups' answer was listed: `none` when it left no group to choose.
    virtual void groupsListed(bool none) { (void)none; }
};

class MCDishCategoryInfoChooseAdapater : public KQBaseTableViewAdapter {
public:
    static constexpr const char* kSpecialGroupName = "特色菜推荐";

    // Whether two records are the same group: the same record, or both with
    // an id and the ids equal.
    static bool sameGroup(const std::shared_ptr<MCDishCategoryGroupInfo>& a,
                          const std::shared_ptr<MCDishCategoryGroupInfo>& b);

    void loadData();
    void loadDataWithGroupId(const std::string& groupId);

    // NO only when the screen's ticked list holds exactly one group and that
    // group is "特色菜推荐": such a dish would be in no real group.
    bool dataAvaliable();

    // The rows' items (the first section's), in order.
    std::vector<std::shared_ptr<MCDishCategoryCheckboxCellItem>> items();

private:
    std::shared_ptr<MCDishCategoryGroupInfoList> checkedList();
    void buildRows(const MCDishCategoryGroupInfoList& groups, const std::string& groupId);
    std::shared_ptr<HTTPRequestOperation> loading_;
};
