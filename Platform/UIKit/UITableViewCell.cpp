/*
 * Builds table rows and section header/footer views out of subviews and lays them out by hand.
 * Labels, image view and accessory marks are created on first use, and setters mostly store a
 * value and request layout, so layoutSubviews() decides the final frames. Selection and highlight
 * share one background view, shown while either state is on and the selection style allows it.
 * Touches drive the highlight; a finger lifted inside a tracked cell is passed to the enclosing
 * table, which handles the selection. Header/footer views ask their table for its style to place
 * the title.
 */
#include "Platform/UIKit/UITableViewCell.h"

#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UIBackgroundView.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITouch.h"

#include <algorithm>
#include <cmath>

namespace {
// The standard accessory marks, drawn in code.
class UITableViewCellMarkView : public UIView {
public:
    // The type fixes the size: 14 x 11 for a checkmark, 8 x 13 for anything else. The view takes
    // no touches, so a tap on the mark reaches the cell under it.
    explicit UITableViewCellMarkView(UITableViewCellAccessoryType type)
        : UIView(type == UITableViewCellAccessoryType::Checkmark ? CGRectMake(0, 0, 14, 11) : CGRectMake(0, 0, 8, 13)),
          type_(type) {
        setOpaque(false);
        setUserInteractionEnabled(false);
    }
    UITableViewCellAccessoryType type() const { return type_; }
    // Strokes one open path of two segments. The end points stay at least 1 point inside the
    // bounds, which leaves room for half of the 2-point line. In the 8 x 13 mark the path runs
    // (1.5, 1.5), (6.5, 6.5), (1.5, 11.5).
    void drawRect(const CGRect&) override {
        CGContext* ctx = UIGraphicsGetCurrentContext();
        if (!ctx) return;
        const CGRect b = bounds();
        ctx->saveGState();
        ctx->setLineWidth(2);
        ctx->setLineCap(CGLineCap::Round);
        ctx->beginPath();
        if (type_ == UITableViewCellAccessoryType::Checkmark) {
            // Only the checkmark follows the tint color; the other mark has a fixed gray.
            ctx->setStrokeColor(tintColor());
            ctx->moveToPoint(1, b.size.height * 0.55);
            ctx->addLineToPoint(b.size.width * 0.38, b.size.height - 1);
            ctx->addLineToPoint(b.size.width - 1, 1);
        } else {
            ctx->setStrokeColor(UIColor::colorWithRGB(0xC7C7CC));
            ctx->moveToPoint(1.5, 1.5);
            ctx->addLineToPoint(b.size.width - 1.5, b.size.height / 2);
            ctx->addLineToPoint(1.5, b.size.height - 1.5);
        }
        ctx->strokePath();
        ctx->restoreGState();
    }
    std::string className() const override { return "UITableViewCellMarkView"; }

private:
    UITableViewCellAccessoryType type_;
};

std::shared_ptr<UILabel> makeLabel(double size, const UIColorPtr& color) {
    auto l = std::make_shared<UILabel>();
    l->setFont(UIFont::systemFontOfSize(size));
    l->setTextColor(color);
    // A clear background lets the cell's selection background show behind the text.
    l->setBackgroundColor(UIColor::clearColor());
    return l;
}
} // namespace

UITableViewCell::UITableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)), style_(style), reuseIdentifier_(reuseIdentifier) {
    setBackgroundColor(UIColor::whiteColor());
    setClipsToBounds(true);
    contentView_ = std::make_shared<UIView>(bounds());
    contentView_->setBackgroundColor(UIColor::clearColor());
    addSubview(contentView_);
    // The separator is added after the content view, so it lies above it, and it stays hidden
    // until setSeparatorShown() turns it on.
    separator_ = std::make_shared<UIView>(CGRectZero);
    separator_->setBackgroundColor(UIColor::colorWithRGB(0xC8C7CC));
    separator_->setUserInteractionEnabled(false);
    separator_->setHidden(true);
    addSubview(separator_);
}

UITableViewCell::~UITableViewCell() = default;

