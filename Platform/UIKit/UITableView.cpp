/*
 * Shows a scrolling table while keeping views just for the rows, headers and footers that meet the
 * visible rectangle. rebuildGeometry asks the data source and delegate for counts, titles and
 * heights and stores running y positions; tile() compares the visible range with the live cells,
 * pools those that left and asks for those that came in. Scrolling and layout lead to tile(), new
 * data to reloadData(), and row edits to remapVisible() followed by applyUpdates(). needsReload_
 * marks the positions as stale, and methods that need them call ensureGeometry() first, which may
 * run a full reload. Selection is kept as paths, apart from the cells, because cells are reused.
 */
#include "Platform/UIKit/UITableView.h"

#include "Platform/UIKit/CGContext.h"

#include <algorithm>
#include <cmath>

namespace {
const char* const kTitleHeaderIdentifier = "UITableViewTitleHeaderFooter";
const UIColorPtr& defaultSeparatorColor() {
    static UIColorPtr c = UIColor::colorWithRGB(0xC8C7CC);
    return c;
}
} // namespace

UITableView::UITableView(const CGRect& frame, UITableViewStyle style) : CellScrollView(frame), style_(style) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == UITableViewStyle::Grouped ? UIColor::colorWithRGB(0xEFEFF4) : UIColor::whiteColor());
}

UITableView::~UITableView() = default;

// ---- geometry ------------------------------------------------------------------------------
double UITableView::defaultHeaderHeight(NSInteger section, bool hasTitle) const {
    // A negative height means none was set, so zero is a real value that removes the headers.
    // Without a set height, a grouped table gives titled headers 38, an untitled first one 35 and
    // later ones 10.
    if (sectionHeaderHeight_ >= 0) return sectionHeaderHeight_;
    if (style_ == UITableViewStyle::Plain) return hasTitle ? 22 : 0;
    if (hasTitle) return 38;
    return section == 0 ? 35 : 10;
}

double UITableView::defaultFooterHeight(NSInteger, bool hasTitle) const {
    if (sectionFooterHeight_ >= 0) return sectionFooterHeight_;
    if (style_ == UITableViewStyle::Plain) return hasTitle ? 22 : 0;
    return hasTitle ? 30 : 10;
}

void UITableView::rebuildGeometry() {
    // The callbacks below may release the last outside reference to the table; this one keeps it
    // alive until the method returns. It is empty when no shared pointer owns the table.
    auto keep = weak_from_this().lock();
    UITableViewDataSource* ds = dataSource();
    UITableViewDelegate* dl = delegate();
    sections_.clear();
    double y = tableHeaderView_ ? tableHeaderView_->frame().size.height : 0;
    // A missing data source or a negative count gives an empty table.
    const NSInteger count = ds ? std::max<NSInteger>(0, ds->numberOfSectionsInTableView(*this)) : 0;
    sections_.resize(static_cast<std::size_t>(count));
    for (NSInteger s = 0; s < count; ++s) {
        SectionGeometry& g = sections_[static_cast<std::size_t>(s)];
        g.headerTitle = ds->titleForHeaderInSection(*this, s);
        g.footerTitle = ds->titleForFooterInSection(*this, s);
        g.top = y;
        std::optional<double> hh = dl ? dl->heightForHeaderInSection(*this, s) : std::nullopt;
        // The delegate's height wins over the default, and negative values become zero so that y
        // never runs backwards; the binary searches over these positions depend on that.
        g.headerHeight = std::max(0.0, hh.value_or(defaultHeaderHeight(s, g.headerTitle.has_value())));
        y += g.headerHeight;
        const NSInteger rows = std::max<NSInteger>(0, ds->numberOfRowsInSection(*this, s));
        // One entry per row plus the end of the last row. A section at 0 with a 22-point header
        // and three 44-point rows stores 22, 66, 110, 154: a row's height is the gap to the next
        // entry, the row count is the size less one, and the footer starts at the last entry.
        g.rowTops.reserve(static_cast<std::size_t>(rows) + 1);
        for (NSInteger r = 0; r < rows; ++r) {
            g.rowTops.push_back(y);
            double h = rowHeight_;
            // With a delegate, each row's height is asked for on each rebuild, visible or not, so
            // the cost grows with the total number of rows.
            if (dl) {
                ++heightQueries_;
                if (auto v = dl->heightForRowAtIndexPath(*this, NSIndexPath{s, r})) h = *v;
            }
            y += std::max(0.0, h);
        }
        g.rowTops.push_back(y);
        std::optional<double> fh = dl ? dl->heightForFooterInSection(*this, s) : std::nullopt;
        g.footerHeight = std::max(0.0, fh.value_or(defaultFooterHeight(s, g.footerTitle.has_value())));
        y += g.footerHeight;
        g.bottom = y;
    }
    needsReload_ = false;
}

