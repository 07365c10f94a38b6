/*
 * Keeps a row of tab buttons whose tags are their positions, and moves the selection in two ways:
 * btnClick asks the delegate first, setSelectedIndex does not. Subviews are owned by the view
 * tree, and barButtons_ shares ownership of the tabs. Layout derives the slot width from the
 * subview count, so any extra subview narrows every slot.
 */
#include "Classes/kits/KQTabBar.h"

KQTabBar::KQTabBar(const CGRect& frame) : UIView(frame) {
    barButtons_.reserve(5);
    auto line = std::make_shared<UIImageView>();
    line->setBackgroundColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
    addSubview(line);
    separatorLine_ = line;
}

void KQTabBar::setCenterBtn(const std::shared_ptr<UIButton>& button) {
    if (auto old = centerBtn_.lock()) old->removeFromSuperview();
    centerBtn_ = button;
    // Passing null just removes the present centre button.
    if (!button) return;
    if (auto line = separatorLine_.lock()) insertSubviewAboveSubview(button, line.get());
    else addSubview(button);
    setNeedsLayout();
}

int KQTabBar::selectedIndex() const {
    auto s = selectedItem_.lock();
    return s ? static_cast<int>(s->tag()) : 0;
}

void KQTabBar::setSelectedIndex(int index) {
    for (auto& b : barButtons_) {
        if (b->tag() != index) continue;
        // The old button is cleared before the new one is set, so choosing the current tab again
        // leaves it selected.
        if (auto old = selectedItem_.lock()) old->setSelected(false);
        b->setSelected(true);
        selectedItem_ = b;
        return;
    }
}

void KQTabBar::addTabBarButtonWithItem(const std::shared_ptr<UITabBarItem>& item) {
    auto button = std::make_shared<KQTabBarButton>();
    button->setTabBarItem(item);
    if (auto line = separatorLine_.lock()) insertSubviewBelowSubview(button, line.get());
    else addSubview(button);
    const UIWeakView<KQTabBar> weakMe(this);
    button->addTarget(this, [weakMe](UIControl& sender) {
        if (auto* me = weakMe.get()) me->btnClick(static_cast<KQTabBarButton&>(sender));
    }, UIControlEventTouchDown);
    // Taken before the push, so the size is the new button's own index.
    button->setTag(static_cast<NSInteger>(barButtons_.size()));
    barButtons_.push_back(button);
    // This goes through the delegate like a tap, so the delegate must be set before the first
    // button is added; without one nothing gets selected.
    if (barButtons_.size() == 1) btnClick(*button);
    setNeedsLayout();
}

void KQTabBar::btnClick(KQTabBarButton& button) {
    KQTabBarDelegate* d = delegate();
    if (!d) return;
    // Keeps the button alive should the delegate remove it during the call; the same pointer then
    // becomes selectedItem_.
    auto keep = button.self();
    if (!d->tabBar(*this, selectedIndex(), static_cast<int>(button.tag()))) return;
    if (auto old = selectedItem_.lock()) old->setSelected(false);
    button.setSelected(true);
    selectedItem_ = std::static_pointer_cast<KQTabBarButton>(keep);
}

void KQTabBar::layoutSubviews() {
    UIView::layoutSubviews();
    const CGSize s = frame().size;
    const std::size_t n = subviews().size();
    if (auto line = separatorLine_.lock()) line->setFrame(CGRectMake(0, 0, s.width, 0.5));
    std::vector<UIView*> slots;
    for (auto& b : barButtons_) slots.push_back(b.get());
    auto centre = centerBtn_.lock();
    // With four tabs the centre button is inserted at 4 / 2 = 2, leaving two tabs on each side.
    if (centre) slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(barButtons_.size() / 2), centre.get());
    // Fewer than two subviews would make the divisor below zero.
    if (n < 2) return;
    // Four tabs, a centre button and the line are six subviews, so 320 points give 320 / 5 = 64
    // per slot and the centre starts at x = 128.
    const double w = s.width / static_cast<double>(n - 1);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (centre && slots[i] == centre.get()) {
            const double h = centre->sizeThatFits(CGSizeZero).height;
            centre->setFrame(CGRectMake(w * static_cast<double>(i), s.height - h, w, h));
        } else {
            slots[i]->setFrame(CGRectMake(w * static_cast<double>(i), 0, w, s.height));
        }
    }
}
