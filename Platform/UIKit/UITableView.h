#pragma once
// Table views: sections of rows in a vertical scroll view, plain or grouped.
//
// Data source and delegate. The table asks its data source for the section
// and row counts, for the cell of each row and for section titles; it asks
// its delegate for heights (nullopt: the table's own height), header and
// footer views, and tells it about selection and cells shown or hidden. The
// selectors of the phone drop their "tableView" prefix here: the data
// source's tableView:numberOfRowsInSection: is
// numberOfRowsInSection(table, section), the delegate's
// tableView:didSelectRowAtIndexPath: is didSelectRowAtIndexPath(table, path).
// Both are held weakly (or as plain pointers by an owner that outlives the
// table).
//
// Geometry and reuse. reloadData() reads the counts and asks every row's,
// header's and footer's height once; the heights are kept until the next
// reload (or update call), so scrolling asks nothing again. Only the rows in
// sight have cells: a row scrolled out of sight gives its cell back to the
// reuse pool of its identifier, and the data source takes cells from the pool
// with dequeueReusableCellWithIdentifier() (or registers a factory and
// always gets one). Section header and footer views work the same way.
//
// Content: the table header view, then each section (header, rows, footer),
// then the table footer view, all as wide as the table. A header view given a
// new height is laid out again when it is set again (itself, or after nil):
// the rows and the footer move with it. In the plain style a
// section's header stays at the top edge while its rows pass under it; the
// plain style also draws separator lines under the last row down to the
// bottom unless a table footer view is set (screens set an empty one to
// avoid that).

#include "Platform/UIKit/CellScrollView.h"
#include "Platform/UIKit/NSIndexPath.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UITableView;

enum class UITableViewStyle { Plain = 0, Grouped = 1 };
enum class UITableViewCellSeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };
enum class UITableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class UITableViewRowAnimation { Fade = 0, Right = 1, Left = 2, Top = 3, Bottom = 4, None = 5, Middle = 6,
                                     Automatic = 100 };

// A height that means "the table's default".
inline constexpr double UITableViewAutomaticDimension = -1;

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual NSInteger numberOfSectionsInTableView(UITableView&) { return 1; }
    virtual NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                                   const NSIndexPath& indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(UITableView&, NSInteger) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(UITableView&, NSInteger) { return std::nullopt; }
    virtual bool canMoveRowAtIndexPath(UITableView&, const NSIndexPath&) { return false; }
    virtual void moveRowAtIndexPath(UITableView&, const NSIndexPath& /*from*/, const NSIndexPath& /*to*/) {}
};

class UITableViewDelegate : public UIScrollViewDelegate {
public:
    // nullopt: the table's rowHeight / section header / footer height.
    virtual std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(UITableView&, NSInteger) { return std::nullopt; }
    // nullptr: the title's standard view, or nothing.
    virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, NSInteger) { return nullptr; }
    virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView&, NSInteger) { return nullptr; }
    virtual void willDisplayCell(UITableView&, UITableViewCell&, const NSIndexPath&) {}
    virtual void didEndDisplayingCell(UITableView&, UITableViewCell&, const NSIndexPath&) {}
    // Return the row to select (another one, or nullopt to select none).
    virtual std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView&, const NSIndexPath& p) { return p; }
    virtual void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) {}
    virtual std::optional<NSIndexPath> willDeselectRowAtIndexPath(UITableView&, const NSIndexPath& p) { return p; }
    virtual void didDeselectRowAtIndexPath(UITableView&, const NSIndexPath&) {}
    virtual bool shouldHighlightRowAtIndexPath(UITableView&, const NSIndexPath&) { return true; }
};