void UITableView::shiftGeometry(double dy) {
    // Moves the stored positions without calling the data source or delegate. Header and footer
    // heights are sizes, not positions, so they stay as they are.
    if (dy == 0) return;
    for (auto& g : sections_) {
        g.top += dy;
        for (auto& t : g.rowTops) t += dy;
        g.bottom += dy;
    }
}

void UITableView::ensureGeometry() {
    // This is more than a rebuild of positions: a reload also clears the selection and asks for
    // the visible cells again.
    if (needsReload_) reloadData();
}

bool UITableView::validPath(const NSIndexPath& p) const {
    // Checked against the stored positions, not the data source. Three rows store four tops, so
    // row 2 passes with 3 < 4 and row 3 fails with 4 < 4.
    return p.section >= 0 && p.section < static_cast<NSInteger>(sections_.size()) && p.row >= 0 &&
           p.row + 1 < static_cast<NSInteger>(sections_[static_cast<std::size_t>(p.section)].rowTops.size());
}

void UITableView::updateContentSize() {
    // The last section's bottom already includes the table header, whose height is where the first
    // section starts; without sections it is counted by itself.
    double h = sections_.empty() ? (tableHeaderView_ ? tableHeaderView_->frame().size.height : 0) : sections_.back().bottom;
    if (tableFooterView_) h += tableFooterView_->frame().size.height;
    setContentSize(CGSize{bounds().size.width, h});
    // Content that shrank under the view: come back to its end (not while a
    // finger or a motion holds the content).
    if (!isDragging() && !isDecelerating() && !isScrollAnimating()) {
        const CGPoint o = contentOffset();
        const CGPoint mx = maximumContentOffset();
        // An offset of 500 with a new maximum of 300 moves to 300, while a smaller offset is left
        // alone.
        if (o.y > mx.y) setContentOffset(CGPoint{o.x, mx.y});
    }
}

void UITableView::placeTableHeaderFooter() {
    // Both views keep their own height and are stretched to the table's width. The footer's place
    // comes from the last section, so the geometry must be current before this runs.
    const double w = bounds().size.width;
    if (tableHeaderView_) {
        const double h = tableHeaderView_->frame().size.height;
        tableHeaderView_->setFrame(CGRectMake(0, 0, w, h));
        if (tableHeaderView_->superview() != this) addSubview(tableHeaderView_);
    }
    if (tableFooterView_) {
        double y = sections_.empty() ? (tableHeaderView_ ? tableHeaderView_->frame().size.height : 0) : sections_.back().bottom;
        tableFooterView_->setFrame(CGRectMake(0, y, w, tableFooterView_->frame().size.height));
        if (tableFooterView_->superview() != this) addSubview(tableFooterView_);
    }
}

// ---- data -------------------------------------------------------------------------------------
void UITableView::clearSupplementaryViews() {
    for (auto* m : {&visibleHeaders_, &visibleFooters_}) {
        for (auto& [s, sv] : *m) {
            sv.view->removeFromSuperview();
            // A view goes to the pool if it has a reuse identifier and is a header/footer view.
            // Other views given by the delegate are just let go.
            if (!sv.reuseIdentifier.empty())
                if (auto hf = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(sv.view))
                    headerFooterPool_[sv.reuseIdentifier].push_back(hf);
        }
        m->clear();
    }
}

void UITableView::reloadData() {
    auto keep = weak_from_this().lock();
    // Cells are pooled while their paths still match the old data. The new geometry comes next and
    // clears needsReload_; tile() would otherwise call back into this method without end. Content
    // size is set before tiling because it can move the offset and so change which rows are
    // visible.
    enqueueAllVisibleCells();
    clearSupplementaryViews();
    selected_.clear();
    rebuildGeometry();
    // Recorded here so that the next layout does not treat the current width as a change.
    lastWidth_ = bounds().size.width;
    placeTableHeaderFooter();
    updateContentSize();
    tile();
    setNeedsDisplay();
}

NSInteger UITableView::numberOfSections() {
    ensureGeometry();
    return static_cast<NSInteger>(sections_.size());
}

NSInteger UITableView::numberOfRowsInSection(NSInteger section) {
    ensureGeometry();
    // An unknown section counts as having no rows.
    if (section < 0 || section >= static_cast<NSInteger>(sections_.size())) return 0;
    return static_cast<NSInteger>(sections_[static_cast<std::size_t>(section)].rowTops.size()) - 1;
}

// ---- reuse ---------------------------------------------------------------------------------------
std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    // A pooled cell comes first, then one from a registered factory. Null means the caller has to
    // make the cell itself.
    if (auto cell = takeReusable(cellPool_, identifier)) return cell;
    auto f = cellFactories_.find(identifier);
    if (f != cellFactories_.end() && f->second) return f->second(identifier);
    return nullptr;
}

void UITableView::registerCellFactory(const std::string& identifier, CellFactory factory) {
    cellFactories_[identifier] = std::move(factory);
}

