/*
 * Shows a list of setting groups as a grouped table and reacts to taps on its rows. The table asks
 * this controller for counts, titles and cells, and each answer is read from settingGroups_
 * through settingGroup(), so a change to the groups shows only after the table is reloaded. Cells
 * get their item and line style here; taps go back to the same items.
 */
#include "Classes/kits/KTBaseSettingVC.h"

#include "Classes/kits/KTSettingArrowItem.h"
#include "Platform/UIKit/UINavigationController.h"

void KTBaseSettingVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    tableView()->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    // A subclass that wants other lines sets them after calling this method, which overwrites both
    // fields.
    cellSeparatorLineType = 2;
    cellSeparatorLineColor = UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1);
}

std::shared_ptr<UITableView> KTBaseSettingVC::tableView() {
    // Only a weak reference is kept, so the view hierarchy owns the table; if it has gone, the
    // next call builds a new one.
    if (auto t = tableView_.lock()) return t;
    auto t = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Grouped);
    // The table may outlive this controller (someone else may hold it): it
    // holds the controller weakly.
    auto self = std::static_pointer_cast<KTBaseSettingVC>(shared_from_this());
    // Both pointers share ownership with self but point at the matching base subobject.
    // shared_from_this() needs a controller already owned by a shared_ptr, so tableView() must not
    // be called from a constructor.
    t->setDataSource(std::shared_ptr<UITableViewDataSource>(self, static_cast<UITableViewDataSource*>(self.get())));
    t->setDelegate(std::shared_ptr<UITableViewDelegate>(self, static_cast<UITableViewDelegate*>(self.get())));
    view()->addSubview(t);
    tableView_ = t;
    return t;
}

std::shared_ptr<KTSettingGroup> KTBaseSettingVC::settingGroup(NSInteger section) const {
    if (section < 0 || static_cast<std::size_t>(section) >= settingGroups_.size()) return nullptr;
    return settingGroups_[static_cast<std::size_t>(section)];
}

NSInteger KTBaseSettingVC::numberOfSectionsInTableView(UITableView&) {
    return static_cast<NSInteger>(settingGroups_.size());
}

NSInteger KTBaseSettingVC::numberOfRowsInSection(UITableView&, NSInteger section) {
    auto g = settingGroup(section);
    return g ? static_cast<NSInteger>(g->settingItems.size()) : 0;
}

std::shared_ptr<UITableViewCell> KTBaseSettingVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                       const NSIndexPath& indexPath) {
    auto cell = KTSettingCell::cellWithTableView(tableView);
    cell->separatorLineType = cellSeparatorLineType;
    cell->setSeparatorLineColor(cellSeparatorLineColor);
    auto g = settingGroup(indexPath.section);
    const auto& items = g->settingItems;
    cell->setItem(items[static_cast<std::size_t>(indexPath.row)]);
    // With 3 items, row 2 is the last: 2 + 1 == 3.
    cell->setLastRow(static_cast<std::size_t>(indexPath.row) + 1 == items.size());
    cell->setFirstRow(indexPath.row == 0);
    return cell;
}

void KTBaseSettingVC::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto g = settingGroup(indexPath.section);
    if (!g || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= g->settingItems.size()) return;
    // This copy keeps the item alive while its action runs, even if the action replaces the
    // groups.
    auto item = g->settingItems[static_cast<std::size_t>(indexPath.row)];
    if (item->option) {
        item->option();
        return;
    }
    if (dynamic_cast<KTSettingArrowItem*>(item.get()) && item->destControllerClass) {
        auto vc = item->destControllerClass();
        if (!vc) return;
        vc->setTitle(item->title);
        if (UINavigationController* nav = navigationController()) nav->pushViewController(vc, true);
    }
}

std::optional<std::string> KTBaseSettingVC::titleForHeaderInSection(UITableView&, NSInteger section) {
    auto g = settingGroup(section);
    return g ? g->headerText : std::nullopt;
}

std::optional<std::string> KTBaseSettingVC::titleForFooterInSection(UITableView&, NSInteger section) {
    auto g = settingGroup(section);
    return g ? g->footerText : std::nullopt;
}
