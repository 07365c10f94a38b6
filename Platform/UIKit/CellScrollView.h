#pragma once
// What table and collection views share below their own geometry: a scroll
// view that holds a data source and a delegate, gives cells only to the index
// paths in sight (the others' cells wait in reuse pools under their reuse
// identifier), and keeps the selected paths.
//
// View is the table or collection view itself (the delegate is told about it,
// not about this base); Cell, DataSource and Delegate are its kinds. A
// subclass brings its content up to date in ensureContent() (a reload when
// one is due) and says in delegateDidChange() what a new delegate makes stale.

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/NSIndexPath.h"
#include "Platform/UIKit/ReusePool.h"
#include "Platform/UIKit/UIScrollView.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

template <class View, class Cell, class DataSource, class Delegate>
class CellScrollView : public UIScrollView {
public:
    using UIScrollView::UIScrollView;

    // ---- data source and delegate (held weakly, or unowned) ----
    void setDataSource(std::weak_ptr<DataSource> ds) {
        dataSource_.set(std::move(ds));
        needsReload_ = true;
        setNeedsLayout();
    }
    void setDataSource(DataSource* unowned) {
        dataSource_.set(unowned);
        needsReload_ = true;
        setNeedsLayout();
    }
    DataSource* dataSource() const { return dataSource_.get(); }
    void setDelegate(std::weak_ptr<Delegate> d) {
        cellDelegate_.set(d);
        UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(d));
        delegateDidChange();
        setNeedsLayout();
    }
    void setDelegate(Delegate* unowned) {
        cellDelegate_.set(unowned);
        UIScrollView::setDelegate(static_cast<UIScrollViewDelegate*>(unowned));
        delegateDidChange();
        setNeedsLayout();
    }
    Delegate* delegate() const { return cellDelegate_.get(); }

    // ---- what is shown ----
    std::vector<std::shared_ptr<Cell>> visibleCells() {
        ensureContent();
        std::vector<std::shared_ptr<Cell>> out;
        for (auto& [p, c] : visibleCells_) out.push_back(c);
        return out;
    }
    std::optional<NSIndexPath> indexPathForCell(const Cell& cell) const {
        for (const auto& [p, c] : visibleCells_)
            if (c.get() == &cell) return p;
        return std::nullopt;
    }

    // ---- selection ----
    bool allowsSelection() const { return allowsSelection_; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool v) { allowsMultipleSelection_ = v; }

protected:
    // Reloads or lays out what is due before the visible cells are read.
    virtual void ensureContent() = 0;
    // A new delegate was set: what it may answer differently is stale.
    virtual void delegateDidChange() = 0;

    View& asView() { return static_cast<View&>(*this); }

    // The cell shown for a path (nullptr for a path out of sight).
    std::shared_ptr<Cell> visibleCell(const NSIndexPath& path) {
        ensureContent();
        auto it = visibleCells_.find(path);
        return it == visibleCells_.end() ? nullptr : it->second;
    }
    std::vector<NSIndexPath> visiblePaths() {
        ensureContent();
        std::vector<NSIndexPath> out;
        for (auto& [p, c] : visibleCells_) out.push_back(p);
        return out;
    }

    // Tells the delegate the cell left the path and puts it in its pool.
    void enqueueCell(const std::shared_ptr<Cell>& cell, const NSIndexPath& path) {
        if (!cell) return;
        if (auto* d = delegate()) d->didEndDisplayingCell(asView(), *cell, path);
        cell->removeFromSuperview();
        if (!cell->reuseIdentifier().empty()) cellPool_[cell->reuseIdentifier()].push_back(cell);
    }
    // Gives back the cells of the visible paths for which `leaves(path)`
    // holds; each leaves the visible cells before the delegate hears of it.
    template <class Leaves>
    void enqueueVisibleCells(const Leaves& leaves) {
        for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
            if (!leaves(it->first)) {
                ++it;
                continue;
            }
            auto cell = it->second;
            const NSIndexPath p = it->first;
            it = visibleCells_.erase(it);
            enqueueCell(cell, p);
        }
    }
    void enqueueAllVisibleCells() {
        enqueueVisibleCells([](const NSIndexPath&) { return true; });
    }
    // The cells of these paths, where shown, go back to their pools (their
    // rows or items get new ones on the next tiling).
    void enqueueCellsAt(const std::vector<NSIndexPath>& paths) {
        for (const auto& p : paths) {
            auto it = visibleCells_.find(p);
            if (it == visibleCells_.end()) continue;
            auto c = it->second;
            visibleCells_.erase(it);
            enqueueCell(c, p);
        }
    }

    bool isSelectedPath(const NSIndexPath& path) const {
        return std::find(selected_.begin(), selected_.end(), path) != selected_.end();
    }
    void addSelectedPath(const NSIndexPath& path) {
        if (!isSelectedPath(path)) selected_.push_back(path);
    }
    // Takes the path out of the selection; its cell when it is shown.
    std::shared_ptr<Cell> removeSelectedPath(const NSIndexPath& path) {
        selected_.erase(std::remove(selected_.begin(), selected_.end(), path), selected_.end());
        auto it = visibleCells_.find(path);
        return it == visibleCells_.end() ? nullptr : it->second;
    }
    std::vector<NSIndexPath> sortedSelection() const {
        auto out = selected_;
        std::sort(out.begin(), out.end());
        return out;
    }

    WeakDelegate<DataSource> dataSource_;
    WeakDelegate<Delegate> cellDelegate_;
    bool needsReload_ = true;
    bool tiling_ = false;
    std::map<NSIndexPath, std::shared_ptr<Cell>> visibleCells_;
    ReusePool<Cell> cellPool_;
    std::vector<NSIndexPath> selected_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
};