std::shared_ptr<UITableViewHeaderFooterView> UITableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& identifier) {
    if (auto v = takeReusable(headerFooterPool_, identifier)) return v;
    auto f = headerFooterFactories_.find(identifier);
    if (f != headerFooterFactories_.end() && f->second) return f->second(identifier);
    return nullptr;
}

void UITableView::registerHeaderFooterFactory(const std::string& identifier, HeaderFooterFactory factory) {
    headerFooterFactories_[identifier] = std::move(factory);
}

std::size_t UITableView::reusePoolSize(const std::string& identifier) const {
    auto it = cellPool_.find(identifier);
    return it == cellPool_.end() ? 0 : it->second.size();
}

// ---- placing rows ------------------------------------------------------------------------------
std::vector<NSIndexPath> UITableView::indexPathsForRowsInRect(const CGRect& rect) {
    ensureGeometry();
    std::vector<NSIndexPath> out;
    // The result is in ascending order, which tile() relies on for its binary search. Rows that
    // merely touch the rectangle's top or bottom edge are left out.
    const double minY = CGRectGetMinY(rect), maxY = CGRectGetMaxY(rect);
    // First section whose bottom is below minY.
    auto sit = std::upper_bound(sections_.begin(), sections_.end(), minY,
                                [](double y, const SectionGeometry& g) { return y < g.bottom; });
    for (; sit != sections_.end() && sit->top < maxY; ++sit) {
        const auto& tops = sit->rowTops;
        const std::size_t n = tops.size() - 1;
        if (n == 0) continue;
        // Finds the first row starting after minY and steps back one, to the row that holds minY.
        // With tops 0, 44, 88, 132 and minY 50 the search stops at 88, index 2, so r is 1. The end
        // entry is left out of the search since it is no row.
        auto rit = std::upper_bound(tops.begin(), tops.end() - 1, minY);
        std::size_t r = rit == tops.begin() ? 0 : static_cast<std::size_t>(rit - tops.begin()) - 1;
        const NSInteger s = static_cast<NSInteger>(sit - sections_.begin());
        // If minY lies in the footer, the step back lands on the last row, which ends above minY;
        // the inner test drops it.
        for (; r < n && tops[r] < maxY; ++r)
            if (tops[r + 1] > minY) out.push_back(NSIndexPath{s, static_cast<NSInteger>(r)});
    }
    return out;
}

void UITableView::configureSeparator(UITableViewCell& cell, const NSIndexPath& path) {
    const bool shown = separatorStyle_ != UITableViewCellSeparatorStyle::None;
    const auto& g = sections_[static_cast<std::size_t>(path.section)];
    // The tops hold one entry more than the rows, so the last of three rows has 2 + 2 == 4. In the
    // grouped style its line starts at the left edge, closing the group.
    const bool last = path.row + 2 == static_cast<NSInteger>(g.rowTops.size());
    const double left = (style_ == UITableViewStyle::Grouped && last) ? 0 : separatorInset_.left;
    cell.setSeparatorShown(shown, separatorColor_ ? separatorColor_ : defaultSeparatorColor(), left,
                           separatorInset_.right);
}

void UITableView::tile(bool animateMoves) {
    // A token that expires with the view. It covers a table no shared pointer owns, which the
    // strong reference below cannot keep alive through a callback.
    const std::weak_ptr<const void> life = lifetime();
    // A callback may scroll or lay out the table while rows are being placed. Such a nested call
    // returns here, so the maps being walked are not changed by a second pass.
    if (tiling_) return;
    if (needsReload_) {
        reloadData();
        return;
    }
    // While the view lives, any way out below has to clear this flag, or later passes stop at the
    // guard and scrolling brings in no more rows.
    tiling_ = true;
    auto keep = weak_from_this().lock();
    const CGRect visible = bounds();
    const double w = visible.size.width;
    const std::vector<NSIndexPath> want = indexPathsForRowsInRect(visible);

    // Cells of rows gone out of sight go back to their pools first, so that
    // the rows coming in can take them.
    enqueueVisibleCells([&want](const NSIndexPath& p) { return !std::binary_search(want.begin(), want.end(), p); });
    UITableViewDataSource* ds = dataSource();
    UITableViewDelegate* dl = delegate();
    // New cells go in at the bottom, just above a background view if there is one, so headers and
    // other subviews stay over them.
    const std::size_t cellIndex = backgroundView_ && backgroundView_->superview() == this ? 1 : 0;
    for (const NSIndexPath& p : want) {
        const auto& g = sections_[static_cast<std::size_t>(p.section)];
        const double top = g.rowTops[static_cast<std::size_t>(p.row)];
        const double h = g.rowTops[static_cast<std::size_t>(p.row) + 1] - top;
        const CGRect frame = CGRectMake(0, top, w, h);
        // A row that already has a cell is not asked for again. Its frame and separator are still
        // brought up to date, since edits can move it or make it the last of its section.
        auto found = visibleCells_.find(p);
        if (found != visibleCells_.end()) {
            if (animateMoves) found->second->setFrame(frame);
            else if (found->second->frame() != frame) found->second->setFrame(frame);
            configureSeparator(*found->second, p);
            continue;
        }
        // Without a data source, existing cells are still placed up to the first row that lacks
        // one.
        if (!ds) break;
        auto cell = ds->cellForRowAtIndexPath(*this, p);
        if (life.expired()) return; // a call out destroyed this view
        if (!cell) continue;  // a data source that gives no cell leaves the row empty
        // A pooled cell can carry an old frame, transform, animation or hidden state. Resetting it
        // and laying it out with animation off makes it appear in its place even when this pass
        // runs inside an update animation, instead of flying in from where it last was.
        UIView::performWithoutAnimation([&] {
            cell->removeAllViewAnimations();
            cell->setTransform(CGAffineTransformIdentity);
            cell->setFrame(frame);
            cell->setHidden(false);
            insertSubviewAtIndex(cell, cellIndex);
            configureSeparator(*cell, p);
            // The selected state comes from the stored paths, so a reused cell does not show the
            // state of its former row.
            cell->setSelected(isSelectedPath(p), false);
            cell->setNeedsLayout();
            cell->layoutIfNeeded();
        });
        visibleCells_[p] = cell;
        if (dl) dl->willDisplayCell(*this, *cell, p);
    }
    // Headers and footers follow the rows; those newly added go on top of the cells.
    tileSupplementary(true, visible);
    tileSupplementary(false, visible);
    tiling_ = false;
}

