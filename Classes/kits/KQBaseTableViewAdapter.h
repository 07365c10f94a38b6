#pragma once
// A table's data source and delegate taken out of its screen: sections of
// KQTableGroupData, one block that makes each row's cell and one that hears
// taps. The screen keeps the adapter (the table holds it weakly) and
// implements KQBaseTableViewAdapterSupport so the adapter finds its table.
// Subclasses add the cells, heights, headers and footers of their screen,
// overriding initWithViewController() (calling the base first) to set up
// their views and fill their sections.

#include "Classes/kits/KQTableGroupData.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIViewController.h"

#include <any>
#include <functional>
#include <memory>
#include <vector>

class KQBaseTableViewAdapterSupport {
public:
    virtual ~KQBaseTableViewAdapterSupport() = default;
    virtual std::shared_ptr<UITableView> tableView() = 0;
};

class KQBaseTableViewAdapter : public UITableViewDataSource,
                               public UITableViewDelegate,
                               public std::enable_shared_from_this<KQBaseTableViewAdapter> {
public:
    using CellConfiger =
        std::function<std::shared_ptr<UITableViewCell>(UITableView&, const NSIndexPath&, const std::any& item)>;
    using ClickHandler = std::function<void(KQBaseTableViewAdapter&, const NSIndexPath&, const std::any& item)>;

    KQBaseTableViewAdapter() = default;

    // An adapter of the kind T, initialised with initWithViewController().
    template <class T = KQBaseTableViewAdapter>
    static std::shared_ptr<T> adapter(const std::shared_ptr<UIViewController>& actionVC, CellConfiger cellConfig) {
        auto a = std::make_shared<T>();
        a->initWithViewController(actionVC, std::move(cellConfig));
        return a;
    }
    // Keeps the screen weakly, takes its table (weakly) and becomes the
    // table's data source and delegate.
    virtual void initWithViewController(const std::shared_ptr<UIViewController>& actionVC, CellConfiger cellConfig);

    std::vector<std::shared_ptr<KQTableGroupData>>& dataSource() { return dataSource_; }
    std::shared_ptr<UITableView> tableView() const { return tableView_.lock(); }
    std::shared_ptr<UIViewController> actionVC() const { return actionVC_.lock(); }
    const ClickHandler& tableClickHandler() const { return tableClickHandler_; }
    void setTableClickHandler(ClickHandler h) { tableClickHandler_ = std::move(h); }
    const CellConfiger& cellConfiger() const { return cellConfiger_; }
    void setCellConfiger(CellConfiger c) { cellConfiger_ = std::move(c); }
    // The item at a place (nullptr-valued any when out of range).
    std::any itemAtIndexPath(const NSIndexPath& indexPath) const;

    NSInteger numberOfSectionsInTableView(UITableView& tableView) override;
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    std::vector<std::shared_ptr<KQTableGroupData>> dataSource_;
    std::weak_ptr<UIViewController> actionVC_;
    std::weak_ptr<UITableView> tableView_;
    ClickHandler tableClickHandler_;
    CellConfiger cellConfiger_;
};
