#pragma once
// The table of the reduce-dishes screens: one section per group of dish
// lines ("餐位", "主食", "菜品", "餐具"), each under a header with the group's
// title (system 12, 10 in from the left), no section heights of their own.
// The reduce screen lists the order's lines, its confirm list the reduced
// ones as cell frames; each screen makes its own cells and row heights from
// the items this gives.
//
// `Base` is what the screen is besides (a UITableViewDataSource and
// UITableViewDelegate, or a class that is both).

#include "Classes/core/MCSimpleTableViewHeaderFooterView.h"
#include "Classes/order/MCOrderDishFormatGroupData.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UITableView.h"

#include <any>
#include <memory>
#include <vector>

// A screen that is a table's data source and delegate itself.
class MCReducedDishTableRoles : public UITableViewDataSource, public UITableViewDelegate {};

template <class Base>
class MCReducedDishTable : public Base {
public:
    using Groups = std::vector<std::shared_ptr<MCOrderDishFormatGroupData>>;

    const Groups& groups() const { return groups_; }
    // The section's group (nullptr outside the table).
    std::shared_ptr<MCOrderDishFormatGroupData> groupAt(NSInteger section) const {
        if (section < 0 || static_cast<size_t>(section) >= groups_.size()) return nullptr;
        return groups_[static_cast<size_t>(section)];
    }
    // The row's item as a T (nullptr outside the table or for another type).
    template <class T>
    std::shared_ptr<T> itemAt(const NSIndexPath& path) const {
        const auto group = groupAt(path.section);
        if (!group || path.row < 0 || static_cast<size_t>(path.row) >= group->items.size()) return nullptr;
        const auto* item = std::any_cast<std::shared_ptr<T>>(&group->items[static_cast<size_t>(path.row)]);
        return item ? *item : nullptr;
    }

    NSInteger numberOfSectionsInTableView(UITableView&) override { return static_cast<NSInteger>(groups_.size()); }
    NSInteger numberOfRowsInSection(UITableView&, NSInteger section) override {
        const auto group = groupAt(section);
        return group ? static_cast<NSInteger>(group->items.size()) : 0;
    }
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override { return 0.0; }
    std::optional<double> heightForFooterInSection(UITableView&, NSInteger) override { return 0.0; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override {
        const auto group = groupAt(section);
        if (!group) return nullptr;
        auto header = MCSimpleTableViewHeaderFooterView::headerFooterWithTableView<MCSimpleTableViewHeaderFooterView>(
            tableView, [](MCSimpleTableViewHeaderFooterView& v) {
                v.setTitleLabelPadding(10);
                v.titleLabel()->setFont(UIFont::systemFontOfSize(12));
            });
        header->titleLabel()->setText(group->header.value_or(""));
        return header;
    }

protected:
    Groups groups_;
};