std::shared_ptr<UIView> UITableView::makeSupplementary(bool header, NSInteger section, std::string& reuseId) {
    // An empty identifier tells the caller not to pool the view later, so it is filled in just for
    // header/footer views.
    reuseId.clear();
    UITableViewDelegate* dl = delegate();
    std::shared_ptr<UIView> v = dl ? (header ? dl->viewForHeaderInSection(*this, section)
                                             : dl->viewForFooterInSection(*this, section))
                                   : nullptr;
    if (v) {
        if (auto hf = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(v)) reuseId = hf->reuseIdentifier();
        return v;
    }
    const auto& g = sections_[static_cast<std::size_t>(section)];
    const auto& title = header ? g.headerTitle : g.footerTitle;
    // With neither a delegate view nor a title, the section gets no view, though its height is
    // still kept free.
    if (!title) return nullptr;
    // Title views go through the ordinary reuse path, so a factory registered under this
    // identifier supplies them too.
    auto hf = dequeueReusableHeaderFooterViewWithIdentifier(kTitleHeaderIdentifier);
    if (!hf) {
        hf = std::make_shared<UITableViewHeaderFooterView>(kTitleHeaderIdentifier);
        // In the plain style a pinned header lies over moving rows, so it needs a background of
        // its own.
        if (style_ == UITableViewStyle::Plain) hf->setBackgroundColor(UIColor::colorWithRGB(0xF7F7F7));
    }
    hf->textLabel()->setText(*title);
    reuseId = kTitleHeaderIdentifier;
    return hf;
}

void UITableView::tileSupplementary(bool header, const CGRect& visible) {
    const std::weak_ptr<const void> life = lifetime();
    auto& shown = header ? visibleHeaders_ : visibleFooters_;
    const double minY = CGRectGetMinY(visible), maxY = CGRectGetMaxY(visible);
    const double w = visible.size.width;
    // The wanted frames are worked out first, so that views which left can be pooled before new
    // ones are requested and then serve again.
    std::map<NSInteger, CGRect> want;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const auto& g = sections_[i];
        if (g.bottom <= minY) continue;
        // Sections lie in ascending order, so none after this one can be visible.
        if (g.top >= maxY) break;
        const double h = header ? g.headerHeight : g.footerHeight;
        if (h <= 0) continue;
        double y = header ? g.top : g.rowTops.back();
        if (header && style_ == UITableViewStyle::Plain) {
            // The header stays at the top edge while the section's rows pass.
            const double pinned = minY + contentInset().top;
            y = std::max(g.top, std::min(pinned, g.rowTops.back() - h));
        }
        const CGRect r = CGRectMake(0, y, w, h);
        // The section can be visible while its header or footer is not, as when a grouped header
        // has scrolled off above its rows.
        if (CGRectGetMaxY(r) <= minY || r.origin.y >= maxY) continue;
        want[static_cast<NSInteger>(i)] = r;
    }
    for (auto it = shown.begin(); it != shown.end();) {
        if (!want.count(it->first)) {
            it->second.view->removeFromSuperview();
            if (!it->second.reuseIdentifier.empty())
                if (auto hf = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(it->second.view))
                    headerFooterPool_[it->second.reuseIdentifier].push_back(hf);
            it = shown.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [s, r] : want) {
        auto it = shown.find(s);
        if (it == shown.end()) {
            SupplementaryView sv;
            sv.view = makeSupplementary(header, s, sv.reuseIdentifier);
            if (life.expired()) return; // a call out destroyed this view
            // Nothing is recorded for a missing view, so the delegate is asked again on the next
            // pass.
            if (!sv.view) continue;
            it = shown.emplace(s, std::move(sv)).first;
        }
        auto& v = it->second.view;
        if (v->frame() != r) {
            // Without this a pinned header would lag behind when the offset changes inside an
            // animation. The capture names r anew because a structured binding cannot be captured
            // directly before C++20.
            UIView::performWithoutAnimation([&v, &r = r] { v->setFrame(r); });
        }
        // A new view is laid out at once. A plain header already in the table is brought to the
        // front instead, on each pass, so that it stays above the rows it covers.
        if (v->superview() != this) {
            addSubview(v);
            v->setNeedsLayout();
            v->layoutIfNeeded();
        }
        else if (header && style_ == UITableViewStyle::Plain) bringSubviewToFront(v.get());
    }
}

