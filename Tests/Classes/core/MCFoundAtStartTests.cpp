// The card that names what a start or a sign-in found of changes left
// unknown (MCFoundAtStart): one card for every finding not yet read, a line
// told again replacing its unread self, 知道了 and 查看订单列表 each doing
// their own part, and nothing named from a session that has ended.

#include "Classes/core/MCFoundAtStart.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/FoundCard.h"
#include "Tests/support/UITestDriver.h"

#include <string>
#include <vector>

namespace {

class FoundAtStartTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(signInOneStoreBoss());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(std::make_shared<UIViewController>());
        window->makeKeyAndVisible();
        testenv::runUntilIdle();
    }
    void TearDown() override {
        // Whatever is still unread is read, so the next test starts afresh.
        for (int i = 0; i < 5; ++i)
            if (auto card = MCFoundAtStart::card()) {
                uitest::tap(*card->buttonAtIndex(0));
                testenv::advance(0.5);
            }
        window->setRootViewController(nullptr);
        window.reset();
        testenv::runUntilIdle();
    }

    // The cards on the window, and the one card's lines.
    std::vector<UIAlertView*> cards() const { return uitest::findAll<UIAlertView>(*window, true); }
    static std::string lines() {
        auto card = MCFoundAtStart::card();
        return card ? card->message().value_or("") : "(no card)";
    }
    // The session the findings were made in ends: another holder is stored.
    static void anotherSessionBegins() {
        const auto before = MCAccount::sessionGeneration();
        auto account = MCAccount::currentAccount();
        account->adminNo = std::string("13900000000");
        account->save();
        ASSERT_NE(MCAccount::sessionGeneration(), before);
    }

    std::shared_ptr<UIWindow> window;
};

// Findings come one by one: one card names every unread line in the order
// they came, a line told again under its key replaces its unread self, and
// once 知道了 is tapped the next finding's card names only what is new.
TEST_F(FoundAtStartTest, OneCardNamesEachUnreadFindingOnce) {
    MCFoundAtStart::tell("order 1", "加菜已完成：201612140001");
    MCFoundAtStart::tell("refund 2", "退款未查到：201612140002");
    MCFoundAtStart::tell("order 1", "加菜未查到：201612140001");
    testenv::advance(0.5);
    EXPECT_EQ(cards().size(), 1u) << "one card, not one per finding";
    EXPECT_EQ(lines(), "退款未查到：201612140002\n加菜未查到：201612140001");

    EXPECT_TRUE(foundcard::staysUntilRead("退款未查到"));
    EXPECT_TRUE(cards().empty());
    MCFoundAtStart::tell("coupon 3", "返券已完成：13800000000");
    testenv::advance(0.5);
    EXPECT_EQ(cards().size(), 1u);
    EXPECT_EQ(lines(), "返券已完成：13800000000") << "lines already read named again";
}

// A finding that asks the person to look at the order list gives the card
// 查看订单列表: that button tells each such finding the list was opened, once;
// 知道了 tells none of them.
TEST_F(FoundAtStartTest, OnlyTheListButtonOpensTheList) {
    const struct {
        const char* name;
        NSInteger button;
        int opened;
    } cases[] = {{"知道了", 0, 0}, {MCFoundAtStart::kOpenList.c_str(), 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int opened = 0;
        MCFoundAtStart::tell("desk 3", "大厅 - 3 有相同的订单", [&opened] { ++opened; });
        MCFoundAtStart::tell("order 4", "加菜已完成：201612140004");
        testenv::advance(0.5);
        auto card = MCFoundAtStart::card();
        ASSERT_TRUE(card);
        ASSERT_EQ(card->buttonTitles(), (std::vector<std::string>{"知道了", MCFoundAtStart::kOpenList}));
        uitest::tap(*card->buttonAtIndex(c.button));
        testenv::advance(1);
        EXPECT_FALSE(MCFoundAtStart::card());
        EXPECT_EQ(opened, c.opened);
    }
}

// A finding waits while a busy HUD lies on the window; when the session it
// was found in has ended by the time the window is free, it names nothing in
// the next session.
TEST_F(FoundAtStartTest, AFindingOfAnEndedSessionIsNotNamed) {
    auto hud = ProgressHud::showHUDAddedTo(window, false);
    MCFoundAtStart::tell("order 5", "加菜已完成：201612140005");
    testenv::advance(0.5);
    ASSERT_FALSE(MCFoundAtStart::card()) << "shown over a busy HUD";
    anotherSessionBegins();
    hud->removeFromSuperViewOnHide = true;
    hud->hide(false);
    testenv::advance(2);
    EXPECT_FALSE(MCFoundAtStart::card()) << lines();
    EXPECT_TRUE(cards().empty());
}

} // namespace
