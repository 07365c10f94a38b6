/*
 * Draws and turns picker wheels whose contents are asked afresh from the data source and delegate.
 * The lasting state is one selected row per component plus the row views handed out so far;
 * layoutSubviews() places those views and drawRect() paints titles for rows without one, both from
 * the same position formula. A drag only shifts that formula through dragOffset_ until the finger
 * lifts. Drags, taps and the mouse wheel then end in scrollComponentByRows(), which stores the new
 * row and tells the delegate. ensureSelections() has to run before selected_ or rowViews_ is
 * indexed by component.
 */
#include "Platform/UIKit/UIPickerView.h"

#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UITouch.h"

#include <algorithm>
#include <cmath>

UIPickerView::UIPickerView(const CGRect& frame) : UIView(frame) {
    setClipsToBounds(true);
    setOpaque(false);
    topLine_ = std::make_shared<UIView>();
    bottomLine_ = std::make_shared<UIView>();
    // The lines ignore touches, so a tap on one still reaches the wheel below.
    for (auto& l : {topLine_, bottomLine_}) {
        l->setBackgroundColor(UIColor::colorWithRGB(0xD6D6D6));
        l->setUserInteractionEnabled(false);
        addSubview(l);
    }
}

// Each of the four setters reloads, because row views and clamped selections came from the
// previous source or delegate.
void UIPickerView::setDataSource(std::weak_ptr<UIPickerViewDataSource> d) {
    dataSource_.set(std::move(d));
    reloadAllComponents();
}
void UIPickerView::setDataSource(UIPickerViewDataSource* unowned) {
    dataSource_.set(unowned);
    reloadAllComponents();
}
void UIPickerView::setDelegate(std::weak_ptr<UIPickerViewDelegate> d) {
    delegate_.set(std::move(d));
    reloadAllComponents();
}
void UIPickerView::setDelegate(UIPickerViewDelegate* unowned) {
    delegate_.set(unowned);
    reloadAllComponents();
}
UIPickerViewDataSource* UIPickerView::dataSource() const {
    return dataSource_.get();
}
UIPickerViewDelegate* UIPickerView::delegate() const {
    return delegate_.get();
}

int UIPickerView::numberOfComponents() const {
    auto* ds = dataSource();
    // A negative count is taken as zero. The cast is needed because the data source's interface
    // takes a non-const picker.
    return ds ? std::max(0, ds->numberOfComponentsInPickerView(const_cast<UIPickerView&>(*this))) : 0;
}

int UIPickerView::numberOfRowsInComponent(int component) const {
    auto* ds = dataSource();
    if (!ds || component < 0 || component >= numberOfComponents()) return 0;
    return std::max(0, ds->pickerViewNumberOfRowsInComponent(const_cast<UIPickerView&>(*this), component));
}

double UIPickerView::rowHeightForComponent(int component) const {
    double h = 0;
    if (auto* d = delegate()) h = d->pickerViewRowHeightForComponent(const_cast<UIPickerView&>(*this), component);
    // Zero, a negative height or a missing delegate gives the default, so callers can divide by
    // the result.
    return h > 0 ? h : kDefaultRowHeight;
}

// Fits both lists to the current component count and pulls selections back into range: a wheel
// standing on row 9 that now has 4 rows moves to row 3. New components start at row 0. An empty
// one is set to 0 apart, since std::clamp needs a lower bound no greater than the upper.
void UIPickerView::ensureSelections() {
    const int n = numberOfComponents();
    selected_.resize(static_cast<std::size_t>(n), 0);
    rowViews_.resize(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        const int rows = numberOfRowsInComponent(c);
        int& s = selected_[static_cast<std::size_t>(c)];
        s = rows == 0 ? 0 : std::clamp(s, 0, rows - 1);
    }
}

int UIPickerView::selectedRowInComponent(int component) const {
    if (component < 0 || component >= static_cast<int>(selected_.size())) return -1;
    if (numberOfRowsInComponent(component) == 0) return -1;
    return selected_[static_cast<std::size_t>(component)];
}

void UIPickerView::selectRow(int row, int component, bool) {
    ensureSelections();
    if (component < 0 || component >= static_cast<int>(selected_.size())) return;
    const int rows = numberOfRowsInComponent(component);
    if (rows == 0) return;
    // Rows out of range go to the nearest end: with 10 rows, 99 selects row 9 and -1 selects row
    // 0.
    selected_[static_cast<std::size_t>(component)] = std::clamp(row, 0, rows - 1);
    setNeedsLayout();
    markDisplayChanged();
}

