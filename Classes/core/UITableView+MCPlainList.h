#pragma once
// The plain list most report screens show: a white root the size of the screen
// filled by a plain table without separators, the screen as the table's data
// source and delegate, no space above or below the rows, and (for paged lists)
// a footer that asks for the next page when the list is pulled up.

#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <memory>

// Makes the root and its table; `table` is set to the table.
std::shared_ptr<UIView> mc_plainListRoot(std::weak_ptr<UITableView>& table);

// Sets the table's data source and delegate and hairline header and footer views.
void mc_setupPlainList(UITableView& table, UITableViewDataSource* dataSource, UITableViewDelegate* delegate);

// Attaches a load-more footer that runs `loadMore` when pulled.
void mc_addLoadMoreFooter(UITableView& table, std::function<void()> loadMore);
