/*
 * Builds a bar with one button per tab item and keeps the bar and the visible child view in step
 * with the selected index. A tap travels from the button's action through the bar's tap handler to
 * userDidSelectTab, which asks the delegate and then calls setSelectedIndex, the method code may
 * also call directly. The bar's items are synced first, then showSelected swaps the child views
 * and has the bar and the new view laid out. selectedIndex_ says which tab should show, while
 * shown_ remembers which child was last put in the container, so the swap knows what to take out.
 */
#include "Platform/UIKit/UITabBarController.h"

#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"

#include <algorithm>
#include <cmath>

// ============================================================================
// Tab buttons
// ============================================================================
UITabBarButton::UITabBarButton(const std::shared_ptr<UITabBarItem>& item) : UIControl(CGRectZero), item_(item) {
    imageView_ = std::make_shared<UIImageView>();
    imageView_->setContentMode(UIViewContentMode::Center);
    addSubview(imageView_);
    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setFont(UIFont::systemFontOfSize(10));
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    addSubview(titleLabel_);
    badgeLabel_ = std::make_shared<UILabel>();
    badgeLabel_->setFont(UIFont::systemFontOfSize(12));
    badgeLabel_->setTextAlignment(NSTextAlignment::Center);
    badgeLabel_->setTextColor(UIColor::whiteColor());
    badgeLabel_->setBackgroundColor(UIColor::colorWithRGB(0xFF3B30));
    badgeLabel_->layer()->setCornerRadius(9);
    badgeLabel_->setClipsToBounds(true);
    badgeLabel_->setHidden(true);
    addSubview(badgeLabel_);
    // The item can outlive the button, so the callback holds a weak reference and does nothing
    // once the button is gone. The button's own address is the observer key that the destructor
    // uses to unregister.
    UIWeakView<UITabBarButton> weakButton(this);
    if (item_) item_->addObserver(this, [weakButton](const std::string&) {
        if (UITabBarButton* me = weakButton.get()) me->refresh();
    });
    refresh();
}

UITabBarButton::~UITabBarButton() {
    if (item_) item_->removeObserver(this);
}

void UITabBarButton::setSelected(bool selected) {
    UIControl::setSelected(selected);
    refresh();
}

void UITabBarButton::refresh() {
    if (!item_) return;
    // A selected tab without a selected image falls back to its normal image.
    UIImagePtr img = isSelected() && item_->selectedImage() ? item_->selectedImage() : item_->image();
    imageView_->setImage(img);
    titleLabel_->setText(item_->title());
    titleLabel_->setTextColor(isSelected() ? tintColor() : UIColor::colorWithRGB(0x929292));
    const auto& badge = item_->badgeValue();
    // A missing or empty badge hides the label. A single space does not: it stays visible and
    // layoutSubviews shapes it as the dot.
    badgeLabel_->setHidden(!badge || badge->empty());
    badgeLabel_->setText(badge);
    setNeedsLayout();
}

void UITabBarButton::layoutSubviews() {
    const CGSize s = bounds().size;
    imageView_->setFrame(CGRectMake(0, 4, s.width, 30));
    titleLabel_->setFrame(CGRectMake(0, s.height - 15, s.width, 13));
    const auto& badge = item_ ? item_->badgeValue() : std::nullopt;
    // A blank badge is a dot; text widens it.
    const double w = badge && badge != std::string(" ")
                         ? std::max(18.0, std::ceil(badgeLabel_->sizeThatFits(CGSize{100, 18}).width) + 10)
                         : 10.0;
    // Text badges are at least 18 wide, so the exact test against 10 picks out the dot. Text
    // measuring 14.2 gives 15 + 10 = 25 by 18 with radius 9, text measuring 6 is held at 18, and
    // the dot is 10 by 10 with radius 5.
    const double h = w == 10.0 ? 10.0 : 18.0;
    badgeLabel_->layer()->setCornerRadius(h / 2);
    badgeLabel_->setFrame(CGRectMake(s.width / 2 + 6, 2, w, h));
}

// ============================================================================
// The bar
// ============================================================================
UITabBar::UITabBar(const CGRect& frame) : UIView(frame) {}

void UITabBar::setItems(const std::vector<std::shared_ptr<UITabBarItem>>& items) {
    // The view tree owns the buttons and this list holds them weakly, so one may be gone or sit in
    // another view by now; those still in this bar are removed.
    for (auto& w : buttons_)
        if (auto b = w.lock(); b && b->superview() == this) b->removeFromSuperview();
    buttons_.clear();
    items_ = items;
    UIWeakView<UITabBar> weakBar(this);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto b = std::make_shared<UITabBarButton>(items_[i]);
        // The index is fixed when the button is made, which is why a changed item list needs new
        // buttons.
        b->addAction([weakBar, i](UIControl&) {
            if (UITabBar* me = weakBar.get(); me && me->onTap_) me->onTap_(i);
        }, UIControlEventTouchUpInside);
        b->setSelected(items_[i] == selected_.lock());
        // Inserting at i keeps the buttons in item order and beneath other subviews of the bar.
        insertSubviewAtIndex(b, i);
        buttons_.push_back(b);
    }
    if (auto sel = selected_.lock(); sel && std::find(items_.begin(), items_.end(), sel) == items_.end()) selected_.reset();
    setNeedsLayout();
}

