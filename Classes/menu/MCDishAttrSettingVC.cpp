/*
 * Lists the options of one attribute group as tick rows and edits the group record shared with the
 * opener. A row tap flips the option and reports through attrIsChange; a cell's delete button goes
 * to the adapter's doDeleteAttr; the bar button reports through doDelete. Both reports call
 * editAttrDidChange with the same group pointer and differ in the kind. Leaving goes through
 * back(), which asks the adapter whether the present choice may stand.
 */
#include "Classes/menu/MCDishAttrSettingVC.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UINavigationController.h"

namespace {

// A missing name equals neither text, so a group without a name can be deleted.
bool isBuiltInGroupName(const std::optional<std::string>& name) { return name == "规格" || name == "口味"; }
} // namespace

void MCDishAttrSettingVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setup();
}

void MCDishAttrSettingVC::setup() {
    setTitle(editAttr_ ? editAttr_->name : std::nullopt);
    auto table = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
    table->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    table->setRowHeight(MCDishAttrCombCheckBoxCell::kRowHeight);
    table->registerCellFactory(MCDishAttrCombCheckBoxCell::kReuseIdentifier,
                               [](const std::string& id) { return std::make_shared<MCDishAttrCombCheckBoxCell>(id); });
    view()->addSubview(table);
    tableView_ = table;

    // One handler serves all the cells. It looks up the item and the row at the moment of the
    // press, because a reused cell changes both.
    auto onDelete = KQWhileAlive(this, [](const auto& self, MCDishAttrCombCheckBoxCell& c) {
        auto table = self->tableView();
        auto item = c.item();
        if (!table || !item) return;
        const auto path = table->indexPathForCell(c);
        // A cell that is not in the table at that moment has no path, and the press is ignored.
        if (!path) return;
        self->adapter_->doDeleteAttr(item, *path);
    });
    adapter_ = KQBaseTableViewAdapter::adapter<MCDishAttrCombChooseAdapter>(
        shared_from_this(), [onDelete](UITableView& tableView, const NSIndexPath&, const std::any& any) {
            auto cell = std::static_pointer_cast<MCDishAttrCombCheckBoxCell>(
                tableView.dequeueReusableCellWithIdentifier(MCDishAttrCombCheckBoxCell::kReuseIdentifier));
            if (!cell) return std::shared_ptr<UITableViewCell>();
            // Set once per cell: a reused cell comes back with its handler still in place.
            if (!cell->deleteButtonClickHandler)
                cell->deleteButtonClickHandler = onDelete;
            // The pointer form of any_cast gives null for another type instead of throwing; the
            // cell then gets a null item.
            const auto* item = std::any_cast<std::shared_ptr<MCDishAttrCombCheckBoxCellItem>>(&any);
            cell->setItem(item ? *item : nullptr);
            return std::static_pointer_cast<UITableViewCell>(cell);
        });
    adapter_->setTableClickHandler(KQWhileAlive(this, [](const auto& self, KQBaseTableViewAdapter& a, const NSIndexPath&, const std::any& any) {
            const auto* item = std::any_cast<std::shared_ptr<MCDishAttrCombCheckBoxCellItem>>(&any);
            if (!item || !*item || !(*item)->settingAttr) return;
            auto& option = *(*item)->settingAttr;
            // The tick is written straight into the option, so the opener's record has changed
            // before attrIsChange reports it. A single remaining tick is accepted here and stopped
            // only in back().
            option.isAvailable = !option.isAvailable;
            self->attrIsChange();
            if (auto table = a.tableView()) table->reloadData();
        }));

    if (!isBuiltInGroupName(editAttr_ ? editAttr_->name : std::nullopt)) {
        deleteItem_ = UIBarButtonItem::itemWithTitle(
            "删除", UIBarButtonItemStyle::Plain,
            KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->doDelete(); }));
        navigationItem()->setRightBarButtonItem(deleteItem_);
    }
}

void MCDishAttrSettingVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    // Kept for viewWillDisappear: a popped screen has left its stack by then.
    swipeNavigation_ = navigationController() ? navigationController()->weak_from_this()
                                              : std::weak_ptr<UIViewController>();
    // The check in back() holds only if leaving passes through it, hence no swipe while the screen
    // shows.
    setEdgeSwipeEnabled(swipeNavigation_, false);
}

void MCDishAttrSettingVC::viewWillDisappear(bool animated) {
    MCBaseVC::viewWillDisappear(animated);
    setEdgeSwipeEnabled(swipeNavigation_, true);
}

void MCDishAttrSettingVC::back() {
    if (adapter_ && !adapter_->dataAvailable()) {
        showTextHud("不能只选择1个" + (editAttr_ ? editAttr_->name.value_or("") : std::string()), view(), 1.5);
        return;
    }
    // Popping can release the stack's reference to this screen while back() is still running; the
    // local one outlives the call.
    auto keep = shared_from_this();
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void MCDishAttrSettingVC::attrIsChange() {
    if (!editAttrDidChange) return;
    auto keep = shared_from_this();
    // The block is copied and the screen held, so the opener may reassign the block or drop the
    // screen from inside it.
    auto block = editAttrDidChange;
    block(*this, editAttr_, kOptionsChanged);
}

// Removes nothing itself: without a block the press has no effect, and with one the opener decides
// what follows.
void MCDishAttrSettingVC::doDelete() {
    if (!editAttrDidChange) return;
    auto keep = shared_from_this();
    auto block = editAttrDidChange;
    block(*this, editAttr_, kDeleteGroup);
}
