#pragma once
// A table's data source and delegate taken out of its screen: sections of
// KQTableGroupData, one block that makes each row's cell and one that hears
// taps. The screen keeps the adapter (the table holds it weakly) and
// implements KQBaseTableViewAdapterSupport so the adapter finds its table.
// Subclasses add the cells, heights, headers and footers of their screen,
// overriding initWithViewController() (calling the base first) to set up
// their views and fill their sections.

#include "Classes/kits/KQGroupedAdapter.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIViewController.h"

#include <memory>

class KQBaseTableViewAdapterSupport {
public:
    virtual ~KQBaseTableViewAdapterSupport() = default;
    virtual std::shared_ptr<UITableView> tableView() = 0;
};

class KQBaseTableViewAdapter : public UITableViewDataSource,
                               public UITableViewDelegate,
                               public std::enable_shared_from_this<KQBaseTableViewAdapter>,
                               public KQGroupedAdapter<KQBaseTableViewAdapter, UITableView, UITableViewCell,
                                                       UITableViewDataSource, UITableViewDelegate> {
public:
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

    // dataSource(), actionVC(), cellConfiger(), itemAtIndexPath(): KQGroupedAdapter.
    std::shared_ptr<UITableView> tableView() const { return view_.lock(); }
    const ClickHandler& tableClickHandler() const { return clickHandler_; }
    void setTableClickHandler(ClickHandler h) { clickHandler_ = std::move(h); }

    NSInteger numberOfSectionsInTableView(UITableView&) override { return groupCount(); }
    NSInteger numberOfRowsInSection(UITableView&, NSInteger section) override { return itemCount(section); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override {
        return configuredCell(tableView, indexPath);
    }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override { handleClick(indexPath); }
};
