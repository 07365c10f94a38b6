#pragma once
// What the table and the collection adapters share: sections of
// KQTableGroupData, the screen they serve (weakly), their view (weakly), a
// block that makes each cell from its item and one that hears taps.
//
// Self is the adapter class (it derives std::enable_shared_from_this<Self>),
// View its table or collection view, Cell that view's cell, DataSource and
// Delegate the view's protocols, which the adapter implements.

#include "Classes/kits/KQTableGroupData.h"
#include "Platform/UIKit/NSIndexPath.h"
#include "Platform/UIKit/UIViewController.h"

#include <any>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class Self, class View, class Cell, class DataSource, class Delegate>
class KQGroupedAdapter {
public:
    using CellConfiger = std::function<std::shared_ptr<Cell>(View&, const NSIndexPath&, const std::any& item)>;
    using ClickHandler = std::function<void(Self&, const NSIndexPath&, const std::any& item)>;

    virtual ~KQGroupedAdapter() = default;

    std::vector<std::shared_ptr<KQTableGroupData>>& dataSource() { return dataSource_; }
    std::shared_ptr<UIViewController> actionVC() const { return actionVC_.lock(); }
    const CellConfiger& cellConfiger() const { return cellConfiger_; }
    void setCellConfiger(CellConfiger c) { cellConfiger_ = std::move(c); }
    // The item at a place (an empty any when out of range).
    std::any itemAtIndexPath(const NSIndexPath& p) const {
        if (p.section < 0 || static_cast<std::size_t>(p.section) >= dataSource_.size()) return {};
        const auto& group = dataSource_[static_cast<std::size_t>(p.section)];
        if (!group || p.row < 0 || static_cast<std::size_t>(p.row) >= group->items.size()) return {};
        return group->items[static_cast<std::size_t>(p.row)];
    }

protected:
    // Keeps the screen weakly and the view it gave (weakly), and becomes the
    // view's data source and delegate.
    void attach(const std::shared_ptr<UIViewController>& actionVC, CellConfiger cellConfig,
                const std::shared_ptr<View>& view) {
        actionVC_ = actionVC;
        cellConfiger_ = std::move(cellConfig);
        view_ = view;
        if (!view) return;
        if (auto me = static_cast<Self&>(*this).weak_from_this().lock()) {
            view->setDataSource(std::shared_ptr<DataSource>(me, static_cast<DataSource*>(me.get())));
            view->setDelegate(std::shared_ptr<Delegate>(me, static_cast<Delegate*>(me.get())));
        }
    }

    NSInteger groupCount() const { return static_cast<NSInteger>(dataSource_.size()); }
    NSInteger itemCount(NSInteger section) const {
        if (section < 0 || static_cast<std::size_t>(section) >= dataSource_.size()) return 0;
        const auto& group = dataSource_[static_cast<std::size_t>(section)];
        return group ? static_cast<NSInteger>(group->items.size()) : 0;
    }
    std::shared_ptr<Cell> configuredCell(View& view, const NSIndexPath& p) {
        if (!cellConfiger_) return nullptr;
        return cellConfiger_(view, p, itemAtIndexPath(p));
    }
    // Hands a tap to the click handler; the adapter and the handler stay
    // alive through it, whatever the handler replaces.
    void handleClick(const NSIndexPath& p) {
        if (!clickHandler_) return;
        auto& me = static_cast<Self&>(*this);
        auto keep = me.shared_from_this();
        auto handler = clickHandler_;
        handler(me, p, itemAtIndexPath(p));
    }

    std::weak_ptr<View> view_;
    ClickHandler clickHandler_;

private:
    std::vector<std::shared_ptr<KQTableGroupData>> dataSource_;
    std::weak_ptr<UIViewController> actionVC_;
    CellConfiger cellConfiger_;
};