// Created on first call, so layoutSubviews() must test for null and a cell that never asks for a
// label has none. The new label has no frame until the layout requested here runs.
std::shared_ptr<UILabel> UITableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = makeLabel(style_ == UITableViewCellStyle::Value2 ? 12 : 17,
                               style_ == UITableViewCellStyle::Value2 ? UIColor::systemBlueColor() : UIColor::blackColor());
        if (style_ == UITableViewCellStyle::Value2) textLabel_->setTextAlignment(NSTextAlignment::Right);
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<UILabel> UITableViewCell::detailTextLabel() {
    // The Default style has no detail label, so callers must be ready for nullptr. This also means
    // the switch below never sees Default.
    if (style_ == UITableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        switch (style_) {
        case UITableViewCellStyle::Value1:
            detailTextLabel_ = makeLabel(17, UIColor::colorWithRGB(0x8E8E93));
            detailTextLabel_->setTextAlignment(NSTextAlignment::Right);
            break;
        case UITableViewCellStyle::Value2: detailTextLabel_ = makeLabel(15, UIColor::blackColor()); break;
        default: detailTextLabel_ = makeLabel(12, UIColor::blackColor()); break;
        }
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<UIImageView> UITableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<UIImageView>();
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void UITableViewCell::setBackgroundView(const std::shared_ptr<UIView>& v) {
    if (UIReplaceBackgroundView(*this, backgroundView_, v)) setNeedsLayout();
}

void UITableViewCell::setSelectedBackgroundView(const std::shared_ptr<UIView>& v) {
    if (v == selectedBackgroundView_) return;
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = v;
    // If the cell is selected or highlighted now, the new view goes in at once. Passing null in
    // that state makes the update create the standard gray view instead.
    updateSelectionBackground(false);
}

bool UITableViewCell::showsSelectionBackground() const {
    return (selected_ || highlighted_) && selectionStyle_ != UITableViewCellSelectionStyle::None;
}

// Brings the background view in line with showsSelectionBackground(); callers change the state
// first, then call this. The gray view is made only when first needed and is kept after hiding, so
// the next selection reuses it.
void UITableViewCell::updateSelectionBackground(bool animated) {
    const bool show = showsSelectionBackground();
    if (show && !selectedBackgroundView_) {
        selectedBackgroundView_ = std::make_shared<UIView>(bounds());
        selectedBackgroundView_->setBackgroundColor(UIColor::colorWithRGB(0xD9D9D9));
    }
    auto v = selectedBackgroundView_;
    if (!v) return;
    if (show) {
        // A fade-out from an earlier deselection may still be running; it is stopped and alpha
        // restored, or the view would go on fading while the cell is selected.
        v->removeAllViewAnimations();
        v->setFrame(bounds());
        v->setAlpha(1);
        if (v->superview() != this) {
            // Above the background view, below the content.
            insertSubviewBelowSubview(v, contentView_.get());
        }
        return;
    }
    // Not in this cell, so there is nothing to hide.
    if (v->superview() != this) return;
    if (animated) {
        // The completion holds weak references because the cell or the view may be gone by the
        // time the fade ends.
        std::weak_ptr<UIView> weak = v;
        UIWeakView<UITableViewCell> weakCell(this);
        UIView::animateWithDuration(0.25, [v] { v->setAlpha(0); }, [weak, weakCell](bool finished) {
            auto s = weak.lock();
            UITableViewCell* me = weakCell.get();
            if (!s || !finished || !me) return;
            // The state is tested again: the cell may have been selected or highlighted anew
            // during the 0.25 s, and then the view has to stay. Alpha goes back to 1 so that the
            // view is visible when next inserted.
            if (!me->showsSelectionBackground() && s->superview() == me) s->removeFromSuperview();
            s->setAlpha(1);
        });
    } else {
        v->removeAllViewAnimations();
        v->removeFromSuperview();
        v->setAlpha(1);
    }
}

void UITableViewCell::setSelected(bool selected, bool animated) {
    if (selected_ == selected) return;
    selected_ = selected;
    // The labels follow the combined state, not just this flag: a cell deselected while still
    // highlighted keeps its highlighted text, and style None never highlights it.
    if (textLabel_) textLabel_->setHighlighted(showsSelectionBackground());
    if (detailTextLabel_) detailTextLabel_->setHighlighted(showsSelectionBackground());
    updateSelectionBackground(animated);
}

void UITableViewCell::setHighlighted(bool highlighted, bool animated) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    if (textLabel_) textLabel_->setHighlighted(showsSelectionBackground());
    if (detailTextLabel_) detailTextLabel_->setHighlighted(showsSelectionBackground());
    updateSelectionBackground(animated);
}

void UITableViewCell::setSelectionStyle(UITableViewCellSelectionStyle s) {
    selectionStyle_ = s;
    updateSelectionBackground(false);
}

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType t) {
    if (accessoryType_ == t) return;
    accessoryType_ = t;
    setNeedsLayout();
}

