/*
 * Builds a navigation bar's title, buttons and back button from a stack of items, draws its looks
 * and routes its touches. New items, a change in the top item or new title attributes all lead to
 * reloadItems, which drops the old item views, makes new ones and lays them out at once.
 * layoutSubviews then only places what reloadItems left in the view vectors and their parallel gap
 * vectors, so each pair must stay equal in length. Background and shadow are resolved when read,
 * the bar's own value before the shared appearance, and the background can be drawn by another
 * view into a larger rectangle.
 */
#include "Platform/UIKit/UINavigationBar.h"

#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

#include <algorithm>
#include <cmath>

namespace {
// A function-local static is built on first use, so start-up code can fill the appearance whatever
// the order in which static objects are initialised.
UINavigationBarAppearance& appearanceStore() {
    static UINavigationBarAppearance a;
    return a;
}
UIBarButtonItemAppearance& itemAppearanceStore() {
    static UIBarButtonItemAppearance a;
    return a;
}
constexpr double kMargin = 8;
constexpr double kItemGap = 8;
} // namespace

UIBarButtonItemAppearance& UIBarButtonItemAppearance::shared() { return itemAppearanceStore(); }
void UIBarButtonItemAppearance::resetForTesting() { itemAppearanceStore() = UIBarButtonItemAppearance{}; }

// Writing through this reference notifies no bar: background, bar tint and shadow are looked up
// again at the next draw, title and button styles only at the next reloadItems.
UINavigationBarAppearance& UINavigationBar::appearance() { return appearanceStore(); }
// Assigns into the same object, so references handed out earlier stay valid and see the defaults.
void UINavigationBar::resetAppearanceForTesting() { appearanceStore() = UINavigationBarAppearance{}; }

UINavigationBar::UINavigationBar(const CGRect& frame) : UIView(frame) {
    setOpaque(false);
    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    addSubview(titleLabel_);
}

void UINavigationBar::setTranslucent(bool v) {
    if (translucent_ == v) return;
    translucent_ = v;
    markDisplayChanged();
    // The screen below goes under the bar or starts below it: its
    // navigation controller lays it out again.
    if (UIView* container = superview()) container->setNeedsLayout();
}

UIColorPtr UINavigationBar::barTintColor() const { return barTint_ ? barTint_ : appearance().barTintColor; }
// A null colour hands the choice back to the appearance; the same holds for the two image setters
// below.
void UINavigationBar::setBarTintColor(const UIColorPtr& c) {
    barTint_ = c;
    markDisplayChanged();
}
UIImagePtr UINavigationBar::backgroundImage() const { return background_ ? background_ : appearance().backgroundImage; }
void UINavigationBar::setBackgroundImage(const UIImagePtr& image) {
    background_ = image;
    markDisplayChanged();
}
UIImagePtr UINavigationBar::shadowImage() const { return shadow_ ? shadow_ : appearance().shadowImage; }
void UINavigationBar::setShadowImage(const UIImagePtr& image) {
    shadow_ = image;
    markDisplayChanged();
}
// The bar's own attributes replace the appearance's as a whole, not field by field: if they hold
// only a colour, the appearance's font is not used and reloadItems falls back to bold 17.
NSTextAttributes UINavigationBar::titleTextAttributes() const {
    return titleAttributes_ ? *titleAttributes_ : appearance().titleTextAttributes;
}
void UINavigationBar::setTitleTextAttributes(const NSTextAttributes& a) {
    titleAttributes_ = a;
    reloadItems();
}

UIColorPtr UINavigationBar::effectiveTintColor() const {
    if (appearance().tintColor && !UIView::tintColor()) return appearance().tintColor;
    return tintColor();
}

void UINavigationBar::setItems(const std::vector<std::shared_ptr<UINavigationItem>>& items) {
    items_ = items;
    if (auto top = topItem()) watch(top);
    reloadItems();
}

