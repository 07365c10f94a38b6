#pragma once
// The kit's own tab bar, laid over the system tab bar: one KQTabBarButton per
// tab (tag = its index, in the order added), an optional centre button that
// is not a tab, and a grey separator line along the top edge.
//
// A tab is chosen on touch-down: the delegate is asked first
// (tabBar(bar, from, to)) and only its YES moves the selection. The first
// button added is selected at once. Layout: N - 1 equal slots for the N
// subviews (the line does not take one); the centre button takes the middle
// slot (index = tabs / 2), keeps its fitting height and sits on the bottom
// edge, rising above the bar when taller.

#include "Classes/kits/KQTabBarButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <vector>

class KQTabBar;

class KQTabBarDelegate {
public:
    virtual ~KQTabBarDelegate() = default;
    // The phone's tabBar:didSelectedFrom:to: — YES lets the bar select `to`.
    virtual bool tabBar(KQTabBar& tabBar, int didSelectedFrom, int to) = 0;
};

class KQTabBar : public UIView {
public:
    explicit KQTabBar(const CGRect& frame = CGRectZero);

    UIButton* centerBtn() const { return centerBtn_.lock().get(); }
    void setCenterBtn(const std::shared_ptr<UIButton>& button);
    void setDelegate(std::weak_ptr<KQTabBarDelegate> d) { delegate_ = std::move(d); }
    KQTabBarDelegate* delegate() const { return delegate_.lock().get(); }
    std::vector<std::shared_ptr<KQTabBarButton>>& barButtons() { return barButtons_; }
    KQTabBarButton* selectedItem() const { return selectedItem_.lock().get(); }
    UIImageView* separatorLine() const { return separatorLine_.lock().get(); }

    // The selected button's tag (0 when none is selected).
    int selectedIndex() const;
    // Selects the button with that tag without asking the delegate (an index
    // of no button changes nothing).
    void setSelectedIndex(int index);

    void addTabBarButtonWithItem(const std::shared_ptr<UITabBarItem>& item);
    void btnClick(KQTabBarButton& button);
    void layoutSubviews() override;
    std::string className() const override { return "KQTabBar"; }

private:
    std::weak_ptr<UIButton> centerBtn_;
    std::weak_ptr<KQTabBarDelegate> delegate_;
    std::vector<std::shared_ptr<KQTabBarButton>> barButtons_;
    std::weak_ptr<KQTabBarButton> selectedItem_;
    std::weak_ptr<UIImageView> separatorLine_;
};