void UITableViewCell::setAccessoryView(const std::shared_ptr<UIView>& v) {
    if (v == accessoryView_) return;
    // The superview test leaves the old view alone if it has since been moved into another parent.
    if (accessoryView_ && accessoryView_->superview() == this) accessoryView_->removeFromSuperview();
    accessoryView_ = v;
    if (v) addSubview(v);
    setNeedsLayout();
}

// Returns the mark for the current type, building or dropping it as needed. It changes the
// subviews, and layoutSubviews() calls it only when no custom accessory view is set.
std::shared_ptr<UIView> UITableViewCell::standardAccessory() {
    if (accessoryType_ == UITableViewCellAccessoryType::None) {
        if (standardAccessory_) standardAccessory_->removeFromSuperview();
        standardAccessory_.reset();
        return nullptr;
    }
    // The detail kinds show the disclosure mark (there is no detail button).
    if (!standardAccessory_ || standardAccessoryType_ != accessoryType_) {
        if (standardAccessory_) standardAccessory_->removeFromSuperview();
        standardAccessory_ = std::make_shared<UITableViewCellMarkView>(
            accessoryType_ == UITableViewCellAccessoryType::Checkmark ? UITableViewCellAccessoryType::Checkmark
                                                                      : UITableViewCellAccessoryType::DisclosureIndicator);
        // Stores the requested type, not the mark drawn, so the test above compares like with like
        // and the detail kinds don't rebuild their mark on every layout.
        standardAccessoryType_ = accessoryType_;
        addSubview(standardAccessory_);
    }
    return standardAccessory_;
}

// Only reports, never builds: after a type is set, the standard mark can still be null until
// layout has run.
std::shared_ptr<UIView> UITableViewCell::currentAccessoryView() const {
    if (accessoryView_) return accessoryView_;
    if (accessoryType_ != UITableViewCellAccessoryType::None) return standardAccessory_;
    return nullptr;
}

void UITableViewCell::setSeparatorInset(const UIEdgeInsets& i) {
    separatorInset_ = i;
    setNeedsLayout();
}

// The insets are kept so that layoutSubviews() can place the line again after a resize. A null
// color keeps the present one. With left 15 and right 0, a 320 x 44 cell gets a line at x 15, y
// 43.5, 305 wide.
void UITableViewCell::setSeparatorShown(bool shown, const UIColorPtr& color, double left, double right) {
    separatorShown_ = shown;
    separatorLeft_ = left;
    separatorRight_ = right;
    separator_->setHidden(!shown);
    if (color) separator_->setBackgroundColor(color);
    const CGSize s = bounds().size;
    separator_->setFrame(CGRectMake(left, s.height - 0.5, std::max(0.0, s.width - left - right), 0.5));
}

void UITableViewCell::prepareForReuse() {
    // Both flags must be cleared, since either one alone keeps the selection background in place.
    // No animation, so the background is gone before the cell shows another row.
    setHighlighted(false, false);
    setSelected(false, false);
}

UITableView* UITableViewCell::tableView() const {
    // Climbs the whole superview chain, so views between cell and table don't matter. Gives
    // nullptr for a cell outside a table.
    for (UIView* v = superview(); v; v = v->superview())
        if (auto* t = dynamic_cast<UITableView*>(v)) return t;
    return nullptr;
}