// An item that has left the top keeps its handler, hence the check that it is still the top one
// before reloading. The bar holds the item and the item holds the handler, so a strong capture of
// either would form a cycle.
void UINavigationBar::watch(const std::shared_ptr<UINavigationItem>& item) {
    UIWeakView<UINavigationBar> weakBar(this);
    std::weak_ptr<UINavigationItem> weakItem = item;
    item->setChangeHandler([weakBar, weakItem] {
        UINavigationBar* me = weakBar.get();
        if (!me) return;
        auto i = weakItem.lock();
        if (i && me->topItem() == i) me->reloadItems();
    });
}

std::shared_ptr<UIView> UINavigationBar::titleView() const { return shownTitleView_; }

void UINavigationBar::styleButton(UIButton& b) const {
    const auto& ap = UIBarButtonItemAppearance::shared();
    b.titleLabel()->setFont(ap.normal.font ? ap.normal.font : UIFont::systemFontOfSize(17));
    b.setTitleColor(ap.normal.foregroundColor ? ap.normal.foregroundColor : effectiveTintColor(), UIControlStateNormal);
    if (ap.highlighted.foregroundColor) b.setTitleColor(ap.highlighted.foregroundColor, UIControlStateHighlighted);
}

std::shared_ptr<UIView> UINavigationBar::viewForItem(const std::shared_ptr<UIBarButtonItem>& item) {
    // A custom view is used as it is: no styling, no resizing and no link to the item's enabled
    // state.
    if (auto v = item->customView()) return v;
    auto b = std::make_shared<UIButton>(CGRectZero);
    styleButton(*b);
    if (item->image()) b->setImage(item->image(), UIControlStateNormal);
    else b->setTitle(item->title(), UIControlStateNormal);
    b->setEnabled(item->isEnabled());
    std::weak_ptr<UIBarButtonItem> weak = item;
    // The button follows the item's enabled state while it shows it (one
    // observer per bar and item: the newest button).
    std::weak_ptr<UIButton> weakButton = b;
    // Each reload makes a new button for the same item, so the observer of the previous one is
    // taken off first; otherwise they would pile up.
    item->removeObserver(this);
    item->addObserver(this, [weak, weakButton](const std::string& key) {
        if (key != "enabled") return;
        auto i = weak.lock();
        auto button = weakButton.lock();
        if (i && button) button->setEnabled(i->isEnabled());
    });
    b->addAction([weak](UIControl&) {
        if (auto i = weak.lock()) i->performAction();
    }, UIControlEventTouchUpInside);
    b->sizeToFit();
    CGRect f = b->frame();
    // Sets a minimum width of 30 and the full bar height, so a narrow title measured at 18 points
    // still becomes a 30 by 44 button. layoutSubviews keeps this size and only chooses the
    // position.
    f.size.width = std::max(f.size.width, 30.0);
    f.size.height = kHeight;
    b->setFrame(f);
    return b;
}

