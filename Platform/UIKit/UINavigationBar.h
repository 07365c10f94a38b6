#pragma once
// The navigation bar: 44 points high under the 20-point status bar, showing
// the navigation item of the screen on top: its title (or title view) in the
// middle, its left items (or a back button to the screen below) and its right
// items. Items with a custom view show that view; the others become buttons
// that perform the item's action.
//
// Looks: the bar's own values, else the application-wide appearance
// (UINavigationBar::appearance(), set once at start-up), else the defaults.
// The bar's background (colour or image) also covers the status bar: its
// navigation controller draws it in a view 64 points high behind the bar
// (backgroundRect()).
//
// Bar button item texts take UIBarButtonItemAppearance (normal and
// highlighted title attributes) where the item's button does not set its own.

#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <memory>
#include <vector>

class UINavigationBar;

struct UINavigationBarAppearance {
    UIColorPtr tintColor;
    UIColorPtr barTintColor;
    UIImagePtr backgroundImage;  // default bar metrics
    UIImagePtr shadowImage;
    NSTextAttributes titleTextAttributes;
};

struct UIBarButtonItemAppearance {
    NSTextAttributes normal;
    NSTextAttributes highlighted;
    static UIBarButtonItemAppearance& shared();
    // Test-only.
    static void resetForTesting();
};

class UINavigationBar : public UIView {
public:
    explicit UINavigationBar(const CGRect& frame = CGRectMake(0, 20, 320, 44));

    static UINavigationBarAppearance& appearance();
    // Test-only: the defaults again.
    static void resetAppearanceForTesting();

    // ---- looks (nil: the appearance's) ----
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool v);
    UIColorPtr barTintColor() const;
    void setBarTintColor(const UIColorPtr& c);
    UIImagePtr backgroundImage() const;
    void setBackgroundImage(const UIImagePtr& image);
    UIImagePtr shadowImage() const;
    void setShadowImage(const UIImagePtr& image);
    NSTextAttributes titleTextAttributes() const;
    void setTitleTextAttributes(const NSTextAttributes& a);
    // The tint: the bar's own, else the appearance's, else the inherited one.
    UIColorPtr effectiveTintColor() const;

    // ---- items ----
    // The stack of items (bottom first); the last is shown.
    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return items_; }
    void setItems(const std::vector<std::shared_ptr<UINavigationItem>>& items);
    std::shared_ptr<UINavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    std::shared_ptr<UINavigationItem> backItem() const {
        return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
    }
    // What the back button does (the navigation controller pops).
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

    // ---- what is shown (for tests and the backend) ----
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    std::shared_ptr<UIView> titleView() const;
    // The views of the left and right items as placed now, in order (the
    // back button counts as a left view).
    const std::vector<std::shared_ptr<UIView>>& leftViews() const { return leftViews_; }
    const std::vector<std::shared_ptr<UIView>>& rightViews() const { return rightViews_; }
    std::shared_ptr<UIButton> backButton() const { return backButton_; }

    // Rebuilds the item views from the top item (the item's change handler
    // calls it).
    void reloadItems();

    // The status bar and bar area the background covers, in the bar's
    // superview's coordinates.
    CGRect backgroundRect() const;
    // Draws the background (image, else bar tint, else the default white)
    // into rect of the current context.
    void drawBackgroundInRect(const CGRect& rect) const;

    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;
    // A touch on the bar that hits no item goes to the nearest item within
    // half a finger of it, as on the phone: each item takes the bar's height
    // and at least 44 points of width around its centre (a 12-point back
    // arrow is otherwise missed by a click a few points beside it).
    UIView* hitTest(const CGPoint& point, UIEvent* event) override;
    CGSize sizeThatFits(const CGSize& size) const override { return CGSize{size.width, 44}; }
    std::string className() const override { return "UINavigationBar"; }

    static constexpr double kHeight = 44;
    static constexpr double kStatusBarHeight = 20;

private:
    std::shared_ptr<UIView> viewForItem(const std::shared_ptr<UIBarButtonItem>& item);
    void styleButton(UIButton& b) const;
    void watch(const std::shared_ptr<UINavigationItem>& item);

    bool translucent_ = true;
    UIColorPtr barTint_;
    UIImagePtr background_;
    UIImagePtr shadow_;
    std::optional<NSTextAttributes> titleAttributes_;
    std::vector<std::shared_ptr<UINavigationItem>> items_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIView> shownTitleView_;
    std::vector<std::shared_ptr<UIView>> leftViews_, rightViews_;
    std::vector<double> leftWidths_, rightWidths_;  // fixed spaces: their width, else -infinity
    std::shared_ptr<UIButton> backButton_;
    std::function<void()> backAction_;
};