class UITableView
    : public CellScrollView<UITableView, UITableViewCell, UITableViewDataSource, UITableViewDelegate> {
public:
    explicit UITableView(const CGRect& frame = CGRectZero, UITableViewStyle style = UITableViewStyle::Plain);
    ~UITableView() override;

    UITableViewStyle style() const { return style_; }

    // Data source and delegate: setDataSource(), setDelegate(), dataSource(),
    // delegate() (CellScrollView).

    // ---- data ----
    void reloadData();
    NSInteger numberOfSections();
    NSInteger numberOfRowsInSection(NSInteger section);
    // How many times row heights were asked of the delegate (tests, benches).
    std::uint64_t heightQueries() const { return heightQueries_; }

    // ---- cells ----
    // A cell waiting in the reuse pool for the identifier; else one from the
    // factory registered for it; else nullptr.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    using CellFactory = std::function<std::shared_ptr<UITableViewCell>(const std::string& identifier)>;
    void registerCellFactory(const std::string& identifier, CellFactory factory);
    std::shared_ptr<UITableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(
        const std::string& identifier);
    using HeaderFooterFactory = std::function<std::shared_ptr<UITableViewHeaderFooterView>(const std::string&)>;
    void registerHeaderFooterFactory(const std::string& identifier, HeaderFooterFactory factory);
    // Cells made by the data source so far and cells waiting in the pools.
    std::size_t reusePoolSize(const std::string& identifier) const;

    // The visible row's cell (nullptr for a row out of sight).
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& path) { return visibleCell(path); }
    // visibleCells() and indexPathForCell(): CellScrollView.
    std::vector<NSIndexPath> indexPathsForVisibleRows() { return visiblePaths(); }
    // The row at a point of the table's content (nullopt outside rows).
    std::optional<NSIndexPath> indexPathForRowAtPoint(const CGPoint& point);
    std::vector<NSIndexPath> indexPathsForRowsInRect(const CGRect& rect);
    CGRect rectForRowAtIndexPath(const NSIndexPath& path);
    CGRect rectForSection(NSInteger section);
    CGRect rectForHeaderInSection(NSInteger section);
    CGRect rectForFooterInSection(NSInteger section);
    // The header / footer view shown now for a section (nullptr when none).
    std::shared_ptr<UIView> headerViewForSection(NSInteger section) const;
    std::shared_ptr<UIView> footerViewForSection(NSInteger section) const;
    bool isFooterView(const UIView* view) const;

    // ---- scrolling ----
    void scrollToRowAtIndexPath(const NSIndexPath& path, UITableViewScrollPosition position, bool animated);

    // ---- selection ----
    // allowsSelection(), allowsMultipleSelection(): CellScrollView.
    void setAllowsSelection(bool v);
    std::optional<NSIndexPath> indexPathForSelectedRow() const;
    std::vector<NSIndexPath> indexPathsForSelectedRows() const { return sortedSelection(); }
    // Selects without asking or telling the delegate (nullopt: deselect all).
    void selectRowAtIndexPath(const std::optional<NSIndexPath>& path, bool animated,
                              UITableViewScrollPosition position);
    void deselectRowAtIndexPath(const NSIndexPath& path, bool animated);

    // ---- updates ----
    void beginUpdates();
    // Re-reads counts and heights and moves the rows to their new places
    // (animated, 0.3 s).
    void endUpdates();
    void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation animation);
    void reloadSections(const std::vector<NSInteger>& sections, UITableViewRowAnimation animation);
    // The data source has already moved its item: the row's cell slides to
    // its new place (0.3 s) and the rows between make way.
    void moveRowAtIndexPath(const NSIndexPath& from, const NSIndexPath& to);
    static constexpr double kRowAnimationDuration = 0.3;

    // ---- look ----
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h);
    UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle s);
    UIColorPtr separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const UIColorPtr& c);
    UIEdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const UIEdgeInsets& i);
    std::shared_ptr<UIView> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(const std::shared_ptr<UIView>& v);
    std::shared_ptr<UIView> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(const std::shared_ptr<UIView>& v);
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<UIView>& v);

    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;
    std::string className() const override { return "UITableView"; }

    // Called by a cell when a finger lifted on it.
    void userDidTapCell(UITableViewCell& cell);

protected:
    void contentOffsetDidChange() override;
    void ensureContent() override { ensureGeometry(); }
    void delegateDidChange() override { needsReload_ = true; }

private:
    struct SectionGeometry {
        double top = 0;           // header's top
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops;  // n + 1 entries: row tops, then the rows' end
        double bottom = 0;            // footer's bottom
        std::optional<std::string> headerTitle, footerTitle;
    };
    struct SupplementaryView {
        std::shared_ptr<UIView> view;
        std::string reuseIdentifier;  // "" when the delegate made it
    };
    void ensureGeometry();
    void rebuildGeometry();
    double defaultHeaderHeight(NSInteger section, bool hasTitle) const;
    double defaultFooterHeight(NSInteger section, bool hasTitle) const;
    // Places the visible rows, headers and footers; `animateMoves`: kept cells
    // slide to their new frames.
    void tile(bool animateMoves = false);
    void tileSupplementary(bool header, const CGRect& visible);
    // Headers and footers in sight go back to their pools.
    void clearSupplementaryViews();
    void configureSeparator(UITableViewCell& cell, const NSIndexPath& path);
    std::shared_ptr<UIView> makeSupplementary(bool header, NSInteger section, std::string& reuseId);
    void placeTableHeaderFooter();
    void updateContentSize();
    bool validPath(const NSIndexPath& p) const;
    void shiftGeometry(double dy);
    void remapVisible(const std::function<std::optional<NSIndexPath>(const NSIndexPath&)>& map);
    void applyUpdates();
    void userSelect(const NSIndexPath& path);

    UITableViewStyle style_;
    std::vector<SectionGeometry> sections_;
    std::uint64_t heightQueries_ = 0;

    std::map<std::string, CellFactory> cellFactories_;
    std::map<NSInteger, SupplementaryView> visibleHeaders_, visibleFooters_;
    ReusePool<UITableViewHeaderFooterView> headerFooterPool_;
    std::map<std::string, HeaderFooterFactory> headerFooterFactories_;

    int updateDepth_ = 0;
    double rowHeight_ = 44;
    double sectionHeaderHeight_ = UITableViewAutomaticDimension;
    double sectionFooterHeight_ = UITableViewAutomaticDimension;
    UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyle::SingleLine;
    UIColorPtr separatorColor_;
    UIEdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<UIView> tableHeaderView_, tableFooterView_, backgroundView_;
    double lastWidth_ = -1;
};