void UITabBar::setSelectedItem(const std::shared_ptr<UITabBarItem>& item) {
    selected_ = item;
    for (auto& w : buttons_)
        if (auto b = w.lock()) b->setSelected(b->item() == item);
}

std::vector<UITabBarButton*> UITabBar::buttons() const {
    std::vector<UITabBarButton*> out;
    for (auto& w : buttons_)
        if (auto b = w.lock(); b && b->superview() == this) out.push_back(b.get());
    return out;
}

void UITabBar::setTranslucent(bool v) {
    translucent_ = v;
    markDisplayChanged();
}
void UITabBar::setBackgroundImage(const UIImagePtr& image) {
    background_ = image;
    markDisplayChanged();
}
void UITabBar::setShadowImage(const UIImagePtr& image) {
    shadow_ = image;
    markDisplayChanged();
}
void UITabBar::setBarTintColor(const UIColorPtr& c) {
    barTint_ = c;
    markDisplayChanged();
}

void UITabBar::layoutSubviews() {
    const CGSize s = bounds().size;
    auto bs = buttons();
    if (bs.empty()) return;
    // The width is shared among the buttons still present: a 320-point bar gives four of them 80
    // each, or two of them 160.
    const double w = s.width / static_cast<double>(bs.size());
    for (std::size_t i = 0; i < bs.size(); ++i) bs[i]->setFrame(CGRectMake(w * static_cast<double>(i), 0, w, s.height));
}

void UITabBar::drawRect(const CGRect&) {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx) return;
    const CGRect b = bounds();
    // An image replaces the fill, so neither tint nor translucency shows then. Translucency
    // changes the alpha of the default colour; a bar tint is used as given.
    if (background_) {
        background_->drawInRect(b);
    } else {
        ctx->setFillColor(barTint_ ? barTint_ : UIColor::colorWithRGB(0xF7F7F7, translucent_ ? 0.96 : 1.0));
        ctx->fillRect(b);
    }
    if (shadow_) {
        shadow_->drawInRect(CGRectMake(0, 0, b.size.width, shadow_->size().height));
    } else {
        ctx->setFillColor(UIColor::colorWithRGB(0xB2B2B2));
        ctx->fillRect(CGRectMake(0, 0, b.size.width, 0.5));
    }
}

// ============================================================================
// The controller
// ============================================================================
namespace {
// Forwards each layout of the root view to the controller, so that a change of size also moves the
// bar and the tab's view. It does nothing while no tab bar controller is attached.
class UITabBarContainerView : public UIView {
public:
    using UIView::UIView;
    void layoutSubviews() override {
        if (auto* t = viewController() ? viewController()->asTabBarController() : nullptr) t->layoutContainer();
    }
    std::string className() const override { return "UITabBarContainerView"; }
};
} // namespace

UITabBarController::UITabBarController() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    tabBar_ = std::make_shared<UITabBar>(
        CGRectMake(0, screen.size.height - UITabBar::kHeight, screen.size.width, UITabBar::kHeight));
    UITabBarController* me = this;
    // The bar stores this handler, so a strong pointer to the bar inside it would form a cycle and
    // the bar would never be freed.
    std::weak_ptr<UITabBar> weakBar = tabBar_;
    tabBar_->setTapHandler([me, weakBar](std::size_t i) {
        if (weakBar.lock()) me->userDidSelectTab(i);
    });
}

// Other code may keep the bar through tabBar(), and the handler carries a plain pointer to this
// controller, so it is cleared before that pointer goes stale.
UITabBarController::~UITabBarController() { tabBar_->setTapHandler({}); }

void UITabBarController::setDelegate(std::weak_ptr<UITabBarControllerDelegate> d) {
    delegate_.set(std::move(d));
}
void UITabBarController::setDelegate(UITabBarControllerDelegate* unowned) {
    delegate_.set(unowned);
}
UITabBarControllerDelegate* UITabBarController::delegate() const {
    return delegate_.get();
}

void UITabBarController::loadView() {
    auto v = std::make_shared<UITabBarContainerView>(UIScreen::mainScreen().bounds());
    // The view must be set before showSelected, which returns at once while none is loaded, and
    // the bar must be in it, because the tab's view is inserted below the bar.
    setView(v);
    v->addSubview(tabBar_);
    syncTabBarItems();
    showSelected(nullptr);
}

void UITabBarController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    syncTabBarItems();
    showSelected(nullptr);
}

void UITabBarController::syncTabBarItems() {
    std::vector<std::shared_ptr<UITabBarItem>> items;
    for (const auto& c : childViewControllers()) items.push_back(c->tabBarItem());
    // Comparing first avoids remaking the buttons on each appearance, which would bring back those
    // an app had removed.
    if (items != tabBar_->items()) tabBar_->setItems(items);
    auto sel = selectedViewController();
    tabBar_->setSelectedItem(sel ? sel->tabBarItem() : nullptr);
}