void UITableView::contentOffsetDidChange() {
    // The background is a subview of the scrolling content, so it has to follow the bounds to seem
    // to stand still.
    if (backgroundView_) UIView::performWithoutAnimation([this] { backgroundView_->setFrame(bounds()); });
    // Rows are tiled within the scroll itself, without waiting for a layout pass. With stale
    // geometry this is left to layoutSubviews, which reloads.
    if (!needsReload_) tile();
}

void UITableView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    if (needsReload_) {
        reloadData();
        return;
    }
    const double w = bounds().size.width;
    // A new width restretches the header and footer and the content size, and tile() then widens
    // the cells. Row heights are not asked for again, so heights that depend on the width need a
    // reload.
    if (w != lastWidth_) {
        lastWidth_ = w;
        placeTableHeaderFooter();
        updateContentSize();
        if (backgroundView_) backgroundView_->setFrame(bounds());
    }
    if (backgroundView_) backgroundView_->setFrame(bounds());
    tile();
}

void UITableView::drawRect(const CGRect&) {
    // The plain style's lines under the last row, down to the bottom.
    if (style_ != UITableViewStyle::Plain || separatorStyle_ == UITableViewCellSeparatorStyle::None || tableFooterView_)
        return;
    CGContext* ctx = UIGraphicsGetCurrentContext();
    // A row height of zero or less would keep the loop below from ever reaching the bottom.
    if (!ctx || rowHeight_ <= 0) return;
    const CGRect b = bounds();
    double y = sections_.empty() ? 0 : sections_.back().bottom;
    ctx->setFillColor(separatorColor_ ? separatorColor_ : defaultSeparatorColor());
    // The first line lies one row below the content, as the last row's cell has its own separator.
    // Content ending at 100 with 44-point rows gives lines ending at 144, 188 and so on.
    for (y += rowHeight_; y <= CGRectGetMaxY(b); y += rowHeight_) {
        if (y < b.origin.y) continue;
        ctx->fillRect(CGRectMake(separatorInset_.left, y - 0.5, b.size.width - separatorInset_.left, 0.5));
    }
}

// ---- queries --------------------------------------------------------------------------------------
std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(const CGPoint& point) {
    ensureGeometry();
    if (point.x < 0 || point.x >= bounds().size.width) return std::nullopt;
    // A very thin rectangle finds the candidates and can still touch two rows, so the exact test
    // below decides. A point on a border belongs to the lower row: with tops 0, 44, 88, y = 44 is
    // row 1.
    auto rows = indexPathsForRowsInRect(CGRectMake(0, point.y, 1, 0.0001));
    for (const auto& p : rows) {
        const auto& g = sections_[static_cast<std::size_t>(p.section)];
        if (point.y >= g.rowTops[static_cast<std::size_t>(p.row)] && point.y < g.rowTops[static_cast<std::size_t>(p.row) + 1])
            return p;
    }
    return std::nullopt;
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& path) {
    ensureGeometry();
    // Unknown paths give an empty rectangle at the origin. Known ones need no cell, so rows far
    // off screen work too.
    if (!validPath(path)) return CGRectZero;
    const auto& g = sections_[static_cast<std::size_t>(path.section)];
    const double top = g.rowTops[static_cast<std::size_t>(path.row)];
    return CGRectMake(0, top, bounds().size.width, g.rowTops[static_cast<std::size_t>(path.row) + 1] - top);
}

CGRect UITableView::rectForSection(NSInteger section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<NSInteger>(sections_.size())) return CGRectZero;
    const auto& g = sections_[static_cast<std::size_t>(section)];
    return CGRectMake(0, g.top, bounds().size.width, g.bottom - g.top);
}

CGRect UITableView::rectForHeaderInSection(NSInteger section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<NSInteger>(sections_.size())) return CGRectZero;
    const auto& g = sections_[static_cast<std::size_t>(section)];
    // This is the header's resting place in the section, not where a plain header is currently
    // pinned.
    return CGRectMake(0, g.top, bounds().size.width, g.headerHeight);
}

