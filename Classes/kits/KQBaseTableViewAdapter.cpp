#include "Classes/kits/KQBaseTableViewAdapter.h"

void KQBaseTableViewAdapter::initWithViewController(const std::shared_ptr<UIViewController>& actionVC,
                                                    CellConfiger cellConfig) {
    actionVC_ = actionVC;
    cellConfiger_ = std::move(cellConfig);
    auto* support = dynamic_cast<KQBaseTableViewAdapterSupport*>(actionVC.get());
    auto table = support ? support->tableView() : nullptr;
    tableView_ = table;
    if (!table) return;
    std::weak_ptr<KQBaseTableViewAdapter> self = weak_from_this();
    if (auto me = self.lock()) {
        table->setDataSource(std::shared_ptr<UITableViewDataSource>(me, static_cast<UITableViewDataSource*>(me.get())));
        table->setDelegate(std::shared_ptr<UITableViewDelegate>(me, static_cast<UITableViewDelegate*>(me.get())));
    }
}

std::any KQBaseTableViewAdapter::itemAtIndexPath(const NSIndexPath& p) const {
    if (p.section < 0 || static_cast<std::size_t>(p.section) >= dataSource_.size()) return {};
    const auto& group = dataSource_[static_cast<std::size_t>(p.section)];
    if (!group || p.row < 0 || static_cast<std::size_t>(p.row) >= group->items.size()) return {};
    return group->items[static_cast<std::size_t>(p.row)];
}

NSInteger KQBaseTableViewAdapter::numberOfSectionsInTableView(UITableView&) {
    return static_cast<NSInteger>(dataSource_.size());
}

NSInteger KQBaseTableViewAdapter::numberOfRowsInSection(UITableView&, NSInteger section) {
    if (section < 0 || static_cast<std::size_t>(section) >= dataSource_.size()) return 0;
    const auto& group = dataSource_[static_cast<std::size_t>(section)];
    return group ? static_cast<NSInteger>(group->items.size()) : 0;
}

std::shared_ptr<UITableViewCell> KQBaseTableViewAdapter::cellForRowAtIndexPath(UITableView& tableView,
                                                                              const NSIndexPath& indexPath) {
    if (!cellConfiger_) return nullptr;
    return cellConfiger_(tableView, indexPath, itemAtIndexPath(indexPath));
}

void KQBaseTableViewAdapter::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    if (!tableClickHandler_) return;
    auto keep = shared_from_this();
    auto handler = tableClickHandler_;
    handler(*this, indexPath, itemAtIndexPath(indexPath));
}