void UIPickerView::reloadAllComponents() {
    // Views are taken out of the picker before the list is cleared; otherwise they would stay on
    // screen with nothing here left to find them by. Selections survive the reload where they
    // still fit.
    for (auto& comp : rowViews_)
        for (auto& v : comp)
            if (v) v->removeFromSuperview();
    rowViews_.clear();
    ensureSelections();
    setNeedsLayout();
    markDisplayChanged();
}

void UIPickerView::reloadComponent(int component) {
    if (component >= 0 && component < static_cast<int>(rowViews_.size())) {
        for (auto& v : rowViews_[static_cast<std::size_t>(component)])
            if (v) v->removeFromSuperview();
        rowViews_[static_cast<std::size_t>(component)].clear();
    }
    ensureSelections();
    setNeedsLayout();
    markDisplayChanged();
}

std::string UIPickerView::titleForRow(int row, int component) const {
    auto* d = delegate();
    if (!d) return "";
    auto& self = const_cast<UIPickerView&>(*this);
    // An attributed title wins over a plain one; with neither, the row is blank.
    if (auto a = d->pickerViewAttributedTitleForRow(self, row, component)) return a->string();
    return d->pickerViewTitleForRow(self, row, component).value_or("");
}

// A row turned out of sight keeps its hidden view in the slot, so a non-null result does not mean
// the row is visible.
std::shared_ptr<UIView> UIPickerView::viewForRow(int row, int component) const {
    if (component < 0 || component >= static_cast<int>(rowViews_.size())) return nullptr;
    const auto& comp = rowViews_[static_cast<std::size_t>(component)];
    if (row < 0 || row >= static_cast<int>(comp.size())) return nullptr;
    return comp[static_cast<std::size_t>(row)];
}

// Components without a positive width of their own share what the others leave, and the group is
// centred. In 320 points, widths 100, 0, 0 give a share of (320 - 100) / 2 = 110, so component 1
// spans 100 to 210. Widths 100 and 100 leave 120 over and start at 60. Fixed widths beyond the
// bounds stick out equally on both sides.
CGRect UIPickerView::componentRect(int component) const {
    const int n = std::max(1, numberOfComponents());
    const CGRect b = bounds();
    std::vector<double> widths(static_cast<std::size_t>(n), 0);
    double fixed = 0;
    int flexible = 0;
    if (auto* d = delegate()) {
        for (int c = 0; c < n; ++c) {
            widths[static_cast<std::size_t>(c)] = d->pickerViewWidthForComponent(const_cast<UIPickerView&>(*this), c);
            if (widths[static_cast<std::size_t>(c)] > 0) fixed += widths[static_cast<std::size_t>(c)];
            else ++flexible;
        }
    } else {
        flexible = n;
    }
    const double share = flexible > 0 ? std::max(0.0, b.size.width - fixed) / flexible : 0;
    const double total = fixed + share * flexible;
    double x = b.origin.x + (b.size.width - total) / 2;
    for (int c = 0; c < n; ++c) {
        const double w = widths[static_cast<std::size_t>(c)] > 0 ? widths[static_cast<std::size_t>(c)] : share;
        if (c == component) return CGRectMake(x, b.origin.y, w, b.size.height);
        x += w;
    }
    return CGRectZero;
}

int UIPickerView::componentAt(double x) const {
    for (int c = 0; c < numberOfComponents(); ++c) {
        const CGRect r = componentRect(c);
        // The right edge is excluded, so a point on the border of two components belongs to the
        // right-hand one.
        if (x >= CGRectGetMinX(r) && x < CGRectGetMaxX(r)) return c;
    }
    return -1;
}

