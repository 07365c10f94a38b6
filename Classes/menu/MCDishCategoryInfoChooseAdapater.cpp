/*
 * Fetches the store's dish groups and turns them into tick-box items. loadDataWithGroupId sends
 * the query; on success buildRows replaces the data source, reloads the table and then tells the
 * screen whether anything was left to choose. The ticked list is read from the screen through
 * actionVC, both when rows are built and when dataAvaliable judges the choice, so no copy here can
 * go stale.
 */
#include "Classes/menu/MCDishCategoryInfoChooseAdapater.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishManager.h"

#include <algorithm>

namespace {
constexpr const char* kLoadFailed = "数据获取失败，请稍候再试";
} // namespace

// A null matches nothing, not even another null. Identity is tested before the ids, so a record
// without an id still matches itself.
bool MCDishCategoryInfoChooseAdapater::sameGroup(const std::shared_ptr<MCDishCategoryGroupInfo>& a,
                                                 const std::shared_ptr<MCDishCategoryGroupInfo>& b) {
    if (!a || !b) return false;
    if (a == b) return true;
    return a->idStr && b->idStr && *a->idStr == *b->idStr;
}

// Gives nullptr when there is no screen or it lacks the support interface; buildRows then leaves
// the rows unticked.
std::shared_ptr<MCDishCategoryGroupInfoList> MCDishCategoryInfoChooseAdapater::checkedList() {
    auto* support = dynamic_cast<MCDishCategoryInfoChooseAdapaterSupport*>(actionVC().get());
    return support ? support->checkedGroupInfos() : nullptr;
}

void MCDishCategoryInfoChooseAdapater::loadData() { loadDataWithGroupId(std::string()); }

void MCDishCategoryInfoChooseAdapater::loadDataWithGroupId(const std::string& groupId) {
    auto vc = actionVC();
    auto hud = showHud("加载数据中...", vc ? vc->view() : nullptr);
    // The rows are built only while the adapter lives; the HUD ends either way.
    auto onAdapter = KQWhileAlive(this, [groupId](const auto& self, const MCDishManager::Code& code, const auto& groups) {
            self->loading_.reset();
            // A success without a group list counts as an empty one: buildRows still runs, so the
            // screen hears that there is nothing to choose.
            if (code == "00") self->buildRows(groups.value_or(MCDishCategoryGroupInfoList{}), groupId);
        });
    auto sent = MCDishManager::sharedInstance()->queryDishGroups(
        [hud, onAdapter](const MCDishManager::Code& code, const auto&, const auto& groups) {
            onAdapter(code, groups);
            if (code != "00") {
                hideWithError(hud, kLoadFailed);
                return;
            }
            if (hud) hud->hide(true);
        });
    loading_ = sent.operation();
    // Nobody is signed in: nothing was sent and no answer will come.
    if (sent.nothingSent()) hideWithError(hud, kLoadFailed);
}

void MCDishCategoryInfoChooseAdapater::buildRows(const MCDishCategoryGroupInfoList& groups,
                                                 const std::string& groupId) {
    dataSource().clear();
    auto section = std::make_shared<KQTableGroupData>();
    const auto checked = checkedList();
    for (const auto& group : groups) {
        if (!group) continue;
        if (group->dishGroupName == kMCSetMealGroupName) continue;
        if (!groupId.empty() && group->idStr == groupId) continue;
        auto item = std::make_shared<MCDishCategoryCheckboxCellItem>();
        item->groupInfo = group;
        item->checked = checked && std::any_of(checked->begin(), checked->end(),
                                               [&](const auto& g) { return sameGroup(g, group); });
        section->items.emplace_back(item);
    }
    // The section is added even when empty, so a finished build leaves exactly one section for
    // items() to read.
    const bool none = section->items.empty();
    dataSource().push_back(section);
    if (auto table = tableView()) table->reloadData();
    if (auto* support = dynamic_cast<MCDishCategoryInfoChooseAdapaterSupport*>(actionVC().get()))
        support->groupsListed(none);
}

bool MCDishCategoryInfoChooseAdapater::dataAvaliable() {
    auto* support = dynamic_cast<MCDishCategoryInfoChooseAdapaterSupport*>(actionVC().get());
    if (!support) return true;
    const auto checked = support->checkedGroupInfos();
    // With "特色菜推荐" alone the size is 1 and the name decides, giving false; with a second group the
    // size is 2 and the answer is true at once.
    if (!checked || checked->size() != 1) return true;
    const auto& only = checked->front();
    return !(only && only->dishGroupName == kSpecialGroupName);
}

std::vector<std::shared_ptr<MCDishCategoryCheckboxCellItem>> MCDishCategoryInfoChooseAdapater::items() {
    std::vector<std::shared_ptr<MCDishCategoryCheckboxCellItem>> out;
    auto& sections = dataSource();
    if (sections.empty() || !sections.front()) return out;
    // The pointer form of any_cast gives null for an entry of another type, which is skipped
    // instead of throwing. The pointers returned are the rows' own items, not copies.
    for (const auto& any : sections.front()->items)
        if (const auto* item = std::any_cast<std::shared_ptr<MCDishCategoryCheckboxCellItem>>(&any))
            out.push_back(*item);
    return out;
}