CGRect UITableView::rectForFooterInSection(NSInteger section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<NSInteger>(sections_.size())) return CGRectZero;
    const auto& g = sections_[static_cast<std::size_t>(section)];
    return CGRectMake(0, g.rowTops.back(), bounds().size.width, g.footerHeight);
}

std::shared_ptr<UIView> UITableView::headerViewForSection(NSInteger section) const {
    // Null for a section whose header is not on screen, as well as for one that has none.
    auto it = visibleHeaders_.find(section);
    return it == visibleHeaders_.end() ? nullptr : it->second.view;
}

std::shared_ptr<UIView> UITableView::footerViewForSection(NSInteger section) const {
    auto it = visibleFooters_.find(section);
    return it == visibleFooters_.end() ? nullptr : it->second.view;
}

bool UITableView::isFooterView(const UIView* view) const {
    for (const auto& [s, sv] : visibleFooters_)
        if (sv.view.get() == view) return true;
    return false;
}

// ---- scrolling -----------------------------------------------------------------------------------
void UITableView::scrollToRowAtIndexPath(const NSIndexPath& path, UITableViewScrollPosition position, bool animated) {
    ensureGeometry();
    if (!validPath(path)) return;
    const CGRect r = rectForRowAtIndexPath(path);
    const UIEdgeInsets in = contentInset();
    // The height left between the insets. With a 480-point view, insets 64 and 49 leave 367, and a
    // row from 880 to 924 gives offset 816 for Top, 654.5 for Middle and 493 for Bottom.
    const double visibleH = bounds().size.height - in.top - in.bottom;
    CGPoint o = contentOffset();
    switch (position) {
    case UITableViewScrollPosition::Top: o.y = r.origin.y - in.top; break;
    case UITableViewScrollPosition::Middle: o.y = CGRectGetMidY(r) - visibleH / 2 - in.top; break;
    case UITableViewScrollPosition::Bottom: o.y = CGRectGetMaxY(r) - visibleH - in.top; break;
    case UITableViewScrollPosition::None:
        // Moves by the least amount that shows the row, and not at all if it is fully visible
        // between the insets.
        if (r.origin.y < o.y + in.top) o.y = r.origin.y - in.top;
        else if (CGRectGetMaxY(r) > o.y + in.top + visibleH) o.y = CGRectGetMaxY(r) - visibleH - in.top;
        break;
    }
    const CGPoint mn = minimumContentOffset(), mx = maximumContentOffset();
    // Rows near either end cannot reach the requested position, so the offset stops at the scroll
    // limits.
    o.y = std::clamp(o.y, mn.y, mx.y);
    setContentOffset(o, animated);
}

// ---- selection -----------------------------------------------------------------------------------
void UITableView::setAllowsSelection(bool v) {
    allowsSelection_ = v;
    if (!v) {
        // Walks a copy, because each deselection removes an entry from selected_.
        for (const auto& p : std::vector<NSIndexPath>(selected_)) deselectRowAtIndexPath(p, false);
    }
}

std::optional<NSIndexPath> UITableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // With several rows selected this is the lowest path, not the one chosen last.
    return *std::min_element(selected_.begin(), selected_.end());
}

void UITableView::selectRowAtIndexPath(const std::optional<NSIndexPath>& path, bool animated,
                                       UITableViewScrollPosition position) {
    ensureGeometry();
    // No path means clearing the selection. Selecting from code does not consult the delegate
    // here, unlike userSelect.
    if (!path) {
        for (const auto& p : std::vector<NSIndexPath>(selected_)) deselectRowAtIndexPath(p, animated);
        return;
    }
    if (!validPath(*path) || !allowsSelection_) return;
    if (!allowsMultipleSelection_)
        for (const auto& p : std::vector<NSIndexPath>(selected_))
            if (p != *path) deselectRowAtIndexPath(p, animated);
    addSelectedPath(*path);
    // An off-screen row has no cell to change; tile() gives it the selected state when it scrolls
    // in.
    if (auto c = cellForRowAtIndexPath(*path)) c->setSelected(true, animated);
    if (position != UITableViewScrollPosition::None) scrollToRowAtIndexPath(*path, position, animated);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& path, bool animated) {
    if (auto c = removeSelectedPath(path)) c->setSelected(false, animated);
}

void UITableView::userDidTapCell(UITableViewCell& cell) {
    auto p = indexPathForCell(cell);
    if (!p || !allowsSelection_) return;
    userSelect(*p);
}