void UITableViewCell::layoutSubviews() {
    const CGSize size = bounds().size;
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (selectedBackgroundView_ && selectedBackgroundView_->superview() == this) selectedBackgroundView_->setFrame(bounds());

    // The accessory: the screen's view, else the standard mark.
    std::shared_ptr<UIView> acc = accessoryView_;
    // A custom view wins over the standard mark, which is dropped here and rebuilt by
    // standardAccessory() if the custom view is later removed.
    if (acc) {
        if (standardAccessory_) standardAccessory_->removeFromSuperview();
        standardAccessory_.reset();
        if (acc->superview() != this) addSubview(acc);
    } else {
        acc = standardAccessory();
    }
    double contentWidth = size.width;
    if (acc) {
        const CGSize a = acc->bounds().size;
        // The accessory ends 15 points from the right edge and the content stops 5 points before
        // it. For the 8-point mark in a 320-wide cell: ax is 297 and the content is 292 wide.
        const double ax = size.width - 15 - a.width;
        acc->setFrame(CGRectMake(ax, std::round((size.height - a.height) / 2), a.width, a.height));
        contentWidth = std::max(0.0, ax - 5);
    }
    contentView_->setFrame(CGRectMake(0, 0, contentWidth, size.height));

    double textX = 15;
    if (imageView_) {
        auto img = imageView_->image();
        if (img) {
            const CGSize is = img->size();
            imageView_->setFrame(CGRectMake(15, std::round((size.height - is.height) / 2), is.width, is.height));
            // Text starts 15 points after the image: a 29-wide image gives textX 59. An image view
            // without an image takes no room.
            textX = 15 + is.width + 15;
        } else {
            imageView_->setFrame(CGRectZero);
        }
    }
    const double right = contentWidth - 15;
    const double avail = std::max(0.0, right - textX);
    auto fitWidth = [](const std::shared_ptr<UILabel>& l, double maxW) {
        // Rounded up so that a fractional text width isn't cut short, then capped at the room
        // available.
        return std::min(maxW, std::ceil(l->sizeThatFits(CGSize{maxW, 0}).width));
    };
    switch (style_) {
    case UITableViewCellStyle::Default:
        if (textLabel_) textLabel_->setFrame(CGRectMake(textX, 0, avail, size.height));
        break;
    case UITableViewCellStyle::Value1: {
        double dw = detailTextLabel_ && !detailTextLabel_->textValue().empty() ? fitWidth(detailTextLabel_, avail) : 0;
        double tw = textLabel_ ? fitWidth(textLabel_, avail) : 0;
        // The 10 is the least gap between the labels. With avail 290, a text of 200 and a detail
        // of 150 don't fit, so the text keeps 200 and the detail shrinks to 80.
        if (tw + dw + 10 > avail) {
            // The main text keeps its room first; the detail takes the rest.
            tw = std::min(tw, avail);
            dw = std::max(0.0, std::min(dw, avail - tw - 10));
        }
        if (textLabel_) {
            const double th = textLabel_->sizeThatFits(CGSize{tw, 0}).height;
            const double h = std::min(size.height, std::max(th, 21.0));
            textLabel_->setFrame(CGRectMake(textX, std::round((size.height - h) / 2), tw, h));
        }
        if (detailTextLabel_) detailTextLabel_->setFrame(CGRectMake(right - dw, std::round((size.height - 21) / 2), dw, 21));
        break;
    }
    case UITableViewCellStyle::Value2:
        // A fixed 67-point column for the main text, then a 6-point gap before the detail at textX
        // + 73.
        if (textLabel_) textLabel_->setFrame(CGRectMake(textX, 0, 67, size.height));
        if (detailTextLabel_)
            detailTextLabel_->setFrame(CGRectMake(textX + 73, 0, std::max(0.0, right - textX - 73), size.height));
        break;
    case UITableViewCellStyle::Subtitle: {
        // A missing label counts as zero height, so a lone one is centered. In a 44-point cell
        // both together take 36: the text starts at 4 and the detail at 25.
        const double th = textLabel_ ? 21 : 0;
        const double dh = detailTextLabel_ ? 15 : 0;
        const double top = std::round((size.height - th - dh) / 2);
        if (textLabel_) textLabel_->setFrame(CGRectMake(textX, top, avail, th));
        if (detailTextLabel_) detailTextLabel_->setFrame(CGRectMake(textX, top + th, avail, dh));
        break;
    }
    }
    separator_->setFrame(CGRectMake(separatorLeft_, size.height - 0.5,
                                    std::max(0.0, size.width - separatorLeft_ - separatorRight_), 0.5));
    // Accessories and other subviews may have been added after the separator and would otherwise
    // cover it.
    bringSubviewToFront(separator_.get());
}