void UINavigationBar::reloadItems() {
    // The old views must leave the view tree before the vectors are cleared, since the vectors are
    // how the bar finds them again.
    for (auto& v : leftViews_) v->removeFromSuperview();
    for (auto& v : rightViews_) v->removeFromSuperview();
    if (shownTitleView_) shownTitleView_->removeFromSuperview();
    leftViews_.clear();
    rightViews_.clear();
    leftWidths_.clear();
    rightWidths_.clear();
    shownTitleView_.reset();
    backButton_.reset();
    auto top = topItem();
    // Title.
    const NSTextAttributes ta = titleTextAttributes();
    titleLabel_->setFont(ta.font ? ta.font : UIFont::boldSystemFontOfSize(17));
    titleLabel_->setTextColor(ta.foregroundColor ? ta.foregroundColor : UIColor::blackColor());
    titleLabel_->setText(top ? top->title() : std::nullopt);
    if (top && top->titleView()) {
        shownTitleView_ = top->titleView();
        addSubview(shownTitleView_);
        titleLabel_->setHidden(true);
    } else {
        titleLabel_->setHidden(false);
    }
    // Turns items into views plus the extra gap before each. Fixed spaces add up until the next
    // real item: spaces of 10 and 5 before a button store a gap of 15 for it. Flexible spaces are
    // skipped without resetting that sum, and a fixed space after the last item has no effect.
    auto collect = [this](const UINavigationItem::Items& items, std::vector<std::shared_ptr<UIView>>& views,
                          std::vector<double>& gaps) {
        double pending = 0;
        for (const auto& item : items) {
            if (!item) continue;
            if (item->systemItem() == UIBarButtonSystemItem::FixedSpace) {
                pending += item->width();
                continue;
            }
            if (item->systemItem() == UIBarButtonSystemItem::FlexibleSpace) continue;
            auto v = viewForItem(item);
            if (!v) continue;
            views.push_back(v);
            gaps.push_back(pending);
            pending = 0;
            addSubview(v);
        }
    };
    if (top) {
        collect(top->leftBarButtonItems(), leftViews_, leftWidths_);
        // Tests the views made, not the item list: left items consisting only of spaces create no
        // view, so the back button still appears.
        if (leftViews_.empty() && !top->hidesBackButton()) {
            if (auto back = backItem()) {
                // This fallback shows when the item below offers no title. A title on its back bar
                // button item wins even if empty, leaving just the arrow; the item's own title
                // counts only when not empty.
                std::string title = "返回";
                if (auto bb = back->backBarButtonItem(); bb && bb->title()) title = *bb->title();
                else if (back->title() && !back->title()->empty()) title = *back->title();
                backButton_ = std::make_shared<UIButton>(CGRectZero);
                styleButton(*backButton_);
                backButton_->setTitle("‹ " + title, UIControlStateNormal);
                UIWeakView<UINavigationBar> weakBar(this);
                backButton_->addAction([weakBar](UIControl&) {
                    // The action is read at the tap, so one set or cleared after this button was
                    // built still takes effect.
                    if (UINavigationBar* me = weakBar.get(); me && me->backAction_) me->backAction_();
                }, UIControlEventTouchUpInside);
                backButton_->sizeToFit();
                CGRect f = backButton_->frame();
                f.size.height = kHeight;
                // Caps a long title of the screen below at 120 points, so that it leaves room for
                // the title in the middle.
                f.size.width = std::min(f.size.width, 120.0);
                backButton_->setFrame(f);
                leftViews_.push_back(backButton_);
                leftWidths_.push_back(0);
                addSubview(backButton_);
            }
        }
        collect(top->rightBarButtonItems(), rightViews_, rightWidths_);
    }
    // Lays out right away, so callers can read the frames of the new views as soon as this
    // returns.
    setNeedsLayout();
    layoutIfNeeded();
    markDisplayChanged();
}

void UINavigationBar::layoutSubviews() {
    const CGSize s = bounds().size;
    // Walks inwards from the left margin. With no extra gaps, a first view 60 wide sits at 8 and
    // the next starts at 8 + 60 + 8 = 76. Heights are centred: a custom view 30 high in a 44-point
    // bar gets y = 7.
    double left = kMargin;
    for (std::size_t i = 0; i < leftViews_.size(); ++i) {
        left += leftWidths_[i];
        auto& v = leftViews_[i];
        const CGSize vs = v->bounds().size;
        v->setFrame(CGRectMake(left, std::round((s.height - vs.height) / 2), vs.width, vs.height));
        left += vs.width + kItemGap;
    }
    // Right items run from the edge inwards, so the first in the list is the rightmost: in a
    // 320-point bar a 40-point view takes 272 to 312, and the next ends at 264.
    double right = s.width - kMargin;
    for (std::size_t i = 0; i < rightViews_.size(); ++i) {
        right -= rightWidths_[i];
        auto& v = rightViews_[i];
        const CGSize vs = v->bounds().size;
        right -= vs.width;
        v->setFrame(CGRectMake(right, std::round((s.height - vs.height) / 2), vs.width, vs.height));
        right -= kItemGap;
    }
    // The title is centred on the bar, kept clear of the items.
    const double room = std::max(0.0, std::min(s.width / 2 - left, right - s.width / 2));
    // The narrower side limits both halves, which keeps the title centred. In a 320-point bar with
    // one 60-point left view, left is 76 and right is 312, so room is min(84, 152) = 84 and the
    // title gets at most 168 points, starting at 76. Items reaching past the centre make room 0,
    // and so the width 0.
    if (shownTitleView_) {
        const CGSize ts = shownTitleView_->bounds().size;
        const double w = std::min(ts.width, room * 2);
        shownTitleView_->setFrame(CGRectMake(std::round((s.width - w) / 2), std::round((s.height - ts.height) / 2), w,
                                             ts.height));
    } else {
        const double fit = std::ceil(titleLabel_->sizeThatFits(CGSize{s.width, s.height}).width);
        const double w = std::min(fit, room * 2);
        titleLabel_->setFrame(CGRectMake(std::round((s.width - w) / 2), 0, w, s.height));
    }
}

