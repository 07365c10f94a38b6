/*
 * Puts a tab bar controller on screen and checks how its selection, badges and layout stay in
 * step. The subclass supplies four tabs, can refuse some of them and can add a centre button; the
 * fixture shows it in a key window and lays it out, so a test starts with loaded views and real
 * frames. Tests then act through simulated touches, through the controller or through the kit's
 * bar, and compare the controller's selected index, the bar's index and the buttons, which must
 * agree after each step.
 */
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQTabBarViewController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Keeps the root controllers it made, so that tests can compare them by identity with what the
// stacks and buttons hold.
class Tabs : public KQTabBarViewController {
public:
    explicit Tabs(bool centre) : centre_(centre) {}
    std::vector<std::shared_ptr<UIViewController>> roots;
    // Indexes of the tabs to turn down; at first that is just index 2, the third tab.
    std::vector<int> refused{2};
    // Counts the questions, which tells a selection that asked for permission from one that did
    // not.
    int asked = 0;
    void setupSubControllers() override {
        for (const char* t : {"返券", "验券", "订单", "我的店铺"}) {
            auto vc = std::make_shared<UIViewController>();
            roots.push_back(vc);
            setupSubContonller(vc, t, "tab_missing", "tab_missing_selected");
        }
    }
    void viewDidLoad() override {
        // The base goes first: the code below uses customTabBar() without a null check, so the bar
        // must exist by then.
        KQTabBarViewController::viewDidLoad();
        if (centre_) {
            auto b = std::make_shared<UIButton>(CGRectMake(0, 0, 60, 60));
            customTabBar()->setCenterBtn(b);
        }
    }
    bool shouldSelectViewController(UITabBarController&, UIViewController& vc) override {
        ++asked;
        // The controller passed in is a child of the tab controller, that is the tab's stack and
        // not its root, so the comparison goes by child address. Each index in refused must be
        // below the number of children, as operator[] does not check it.
        for (int i : refused)
            if (childViewControllers()[static_cast<std::size_t>(i)].get() == &vc) return false;
        return true;
    }

private:
    bool centre_;
};

struct Shown {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>();
    std::shared_ptr<Tabs> tabs;
    explicit Shown(bool centre = false) : tabs(std::make_shared<Tabs>(centre)) {
        // Making the tabs the root and then showing the window comes before the layout pass, since
        // the tests read frames and buttons straight after construction.
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    // at() throws on a bad index instead of reading past the end.
    KQTabBarButton& button(std::size_t i) { return *tabs->customTabBar()->barButtons().at(i); }
};

TEST(KQTabBarViewController, TabsAreStacksAndTheFirstIsSelectedFromTheStart) {
    Shown s;
    auto* bar = s.tabs->customTabBar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->barButtons().size(), 4u);
    EXPECT_EQ(bar->selectedItem(), &s.button(0));
    EXPECT_TRUE(s.button(0).isSelected());
    for (std::size_t i = 0; i < 4; ++i) {
        auto* nav = s.tabs->childViewControllers()[i]->asNavigationController();
        ASSERT_TRUE(nav);
        EXPECT_NE(dynamic_cast<KQNavigationController*>(nav), nullptr);
        EXPECT_EQ(nav->topViewController(), s.tabs->roots[i]);
        // The button works from the root controller's own item, which is why later changes to that
        // item can reach it.
        EXPECT_EQ(s.button(i).tabBarItem(), s.tabs->roots[i]->tabBarItem());
        EXPECT_EQ(s.button(i).tag(), static_cast<NSInteger>(i));
    }
    EXPECT_EQ(s.button(2).tabBarItem()->title(), "订单");
    // Titles are set but never drawn; the system's own buttons are gone.
    EXPECT_EQ(s.button(2).titleRectForContentRect(s.button(2).bounds()), CGRectZero);
    EXPECT_TRUE(s.tabs->tabBar()->buttons().empty());
    EXPECT_EQ(bar->frame(), s.tabs->tabBar()->bounds());
}

