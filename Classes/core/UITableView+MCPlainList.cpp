/*
 * Builds and wires a plain table in three separate steps: one call makes the root view with the
 * table inside, another connects data source, delegate and edge views, and a third adds the paging
 * footer. The last two work on any table, not just one made here.
 */
#include "Classes/core/UITableView+MCPlainList.h"

#include "Classes/core/MCRefreshFooter.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIScreen.h"

std::shared_ptr<UIView> mc_plainListRoot(std::weak_ptr<UITableView>& table) {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::whiteColor());
    auto list = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Plain);
    list->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    list->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    root->addSubview(list);
    // The root owns the table as its subview and the caller gets a weak reference, so the returned
    // root must be kept for `table` to stay valid.
    table = list;
    return root;
}

void mc_setupPlainList(UITableView& table, UITableViewDataSource* dataSource, UITableViewDelegate* delegate) {
    table.setDataSource(dataSource);
    table.setDelegate(delegate);
    // At 0.1 point high, these views take practically no room next to the rows.
    table.setTableHeaderView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
    table.setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
}

void mc_addLoadMoreFooter(UITableView& table, std::function<void()> loadMore) {
    auto footer = MCRefreshFooter::refreshView();
    footer->setRefreshAction(std::move(loadMore));
    kt_addRefreshFooterView(table, footer);
}
