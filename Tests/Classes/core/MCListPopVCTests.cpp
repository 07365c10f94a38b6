/*
 * Shows and hides a list popup in a 375 by 600 window, moving time forward by hand so that each
 * stage of the animation can be inspected. The popup subclass supplies rows and their total
 * height, while the owner, as delegate, puts a dimmed wrapper into the window and logs callbacks
 * in order. Showing fades the wrapper in for 0.2 seconds and then slides the list up for 0.25;
 * hiding slides the list out before the wrapper goes. The tests compare that log with the view
 * tree and the popup's flags.
 */
#include "Classes/core/MCListPopVC.h"
#include "Classes/kits/KQPopupView.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list of named rows, 44 points each.
class NamesPopVC : public MCListPopVC {
public:
    // The order counts: rows are filled in before the table reloads, and the total height is set
    // before showing because the list's frame is worked out from it. Two rows give 88 points,
    // twenty give 880.
    void showNames(const std::vector<std::string>& names) {
        dataSouce().clear();
        for (const auto& n : names) dataSouce().emplace_back(n);
        loadViewIfNeeded();
        tableView()->setRowHeight(44);
        tableView()->reloadData();
        setRealTotalHeight(44.0 * static_cast<double>(names.size()));
        MCListPopVC::showUsePopMode();
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "name");
        // The data source holds std::any, so the cast must name exactly the std::string stored by
        // showNames; any other type would throw.
        cell->textLabel()->setText(std::any_cast<std::string>(dataSouce()[static_cast<std::size_t>(p.row)]));
        return cell;
    }
    void limit(double h) { maxShowHeight = h; }
};

class Owner : public MCListPopVCDeleagte {
public:
    // The count tells how many shows got as far as asking for a wrapper, which is how an ignored
    // show is recognised.
    std::shared_ptr<UIView> listPopVCPopWrapperView(MCListPopVC&) override {
        ++wrappersAsked;
        auto w = std::make_shared<UIView>(window->bounds());
        w->setBackgroundColor(UIColor::colorWithWhite(0, 0.6));
        window->addSubview(w);
        lastWrapper = w;
        return w;
    }
    void listPopVCPopDidFinishPopShow(MCListPopVC&) override { events.push_back("shown"); }
    void listPopVCPopDidFinishPopHide(MCListPopVC&) override { events.push_back("hidden"); }
    void listPopVC(MCListPopVC&, const NSIndexPath& p) override { events.push_back("row " + std::to_string(p.row)); }
    // A plain pointer that owns nothing; the fixture's window member keeps the window alive.
    UIWindow* window = nullptr;
    int wrappersAsked = 0;
    // Weak, so that a test can see whether the popup and the window have really let go of the
    // wrapper.
    std::weak_ptr<UIView> lastWrapper;
    std::vector<std::string> events;
};

class MCListPopVCTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<UIWindow>(CGRectMake(0, 0, 375, 600));
        owner->window = window.get();
        popup = std::make_shared<NamesPopVC>();
        popup->setDelegate(owner);
    }
    std::vector<std::string> rows(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back("打印机" + std::to_string(i));
        return out;
    }
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<NamesPopVC> popup;
};

TEST_F(MCListPopVCTest, ShortListFadesInThenSlidesUpToTheBottomEdge) {
    popup->showNames(rows(2));  // 88 points
    EXPECT_TRUE(popup->isPoped());
    EXPECT_TRUE(popup->isAnimationed());
    auto* wrapper = popup->popWrapperView();
    ASSERT_TRUE(wrapper);
    // The alpha is already at its final value while the presentation alpha, what is on screen,
    // still starts from 0.
    EXPECT_EQ(wrapper->alpha(), 1);
    EXPECT_DOUBLE_EQ(wrapper->presentationAlpha(), 0);
    EXPECT_EQ(popup->view()->superview(), nullptr) << "the list waits for the fade";
    EXPECT_EQ(popup->wrapperAniamtionTime(), 0.2);
    EXPECT_EQ(popup->contentAniamtionTime(), 0.25);

    // Just past the 0.2 second fade. The list now has its final frame, at y = 600 - 88 = 512, but
    // is still drawn lower down because the slide has only begun.
    testenv::advance(0.21);
    EXPECT_EQ(popup->view()->superview(), wrapper);
    EXPECT_EQ(popup->view()->frame(), CGRectMake(0, 512, 375, 88));
    EXPECT_GT(popup->view()->presentationFrame().origin.y, 512);
    EXPECT_TRUE(owner->events.empty());
    testenv::advance(0.25);
    EXPECT_FALSE(popup->isAnimationed());
    EXPECT_EQ(owner->events, std::vector<std::string>{"shown"});
    EXPECT_NE(uitest::findViewWithText(*window, "打印机1"), nullptr);
}