// ---- touches -----------------------------------------------------------------------------
void UITableViewCell::touchesBegan(const UITouchList&, UIEvent*) {
    UITableView* table = tableView();
    // Without a table, or with selection off, tracking never starts, so the later touch methods
    // neither highlight nor report a tap.
    if (!table || !table->allowsSelection()) return;
    tracking_ = true;
    setHighlighted(true, false);
}

void UITableViewCell::touchesMoved(const UITouchList& touches, UIEvent*) {
    if (touches.empty() || !tracking_) return;
    const CGPoint p = touches.front()->locationInView(this);
    if (!CGRectContainsPoint(bounds(), p)) {
        // Leaving the cell ends tracking for good: sliding back in doesn't highlight again or
        // count as a tap.
        tracking_ = false;
        setHighlighted(false, false);
    }
}

void UITableViewCell::touchesEnded(const UITouchList& touches, UIEvent*) {
    UITableView* table = tableView();
    const bool wasTracking = tracking_;
    tracking_ = false;
    // Keeps the cell alive to the end of the method, as handling the tap may make the table let go
    // of it.
    auto keep = self();
    // The touch highlight ends before the table hears of the tap, so what remains visible
    // afterwards depends on selection alone.
    setHighlighted(false, false);
    if (!table || !wasTracking || touches.empty()) return;
    const CGPoint p = touches.front()->locationInView(this);
    if (!CGRectContainsPoint(bounds(), p)) return;
    table->userDidTapCell(*this);
}

void UITableViewCell::touchesCancelled(const UITouchList&, UIEvent*) {
    tracking_ = false;
    setHighlighted(false, false);
}

// ============================================================================
// Header / footer views
// ============================================================================
UITableViewHeaderFooterView::UITableViewHeaderFooterView(const std::string& reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 22)), reuseIdentifier_(reuseIdentifier) {
    contentView_ = std::make_shared<UIView>(bounds());
    contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(contentView_);
}

std::shared_ptr<UILabel> UITableViewHeaderFooterView::textLabel() {
    if (!textLabel_) {
        textLabel_ = makeLabel(14, UIColor::colorWithRGB(0x6D6D72));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

void UITableViewHeaderFooterView::setBackgroundView(const std::shared_ptr<UIView>& v) {
    UIReplaceBackgroundView(*this, backgroundView_, v);
}

void UITableViewHeaderFooterView::layoutSubviews() {
    const CGRect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    contentView_->setFrame(b);
    if (textLabel_) {
        // Grouped titles sit at the bottom of a header, at the top of a footer.
        const double h = std::min(b.size.height, 21.0);
        double y = std::round((b.size.height - h) / 2);
        // In a grouped table the title keeps 7 points from the edge next to the rows' far side:
        // with height 40 and a 21-point label, y is 12 in a header and 7 in a footer. Elsewhere it
        // is centered.
        if (UITableView* t = dynamic_cast<UITableView*>(superview()); t && t->style() == UITableViewStyle::Grouped)
            y = t->isFooterView(this) ? 7 : std::max(0.0, b.size.height - h - 7);
        textLabel_->setFrame(CGRectMake(15, y, std::max(0.0, b.size.width - 30), h));
    }
}