void UIPickerView::layoutSubviews() {
    ensureSelections();
    const CGRect b = bounds();
    const double h0 = rowHeightForComponent(0);
    const double midY = CGRectGetMidY(b);
    // The lines frame the middle row using the height of component 0, also when other components
    // have different heights.
    topLine_->setFrame(CGRectMake(0, midY - h0 / 2, b.size.width, 0.5));
    bottomLine_->setFrame(CGRectMake(0, midY + h0 / 2 - 0.5, b.size.width, 0.5));
    topLine_->setHidden(!showsSelectionIndicator);
    bottomLine_->setHidden(!showsSelectionIndicator);
    auto* d = delegate();
    for (int c = 0; c < numberOfComponents(); ++c) {
        auto& comp = rowViews_[static_cast<std::size_t>(c)];
        const int rows = numberOfRowsInComponent(c);
        comp.resize(static_cast<std::size_t>(rows));
        const CGRect cr = componentRect(c);
        const double h = rowHeightForComponent(c);
        const double offset = c == dragComponent_ ? dragOffset_ : 0;
        const int sel = selected_[static_cast<std::size_t>(c)];
        for (int r = 0; r < rows; ++r) {
            // In a picker 216 high with rows of 32, the selected row starts at 108 - 16 = 92, the
            // next at 124. A dragOffset_ of 10 moves them to 82 and 114. drawRect() repeats this
            // formula, and the two must stay alike or titles and views drift apart.
            const double y = midY - h / 2 + (r - sel) * h - offset;
            const bool visible = y + h > b.origin.y && y < CGRectGetMaxY(b);
            auto& slot = comp[static_cast<std::size_t>(r)];
            if (!visible) {
                // The view is hidden but kept, so the delegate gets it back for reuse when the row
                // returns.
                if (slot) slot->setHidden(true);
                continue;
            }
            if (d) {
                // The delegate is asked at each layout, thus also at each step of a drag. Handing
                // back the view it was given changes nothing in the view tree; a different one
                // replaces it; nullptr leaves the row to drawRect().
                auto v = d->pickerViewViewForRow(*this, r, c, slot);
                if (v != slot) {
                    if (slot) slot->removeFromSuperview();
                    slot = v;
                    // Row views go below the lines, which would otherwise be covered.
                    if (v) insertSubviewBelowSubview(v, topLine_.get());
                }
            }
            if (slot) {
                slot->setHidden(false);
                slot->setFrame(CGRectMake(cr.origin.x, y, cr.size.width, h));
            }
        }
    }
}

void UIPickerView::drawRect(const CGRect&) {
    // Rows without a view of their own are drawn as centred titles.
    const CGRect b = bounds();
    const double midY = CGRectGetMidY(b);
    for (int c = 0; c < numberOfComponents(); ++c) {
        const CGRect cr = componentRect(c);
        const double h = rowHeightForComponent(c);
        const double offset = c == dragComponent_ ? dragOffset_ : 0;
        // Drawing does not call ensureSelections(), so a component with no stored selection yet is
        // drawn from row 0.
        const int sel = c < static_cast<int>(selected_.size()) ? selected_[static_cast<std::size_t>(c)] : 0;
        for (int r = 0; r < numberOfRowsInComponent(c); ++r) {
            if (viewForRow(r, c)) continue;
            const double y = midY - h / 2 + (r - sel) * h - offset;
            if (y + h <= b.origin.y || y >= CGRectGetMaxY(b)) continue;
            NSAttributedStringPtr text;
            if (auto* d = delegate()) text = d->pickerViewAttributedTitleForRow(*this, r, c);
            NSTextAttributes a;
            a.font = UIFont::systemFontOfSize(20);
            a.foregroundColor = UIColor::blackColor();
            NSAttributedString s = text ? *text : NSAttributedString(titleForRow(r, c), a);
            if (!text) s.setAttributes(a, NSRange{0, s.length()});
            // The title's box is one line of the default font high and centred in the row, also
            // for attributed titles.
            const double lh = UIFont::systemFontOfSize(20)->lineHeight();
            UITextDraw(s, CGRectMake(cr.origin.x, y + (h - lh) / 2, cr.size.width, lh), 1,
                       NSLineBreakMode::ByTruncatingTail, NSTextAlignment::Center);
        }
    }
}

void UIPickerView::scrollComponentByRows(int component, int rows) {
    ensureSelections();
    if (component < 0 || component >= static_cast<int>(selected_.size()) || rows == 0) return;
    const int count = numberOfRowsInComponent(component);
    if (count == 0) return;
    int& s = selected_[static_cast<std::size_t>(component)];
    // A turn past an end stops there: from row 8 of 10, +5 gives row 9. If the wheel already stood
    // there, nothing changed and the delegate is not told.
    const int next = std::clamp(s + rows, 0, count - 1);
    if (next == s) return;
    s = next;
    setNeedsLayout();
    markDisplayChanged();
    // The selection is stored before the call, so the delegate reads the new row, and keep holds
    // the picker in case the delegate lets go of it.
    auto keep = self();
    if (auto* d = delegate()) d->pickerViewDidSelectRow(*this, next, component);
}

