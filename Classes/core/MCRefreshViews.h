#pragma once
// The paged lists' pull-to-refresh pair: the app's header, whose pull runs
// the screen's reloadData(), and its footer, whose pull-up runs loadMore();
// both calls are dropped once the screen has gone.

#include "Classes/core/MCRefreshFooter.h"
#include "Classes/core/MCRefreshHeader.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Platform/UIKit/UITableView.h"

template <class Screen>
void MCAddRefreshViews(Screen* screen, UITableView& table) {
    auto header = MCRefreshHeader::refreshView();
    header->setRefreshAction(KQWhileAlive(screen, [](const auto& self) { self->reloadData(); }));
    kt_addRefreshHeaderView(table, header);
    auto footer = MCRefreshFooter::refreshView();
    footer->setRefreshAction(KQWhileAlive(screen, [](const auto& self) { self->loadMore(); }));
    kt_addRefreshFooterView(table, footer);
}

// Hides or shows the footer (while there is nothing to page through).
inline void MCSetRefreshFooterHidden(UITableView& table, bool hidden) {
    if (auto footer = kt_refreshFooter(table)) footer->setHidden(hidden);
}