UIView* UINavigationBar::hitTest(const CGPoint& p, UIEvent* event) {
    UIView* hit = UIView::hitTest(p, event);
    // Only a touch that landed on the bar itself is redirected; a hit on a subview, or no hit at
    // all, is returned unchanged.
    if (hit != this) return hit;
    constexpr double kFingerWidth = 44;
    UIView* nearest = nullptr;
    double nearestDistance = 0;
    for (const auto* views : {&leftViews_, &rightViews_}) {
        for (const auto& v : *views) {
            if (v->isHidden() || !v->isUserInteractionEnabled()) continue;
            const CGRect f = v->frame();
            const double distance = std::abs(p.x - (f.origin.x + f.size.width / 2));
            // Only the horizontal distance counts. A 12-point view at x = 8 has its centre at 14
            // and a reach of 22, so touches up to x = 36 count for it. Where reaches overlap the
            // nearer centre wins, and on a tie the view met first, left views before right ones.
            if (distance > std::max(f.size.width, kFingerWidth) / 2) continue;
            if (!nearest || distance < nearestDistance) {
                nearest = v.get();
                nearestDistance = distance;
            }
        }
    }
    if (!nearest) return hit;
    // Asks the view again at its own centre, so its hit-test rules decide which inner view gets
    // the touch; if it declines, the bar keeps it.
    const CGSize size = nearest->bounds().size;
    if (UIView* item = nearest->hitTest(CGPoint{size.width / 2, size.height / 2}, event)) return item;
    return hit;
}

// Extends the bar's frame upwards: a bar at y = 20 and 44 high gives y = 0 and height 64.
CGRect UINavigationBar::backgroundRect() const {
    const CGRect f = frame();
    return CGRectMake(f.origin.x, f.origin.y - kStatusBarHeight, f.size.width, f.size.height + kStatusBarHeight);
}

void UINavigationBar::drawBackgroundInRect(const CGRect& rect) const {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx) return;
    if (auto img = backgroundImage()) {
        img->drawInRect(rect);
    } else {
        UIColorPtr c = barTintColor();
        // Translucency changes only this default colour; a given bar tint is filled with whatever
        // alpha it has.
        if (!c) c = UIColor::colorWithRGB(0xF7F7F7, translucent_ ? 0.96 : 1.0);
        ctx->setFillColor(c);
        ctx->fillRect(rect);
    }
}

void UINavigationBar::drawRect(const CGRect&) {
    // The background itself is drawn by the controller's background view
    // (it also covers the status bar); the bar draws its bottom hairline.
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx) return;
    const CGRect b = bounds();
    if (auto img = shadowImage()) {
        // The image keeps its own height, takes the bar's full width and ends at the bottom edge:
        // one 1 point high in a 44-point bar is drawn at y = 43.
        img->drawInRect(CGRectMake(0, b.size.height - img->size().height, b.size.width, img->size().height));
    } else {
        ctx->setFillColor(UIColor::colorWithRGB(0xB2B2B2));
        ctx->fillRect(CGRectMake(0, b.size.height - 0.5, b.size.width, 0.5));
    }
}