TEST_F(MCListPopVCTest, LongListStopsAtTwoThirdsOrAtTheSetLimit) {
    popup->showNames(rows(20));  // 880 points
    testenv::advance(1);
    // Two thirds of 600 is 400, less than the 880 points of rows, so the list is 400 high and
    // starts at y = 200.
    EXPECT_EQ(popup->view()->frame(), CGRectMake(0, 200, 375, 400));
    popup->hideUseNoAnimation();

    auto limited = std::make_shared<NamesPopVC>();
    limited->setDelegate(owner);
    limited->limit(250);
    limited->showNames(rows(20));
    testenv::advance(1);
    EXPECT_EQ(limited->view()->frame().size.height, 250);
}

TEST_F(MCListPopVCTest, SecondShowIsIgnoredAndHideRunsTheBlockBeforeTheDelegate) {
    popup->showNames(rows(3));
    // One repeat comes straight away and one in mid-fade; neither may ask for a second wrapper.
    popup->showUsePopMode();
    testenv::advance(0.1);
    popup->showUsePopMode();
    testenv::advance(1);
    EXPECT_EQ(owner->wrappersAsked, 1);

    std::weak_ptr<UIView> wrapper = owner->lastWrapper;
    popup->hideUsePopModeFinish([&] {
        auto w = wrapper.lock();
        EXPECT_TRUE(!w || (w->superview() == nullptr && w->isHidden())) << "the wrapper is gone before the block";
        owner->events.push_back("block");
    });
    // Hiding takes two steps: 0.26 seconds covers the slide out, and the next 0.21 the wrapper's
    // fade. The popup counts as popped until both are over.
    testenv::advance(0.26);
    EXPECT_EQ(popup->view()->superview(), nullptr) << "the list slides out first";
    EXPECT_TRUE(popup->isPoped());
    testenv::advance(0.21);
    EXPECT_FALSE(popup->isPoped());
    EXPECT_EQ(popup->popWrapperView(), nullptr);
    EXPECT_EQ(owner->events, (std::vector<std::string>{"shown", "block", "hidden"}));
}

TEST_F(MCListPopVCTest, HideWhileAnimatingOnlyClearsTheFlags) {
    popup->showNames(rows(3));
    testenv::advance(0.1);
    bool ran = false;
    // At 0.1 seconds the fade in is still running, so this hide drops its block and stops nothing.
    // Afterwards isPoped is false although the list is on screen, so the flag alone does not tell
    // whether it is visible.
    popup->hideUsePopModeFinish([&] { ran = true; });
    EXPECT_FALSE(popup->isPoped());
    testenv::advance(1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(owner->events, std::vector<std::string>{"shown"}) << "the appearing list still arrives";
    EXPECT_NE(popup->view()->superview(), nullptr);
}

TEST_F(MCListPopVCTest, HideAllAlertRemovesEverythingAtOnceAndShowWorksAgain) {
    popup->showNames(rows(3));
    testenv::advance(1);
    // No time passes before the checks, so the removal is immediate. It also sends no "hidden"
    // event, unlike an ordinary hide.
    NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
    EXPECT_EQ(popup->view()->superview(), nullptr);
    EXPECT_EQ(owner->lastWrapper.lock(), nullptr);
    EXPECT_FALSE(popup->isPoped());
    EXPECT_EQ(owner->events, std::vector<std::string>{"shown"});

    popup->showUsePopMode();
    testenv::advance(1);
    EXPECT_EQ(owner->wrappersAsked, 2);
    EXPECT_EQ(owner->events.back(), "shown");
}

TEST_F(MCListPopVCTest, TappedRowReachesTheDelegateAndNoDelegateShowsNothing) {
    popup->showNames(rows(3));
    testenv::advance(1);
    // Cells exist only once the table has been laid out, so this comes before asking for one.
    popup->view()->layoutIfNeeded();
    auto cell = popup->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0));
    ASSERT_TRUE(cell);
    uitest::tap(*cell);
    EXPECT_EQ(owner->events.back(), "row 1");

    // Without a delegate there is nobody to supply a wrapper, so the show ends without marking the
    // popup as popped.
    auto lonely = std::make_shared<NamesPopVC>();
    lonely->showNames(rows(2));
    EXPECT_FALSE(lonely->isPoped());
}

} // namespace