UIViewController::Ptr UITabBarController::selectedViewController() const {
    const auto& c = childViewControllers();
    return selectedIndex_ < c.size() ? c[selectedIndex_] : nullptr;
}

void UITabBarController::setSelectedViewController(const Ptr& vc) {
    const auto& c = childViewControllers();
    auto it = std::find(c.begin(), c.end(), vc);
    if (it != c.end()) setSelectedIndex(static_cast<std::size_t>(it - c.begin()));
}

void UITabBarController::setSelectedIndex(std::size_t index) {
    const auto& c = childViewControllers();
    if (index >= c.size()) return;
    // Taken from shown_, not from the index, and held until the swap is over. If it is also the
    // new selection and in place, showSelected just refreshes the bar.
    Ptr previous = shown_.lock();
    selectedIndex_ = index;
    syncTabBarItems();
    showSelected(previous);
}

void UITabBarController::setViewControllers(const std::vector<Ptr>& controllers, bool) {
    // Removing the children may drop the last other reference to the shown one; holding it lets
    // showSelected take its view out afterwards.
    Ptr previous = shown_.lock();
    for (const auto& c : childViewControllers()) {
        c->willMoveToParentViewController(nullptr);
        c->removeFromParentViewController();
    }
    for (const auto& c : controllers) {
        if (!c) continue;
        addChildViewController(c);
        c->didMoveToParentViewController(this);
    }
    if (selectedIndex_ >= controllers.size()) selectedIndex_ = 0;
    syncTabBarItems();
    showSelected(previous);
}

void UITabBarController::userDidSelectTab(std::size_t index) {
    // A copy, so that c[index] still names the same controller if a delegate call changes the
    // tabs.
    const auto c = childViewControllers();
    if (index >= c.size()) return;
    auto keep = shared_from_this();
    // There is no test for the current tab, so tapping the selected tab again also reaches both
    // delegate calls.
    if (auto* d = delegate(); d && !d->shouldSelectViewController(*this, *c[index])) return;
    setSelectedIndex(index);
    if (auto* d = delegate()) d->didSelectViewController(*this, *c[index]);
}

void UITabBarController::showSelected(const Ptr& previous) {
    if (!isViewLoaded()) return;
    auto container = view();
    Ptr sel = selectedViewController();
    // The right view is already in place: no appearance callbacks are sent, but the navigation
    // stack may have changed, so the bar is checked again.
    if (sel == previous && sel && sel->isViewLoaded() && sel->view()->superview() == container.get()) {
        updateTabBarVisibility();
        return;
    }
    // Appearance callbacks bracket the swap and are sent just when the container is in a window.
    // The begin calls come before the views change and the end calls after layout, so the new
    // child has its final frame by then.
    const bool visible = container->window() != nullptr;
    if (visible) {
        if (previous && previous != sel) previous->beginAppearanceTransition(false, false);
        if (sel) sel->beginAppearanceTransition(true, false);
    }
    if (previous && previous != sel && previous->isViewLoaded()) previous->view()->removeFromSuperview();
    if (sel) {
        auto v = sel->view();
        v->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        if (v->superview() != container.get()) container->insertSubviewBelowSubview(v, tabBar_.get());
    }
    shown_ = sel;
    updateTabBarVisibility();
    if (visible) {
        if (previous && previous != sel) previous->endAppearanceTransition();
        if (sel) sel->endAppearanceTransition();
    }
}

void UITabBarController::updateTabBarVisibility() {
    // One such screen anywhere in the stack hides the bar, not just the top one, so it stays
    // hidden when more screens are pushed over it and returns once that screen is popped.
    bool hide = false;
    if (auto sel = selectedViewController())
        if (auto* nav = sel->asNavigationController())
            for (const auto& c : nav->viewControllers())
                if (c->hidesBottomBarWhenPushed) hide = true;
    tabBarHidden_ = hide;
    tabBar_->setHidden(hide);
    layoutContainer();
}

void UITabBarController::layoutContainer() {
    if (!isViewLoaded()) return;
    const CGRect b = view()->bounds();
    const double h = tabBar_->frame().size.height;
    tabBar_->setFrame(CGRectMake(0, b.size.height - h, b.size.width, h));
    if (auto sel = selectedViewController(); sel && sel->isViewLoaded() && sel->view()->superview() == view().get()) {
        // In a 480-point container with a 49-point bar, the bar sits at 431. An opaque, visible
        // bar leaves the tab's view 431 points; a hidden or translucent one gives it all 480,
        // running under the bar in the translucent case.
        const double bottom = tabBarHidden_ || tabBar_->isTranslucent() ? b.size.height : b.size.height - h;
        auto v = sel->view();
        const CGRect f = CGRectMake(0, 0, b.size.width, bottom);
        // A frame is not meaningful under a transform, so a transformed view gets the new size
        // through its bounds.
        if (CGAffineTransformIsIdentity(v->transform())) v->setFrame(f);
        else v->setBounds(CGRect{v->bounds().origin, f.size});
    }
}

UIViewController* UITabBarController::childViewControllerForStatusBarStyle() const {
    return selectedViewController().get();
}