TEST(KQTabBarViewController, TouchDownSelectsUnlessTheScreenRefusesTheTab) {
    Shown s;
    auto down = [&](std::size_t i) {
        // The finger is down from construction until lift(), so the selection read in between
        // shows what touch-down alone did.
        uitest::Finger f(*s.window, uitest::rootPoint(s.button(i)));
        const bool selectedWhileDown = s.button(i).isSelected();
        f.lift();
        return selectedWhileDown;
    };
    EXPECT_TRUE(down(1));  // on touch-down already
    EXPECT_EQ(s.tabs->selectedIndex(), 1u);
    EXPECT_EQ(s.tabs->customTabBar()->selectedIndex(), 1);
    // Earlier selections have been counted too, so the checks below compare with this value and
    // not with a fixed number.
    const int asked = s.tabs->asked;
    EXPECT_FALSE(down(2));  // refused: both selections stay
    EXPECT_EQ(s.tabs->asked, asked + 1);
    EXPECT_EQ(s.tabs->selectedIndex(), 1u);
    EXPECT_TRUE(s.button(1).isSelected());
    // The second tab's view is still the one on screen, so the refusal left the content alone as
    // well as the indexes.
    EXPECT_EQ(s.tabs->childViewControllers()[1]->view()->superview(), s.tabs->view().get());
    // Selecting in code asks nobody and moves the kit's bar too.
    s.tabs->setSelectedIndex(2);
    EXPECT_EQ(s.tabs->asked, asked + 1);
    EXPECT_EQ(s.tabs->customTabBar()->selectedIndex(), 2);
    EXPECT_FALSE(s.button(1).isSelected());
    // An index of no button changes nothing.
    s.tabs->customTabBar()->setSelectedIndex(9);
    EXPECT_EQ(s.tabs->customTabBar()->selectedIndex(), 2);
}

TEST(KQTabBarViewController, ABlankBadgeShowsTheDotAndAnEmptyOneHidesIt) {
    Shown s;
    auto* badge = s.button(2).badgeButton();
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->isHidden());
    s.tabs->roots[2]->tabBarItem()->setBadgeValue(" ");
    EXPECT_FALSE(badge->isHidden());
    // The dot takes its size from its background image and sits 2 points below the button's top.
    EXPECT_EQ(badge->frame().size, badge->currentBackgroundImage()->size());
    EXPECT_DOUBLE_EQ(badge->frame().origin.y, 2);
    s.tabs->roots[2]->tabBarItem()->setBadgeValue("");
    EXPECT_TRUE(badge->isHidden());
    // Set through the tab's stack (the controller's child) it reaches the button too.
    s.tabs->childViewControllers()[2]->tabBarItem()->setBadgeValue(" ");
    EXPECT_FALSE(badge->isHidden());
    s.tabs->childViewControllers()[2]->tabBarItem()->setBadgeValue(std::nullopt);
    EXPECT_TRUE(badge->isHidden());
}

TEST(KQTabBar, FourTabsAndACentreButtonShareFiveEqualSlots) {
    Shown s(true);
    auto* bar = s.tabs->customTabBar();
    bar->layoutIfNeeded();
    // Four tabs and the centre button make five slots. For a bar 320 wide a slot is 64, so tabs 0
    // and 1 start at 0 and 64, the centre at 128, and tabs 2 and 3 skip a slot to start at 192 and
    // 256.
    const double w = bar->frame().size.width / 5;
    for (std::size_t i = 0; i < 4; ++i) {
        const double slot = i < 2 ? static_cast<double>(i) : static_cast<double>(i + 1);
        EXPECT_DOUBLE_EQ(s.button(i).frame().origin.x, w * slot) << i;
        EXPECT_DOUBLE_EQ(s.button(i).frame().size.width, w);
    }
    auto* centre = bar->centerBtn();
    ASSERT_TRUE(centre);
    EXPECT_DOUBLE_EQ(centre->frame().origin.x, w * 2);
    // The centre button's height comes from its own fitting size, not from the 60 it was made
    // with, and its bottom edge rests on the bar's bottom.
    const double h = centre->sizeThatFits(CGSizeZero).height;
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(centre->frame()), bar->frame().size.height);
    EXPECT_DOUBLE_EQ(centre->frame().size.height, h);
    EXPECT_DOUBLE_EQ(bar->separatorLine()->frame().size.height, 0.5);
    // Replacing the centre button takes the old one away (the bar held it
    // only through its subviews: held here, it can still be looked at).
    const auto oldCentre = centre->self();
    auto other = std::make_shared<UIButton>(CGRectMake(0, 0, 10, 10));
    bar->setCenterBtn(other);
    EXPECT_EQ(oldCentre->superview(), nullptr);
    EXPECT_EQ(bar->centerBtn(), other.get());
}

TEST(KQTabBarViewController, SystemTabButtonsThatReappearGoOnEachAppearance) {
    Shown s;
    s.tabs->syncTabBarItems();
    s.tabs->tabBar()->setItems(s.tabs->tabBar()->items());  // the system bar makes its buttons again
    // Without buttons here the check at the end would pass with nothing having been removed.
    ASSERT_FALSE(s.tabs->tabBar()->buttons().empty());
    // The tabs are already showing, so they must disappear first for the next transition to be a
    // new appearance.
    s.tabs->beginAppearanceTransition(false, false);
    s.tabs->endAppearanceTransition();
    s.tabs->beginAppearanceTransition(true, false);
    s.tabs->endAppearanceTransition();
    EXPECT_TRUE(s.tabs->tabBar()->buttons().empty());
    EXPECT_EQ(s.tabs->customTabBar()->superview(), s.tabs->tabBar().get());
}

} // namespace
