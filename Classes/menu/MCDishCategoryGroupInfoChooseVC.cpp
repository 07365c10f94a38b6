/*
 * Lets the user tick dish groups and hands the ticked ones to finishChoose. viewDidLoad makes sure
 * a list exists, then setup creates the table and adapter, and load starts the query through that
 * adapter. A row tap runs toggle, which keeps the row's flag and checkedGroupInfos_ in step; the
 * confirm button runs doFinishChoose. An empty result is shown through groupsListed, whose
 * placeholder can start load again.
 */
#include "Classes/menu/MCDishCategoryGroupInfoChooseVC.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishCategoryCheckboxCell.h"
#include "Platform/UIKit/UIImage.h"

#include <algorithm>

void MCDishCategoryGroupInfoChooseVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // The taps change the list in place: an opener that handed none in
    // still gets what was ticked.
    if (!checkedGroupInfos_) checkedGroupInfos_ = std::make_shared<MCDishCategoryGroupInfoList>();
    // Must come before load, which uses adapter_ without a null check.
    setup();
    load();
}

void MCDishCategoryGroupInfoChooseVC::load() {
    // An empty id counts as no id and loads without one.
    if (groupId && !groupId->empty())
        adapter_->loadDataWithGroupId(*groupId);
    else
        adapter_->loadData();
}

void MCDishCategoryGroupInfoChooseVC::setup() {
    setTitle(std::string("选择类别"));

    auto table = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
    table->setRowHeight(50);
    table->registerCellFactory(MCDishCategoryCheckboxCell::kReuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<MCDishCategoryCheckboxCell>(UITableViewCellStyle::Default, identifier);
    });
    view()->addSubview(table);
    tableView_ = table;

    confirmItem_ =
        UIBarButtonItem::itemWithTitle("确定", UIBarButtonItemStyle::Plain,
                                       KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->doFinishChoose(); }));
    navigationItem()->setRightBarButtonItem(confirmItem_);

    adapter_ = KQBaseTableViewAdapter::adapter<MCDishCategoryInfoChooseAdapater>(
        shared_from_this(), [](UITableView& tableView, const NSIndexPath&, const std::any& item) {
            auto cell = std::dynamic_pointer_cast<MCDishCategoryCheckboxCell>(
                tableView.dequeueReusableCellWithIdentifier(MCDishCategoryCheckboxCell::kReuseIdentifier));
            // Makes a cell directly if the table hands back none or one of another type, so
            // setItem below always has a cell.
            if (!cell)
                cell = std::make_shared<MCDishCategoryCheckboxCell>(UITableViewCellStyle::Default,
                                                                    MCDishCategoryCheckboxCell::kReuseIdentifier);
            const auto* row = std::any_cast<std::shared_ptr<MCDishCategoryCheckboxCellItem>>(&item);
            cell->setItem(row ? *row : nullptr);
            return std::static_pointer_cast<UITableViewCell>(cell);
        });
    // The handler keeps the table alive and the screen weakly.
    adapter_->setTableClickHandler(KQWhileAlive(this, [table](const auto& self, KQBaseTableViewAdapter&, const NSIndexPath&, const std::any& item) {
            const auto* row = std::any_cast<std::shared_ptr<MCDishCategoryCheckboxCellItem>>(&item);
            if (!row || !*row) return;
            self->toggle(*row);
            // The tap changed only the item; the reload runs the cell builder again, and setItem
            // then draws the new tick.
            table->reloadData();
        }));
}

void MCDishCategoryGroupInfoChooseVC::groupsListed(bool none) {
    if (!none) {
        // Without a placeholder there is nothing to take down: it is created only at the first
        // empty result and reused afterwards.
        if (emptyHud_) emptyHud_->setStatus(KQHudStatus::Done);
        return;
    }
    if (!emptyHud_) {
        const CGSize size = view()->bounds().size;
        // Half of the height left over goes above the placeholder, which centres it vertically.
        emptyHud_ = KQLoadingHud::listPlaceholder(CGRectMake(0, (size.height - kEmptyHeight) / 2, size.width, kEmptyHeight),
                                                  kEmptyText, UIImage::imageNamed("no_data_img"), this,
                                                  KQWhileAlive(this, [](const auto& self) { self->load(); }));
        view()->addSubview(emptyHud_);
    }
    emptyHud_->setStatus(KQHudStatus::Empty);
}

void MCDishCategoryGroupInfoChooseVC::toggle(const std::shared_ptr<MCDishCategoryCheckboxCellItem>& item) {
    // Also covers a call before viewDidLoad has made the list.
    if (!checkedGroupInfos_) checkedGroupInfos_ = std::make_shared<MCDishCategoryGroupInfoList>();
    auto& list = *checkedGroupInfos_;
    // Flag and list change together. Ticking appends, so the list keeps the order of the taps
    // after whatever the opener put in it.
    item->checked = !item->checked;
    if (item->checked) {
        list.push_back(item->groupInfo);
        return;
    }
    // Matched with sameGroup, not by pointer, since the opener's entries need not be the objects
    // the rows hold. Only the first match is removed, and finding none leaves the list as it is.
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& g) {
        return MCDishCategoryInfoChooseAdapater::sameGroup(g, item->groupInfo);
    });
    if (it != list.end()) list.erase(it);
}

void MCDishCategoryGroupInfoChooseVC::doFinishChoose() {
    // The adapter judges whether the choice is enough; if not, the screen stays with a hint and
    // finishChoose is not called.
    if (!adapter_->dataAvaliable()) {
        showTextHud("请再选择一个类别", view(), 1.5);
        return;
    }
    if (!finishChoose) return;
    // A copy, so changes to the shared list during the block do not alter what it was given.
    const MCDishCategoryGroupInfoList chosen =
        checkedGroupInfos_ ? *checkedGroupInfos_ : MCDishCategoryGroupInfoList{};
    auto block = finishChoose;
    // The pointer passed as the argument also keeps the screen alive until the block returns, even
    // if the block pops it.
    block(std::static_pointer_cast<MCDishCategoryGroupInfoChooseVC>(shared_from_this()), chosen);
}