void UITableView::userSelect(const NSIndexPath& path) {
    auto keep = weak_from_this().lock();
    // A tap asks the delegate step by step: whether the row may be highlighted, then which row to
    // select, then about each row losing its selection, and last it reports the new one. A refusal
    // at either of the first two steps leaves the selection as it was.
    UITableViewDelegate* dl = delegate();
    if (dl && !dl->shouldHighlightRowAtIndexPath(*this, path)) return;
    // With multiple selection, a second tap on a selected row turns it off.
    if (allowsMultipleSelection_ && isSelectedPath(path)) {
        std::optional<NSIndexPath> d = dl ? dl->willDeselectRowAtIndexPath(*this, path) : path;
        if (!d) return;
        deselectRowAtIndexPath(*d, false);
        // The delegate is read again because the calls before may have replaced or removed it.
        if ((dl = delegate())) dl->didDeselectRowAtIndexPath(*this, *d);
        return;
    }
    std::optional<NSIndexPath> target = dl ? dl->willSelectRowAtIndexPath(*this, path) : path;
    // The delegate can send the selection to another row, so the path it returns is checked before
    // use.
    if (!target || !validPath(*target)) return;
    if (!allowsMultipleSelection_) {
        for (const auto& old : std::vector<NSIndexPath>(selected_)) {
            // Tapping the row that is already selected keeps it and still reaches the final
            // didSelect call.
            if (old == *target) continue;
            dl = delegate();
            std::optional<NSIndexPath> d = dl ? dl->willDeselectRowAtIndexPath(*this, old) : old;
            // A refusal keeps the old row selected, so two rows can be selected even in
            // single-selection mode.
            if (!d) continue;
            deselectRowAtIndexPath(*d, false);
            if ((dl = delegate())) dl->didDeselectRowAtIndexPath(*this, *d);
        }
    }
    addSelectedPath(*target);
    if (auto c = cellForRowAtIndexPath(*target)) c->setSelected(true, false);
    if ((dl = delegate())) dl->didSelectRowAtIndexPath(*this, *target);
}

// ---- updates ---------------------------------------------------------------------------------------
void UITableView::remapVisible(const std::function<std::optional<NSIndexPath>(const NSIndexPath&)>& map) {
    // The map function gives each row's new path, or none for a row that is gone. Results go into
    // a fresh map, since shifting row 1 to 2 in place would overwrite the cell of row 2 before it
    // had moved.
    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> moved;
    std::vector<std::pair<NSIndexPath, std::shared_ptr<UITableViewCell>>> dropped;
    for (auto& [p, c] : visibleCells_) {
        if (auto q = map(p)) moved[*q] = c;
        else dropped.emplace_back(p, c);
    }
    visibleCells_ = std::move(moved);
    for (auto& [p, c] : dropped) enqueueCell(c, p);
    // The selection goes through the same mapping, so it stays with its rows and is dropped for
    // deleted ones.
    std::vector<NSIndexPath> sel;
    for (const auto& p : selected_)
        if (auto q = map(p)) sel.push_back(*q);
    selected_ = std::move(sel);
}

void UITableView::applyUpdates() {
    // Inside a begin/end pair the positions wait for the outermost end, but each edit has already
    // renumbered the live cells. Paths in a later edit are therefore read against the result of
    // the earlier ones.
    if (updateDepth_ > 0) return;
    // Headers and footers are made again for their new places.
    clearSupplementaryViews();
    // The data source must already report the new counts here, since the path check that follows
    // uses the rebuilt positions.
    rebuildGeometry();
    // Rows that no longer exist lose their cells.
    remapVisible([this](const NSIndexPath& p) -> std::optional<NSIndexPath> {
        if (validPath(p)) return p;
        return std::nullopt;
    });
    placeTableHeaderFooter();
    updateContentSize();
    // Kept cells still have their old frames at this point, so setting the new ones inside the
    // block makes them slide.
    UIView::animateWithDuration(kRowAnimationDuration, [this] { tile(true); });
}

void UITableView::beginUpdates() {
    // Brings stale positions up to date before the first edit; a reload later in the batch would
    // discard the renumbered cells and the selection.
    ensureGeometry();
    ++updateDepth_;
}

void UITableView::endUpdates() {
    // An unmatched call does not take the depth below zero, but it still applies updates.
    if (updateDepth_ > 0) --updateDepth_;
    applyUpdates();
}

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation) {
    ensureGeometry();
    auto sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    // In ascending order, the paths mean places in the finished table. Inserting rows 1 and 2
    // takes old row 1 first to 2 and then to 3, while row 0 stays.
    for (const auto& ins : sorted) {
        remapVisible([&ins](const NSIndexPath& p) -> std::optional<NSIndexPath> {
            if (p.section == ins.section && p.row >= ins.row) return NSIndexPath{p.section, p.row + 1};
            return p;
        });
    }
    applyUpdates();
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation) {
    ensureGeometry();
    auto sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    // From the last, so that earlier paths keep their meaning.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        // Deleting rows 1 and 3 takes old row 4 first to 3 and then to 2, so the paths mean places
        // before the deletion.
        const NSIndexPath del = *it;
        remapVisible([&del](const NSIndexPath& p) -> std::optional<NSIndexPath> {
            if (p == del) return std::nullopt;
            if (p.section == del.section && p.row > del.row) return NSIndexPath{p.section, p.row - 1};
            return p;
        });
    }
    applyUpdates();
}