bool UIPickerView::scrollByWheelRows(const CGPoint& point, double rows) {
    if (isHidden() || !isUserInteractionEnabled() || dragComponent_ >= 0 || !std::isfinite(rows) || rows == 0)
        return false;
    ensureSelections();
    const int c = componentAt(point.x);
    if (c < 0) return false;
    const int count = numberOfRowsInComponent(c);
    if (count == 0) return false;
    const int sel = selected_[static_cast<std::size_t>(c)];
    // A part of a row saved from another component or the opposite direction must not count
    // towards this turn.
    if (c != wheelComponent_ || (rows > 0) != (wheelRemainder_ > 0)) wheelRemainder_ = 0;
    wheelComponent_ = c;
    if ((rows > 0 && sel >= count - 1) || (rows < 0 && sel <= 0)) {
        wheelRemainder_ = 0;
        return false;
    }
    wheelRemainder_ += rows;
    // A hair's allowance, so that parts which make a row do turn it.
    constexpr double kAllowance = 1e-9;
    // Three turns of 0.4 add up to 1.2: one row turns and 0.2 stays. Ten turns of 0.1 add up to
    // slightly less than 1 in floating point, which the allowance still counts as a row; the tiny
    // leftover is then set to zero.
    const double whole = std::trunc(wheelRemainder_ + (wheelRemainder_ > 0 ? kAllowance : -kAllowance));
    wheelRemainder_ -= whole;
    if (std::fabs(wheelRemainder_) < kAllowance) wheelRemainder_ = 0;
    // Far past either end is the end (and no overflow of int).
    const int turn = static_cast<int>(std::clamp(whole, -static_cast<double>(count), static_cast<double>(count)));
    if (turn != 0) {
        auto keep = self();
        scrollComponentByRows(c, turn);
        // The delegate may have reloaded the picker during the turn, so the size is checked again.
        // At either end the leftover part is dropped.
        if (selected_.size() <= static_cast<std::size_t>(c) ||
            selected_[static_cast<std::size_t>(c)] == 0 ||
            selected_[static_cast<std::size_t>(c)] == count - 1)
            wheelRemainder_ = 0;
    }
    // A turn that only added to the saved part counts as taken too.
    return true;
}

bool UIPickerView::scrollByWheel(const CGPoint& point, double dy) {
    const int c = componentAt(point.x);
    if (c < 0) return false;
    // With rows of 32 points, 16 points of travel make half a row.
    return scrollByWheelRows(point, dy / rowHeightForComponent(c));
}

void UIPickerView::touchesBegan(const UITouchList& touches, UIEvent*) {
    if (touches.empty()) return;
    const CGPoint p = touches.front()->locationInView(this);
    // A touch outside the components gives -1, and the later touch methods then ignore it.
    dragComponent_ = componentAt(p.x);
    dragStartY_ = p.y;
    dragOffset_ = 0;
    dragged_ = false;
}

void UIPickerView::touchesMoved(const UITouchList& touches, UIEvent*) {
    if (touches.empty() || dragComponent_ < 0) return;
    const CGPoint p = touches.front()->locationInView(this);
    dragOffset_ = dragStartY_ - p.y;
    // Once the finger has strayed more than 5 points the touch stays a drag, even if it comes back
    // to where it began.
    if (std::fabs(dragOffset_) > 5) dragged_ = true;
    setNeedsLayout();
    markDisplayChanged();
}

void UIPickerView::touchesEnded(const UITouchList& touches, UIEvent*) {
    const int c = dragComponent_;
    // The drag is over before the delegate is called, so a wheel turn made from there is not
    // refused.
    dragComponent_ = -1;
    if (touches.empty() || c < 0) return;
    const CGPoint p = touches.front()->locationInView(this);
    const double h = rowHeightForComponent(c);
    int rows;
    // With rows of 32, a drag from 150 up to 100 is 50 / 32 = 1.56, rounded to 2 rows later. A tap
    // at 150 in a picker whose middle is 108 is 42 / 32 = 1.31, so 1 row later; within 16 points
    // of the middle it gives 0.
    if (dragged_) {
        // Dragging up turns the wheel towards later rows.
        rows = static_cast<int>(std::lround((dragStartY_ - p.y) / h));
    } else {
        // A tap on a row above or below the middle moves to it.
        rows = static_cast<int>(std::lround((p.y - CGRectGetMidY(bounds())) / h));
    }
    // scrollComponentByRows() returns early when the row stays the same, so the layout is asked
    // for here to bring a slightly dragged wheel back to its place.
    dragOffset_ = 0;
    setNeedsLayout();
    markDisplayChanged();
    scrollComponentByRows(c, rows);
}

void UIPickerView::touchesCancelled(const UITouchList&, UIEvent*) {
    // The wheel returns to the row selected before the drag, and the delegate hears nothing.
    dragComponent_ = -1;
    dragOffset_ = 0;
    setNeedsLayout();
    markDisplayChanged();
}

CGSize UIPickerView::sizeThatFits(const CGSize& size) const {
    // The height is fixed whatever is offered; a missing width becomes 320.
    return CGSize{size.width > 0 ? size.width : 320, 216};
}