void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& paths, UITableViewRowAnimation) {
    ensureGeometry();
    // Taking the cells away is what causes the reload: tile() finds the rows without cells and
    // asks the data source for them. Their selection is kept.
    enqueueCellsAt(paths);
    applyUpdates();
}

void UITableView::reloadSections(const std::vector<NSInteger>& sections, UITableViewRowAnimation) {
    ensureGeometry();
    // Just the cells of these sections are given up; applyUpdates() remakes headers and footers
    // and asks for heights throughout the table.
    enqueueVisibleCells([&sections](const NSIndexPath& p) {
        return std::find(sections.begin(), sections.end(), p.section) != sections.end();
    });
    applyUpdates();
}

void UITableView::moveRowAtIndexPath(const NSIndexPath& from, const NSIndexPath& to) {
    ensureGeometry();
    if (from == to) return;
    // The target is a place in the finished order. Moving row 1 to 3 within a section sends 1 to
    // 3, 2 to 1 and 3 to 2, while row 4 goes down to 3 and back up to 4.
    remapVisible([&](const NSIndexPath& p) -> std::optional<NSIndexPath> {
        if (p == from) return to;
        NSIndexPath q = p;
        // Out of the old place...
        if (q.section == from.section && q.row > from.row) --q.row;
        // ...into the new one.
        if (q.section == to.section && q.row >= to.row) ++q.row;
        return q;
    });
    applyUpdates();
}

// ---- look ----------------------------------------------------------------------------------------------
void UITableView::setRowHeight(double h) {
    rowHeight_ = h;
    // The reload waits for the next layout or query, so several settings changed together cost one
    // reload. It also clears the selection.
    needsReload_ = true;
    setNeedsLayout();
}

void UITableView::setSectionHeaderHeight(double h) {
    // A negative value returns to the style's default heights.
    sectionHeaderHeight_ = h;
    needsReload_ = true;
    setNeedsLayout();
}

void UITableView::setSectionFooterHeight(double h) {
    sectionFooterHeight_ = h;
    needsReload_ = true;
    setNeedsLayout();
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle s) {
    separatorStyle_ = s;
    // Separators do not affect heights, so the live cells are updated without a reload. The redraw
    // is for the lines below the last row, which the table draws itself.
    for (auto& [p, c] : visibleCells_) configureSeparator(*c, p);
    setNeedsDisplay();
}

void UITableView::setSeparatorColor(const UIColorPtr& c) {
    // A null colour brings back the default grey.
    separatorColor_ = c;
    for (auto& [p, cell] : visibleCells_) configureSeparator(*cell, p);
    setNeedsDisplay();
}

void UITableView::setSeparatorInset(const UIEdgeInsets& i) {
    separatorInset_ = i;
    for (auto& [p, c] : visibleCells_) configureSeparator(*c, p);
    setNeedsDisplay();
}

void UITableView::setTableHeaderView(const std::shared_ptr<UIView>& v) {
    const double newH = v ? v->frame().size.height : 0;
    // The rows move from where they lie, under the height the header had when
    // they were laid out: a header given a new height and then set again
    // (itself, or after nil) takes the rows along.
    const double laidOutH = sections_.empty() ? newH : sections_.front().top;
    // Setting the same view again does nothing unless its height has changed. When a reload is
    // pending, that reload will read the new height.
    if (v == tableHeaderView_ && (needsReload_ || laidOutH == newH)) return;
    if (tableHeaderView_ && tableHeaderView_ != v && tableHeaderView_->superview() == this)
        tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = v;
    if (!needsReload_) {
        // A header laid out at 50 and now 80 high moves the rows down by 30, with no heights asked
        // for and the selection kept.
        shiftGeometry(newH - laidOutH);
        placeTableHeaderFooter();
        updateContentSize();
        tile();
    }
    setNeedsLayout();
}

void UITableView::setTableFooterView(const std::shared_ptr<UIView>& v) {
    if (v == tableFooterView_) return;
    if (tableFooterView_ && tableFooterView_->superview() == this) tableFooterView_->removeFromSuperview();
    tableFooterView_ = v;
    // The footer lies below the last section, so no row moves and no tiling is needed here.
    if (!needsReload_) {
        placeTableHeaderFooter();
        updateContentSize();
    }
    // The lines under the last row are drawn only without a footer, so they must appear or vanish
    // with it.
    setNeedsDisplay();
    setNeedsLayout();
}

void UITableView::setBackgroundView(const std::shared_ptr<UIView>& v) {
    if (v == backgroundView_) return;
    if (backgroundView_ && backgroundView_->superview() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = v;
    if (v) {
        v->setFrame(bounds());
        // Index 0 puts it behind the cells; tile() counts on this when it inserts new cells at
        // index 1.
        insertSubviewAtIndex(v, 0);
    }
}
