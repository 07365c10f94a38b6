// The dish main screen: where each button leads, the inert buttons, and the
// navigation bar shown again on every return.
#include "Classes/menu/MCDishMainVC.h"
#include "Classes/menu/MCSoldOutDishVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/menu/dishchoose/DishChooseTestFixture.h"

#include <gtest/gtest.h>

namespace {

class MCDishMainVCTest : public DishChooseTest {
protected:
    void SetUp() override {
        DishChooseTest::SetUp();
        MCDishMainVC::registerStoryboard();
        MCSoldOutDishVC::registerStoryboard();
        main = std::dynamic_pointer_cast<MCDishMainVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCDishMainVC"));
        ASSERT_TRUE(main);
        push(main);
        UIStoryboard::resetForTesting();
    }
    std::shared_ptr<MCDishMainVC> main;
};

TEST_F(MCDishMainVCTest, EachButtonOpensItsScreen) {
    EXPECT_EQ(main->title(), std::optional<std::string>("菜品管理"));
    struct Case {
        const char* name;
        UIButton* (MCDishMainVC::*button)() const;
        const char* segue;      // "" for a push made by the screen itself
        const char* identifier; // the storyboard screen asked for ("" none)
        const char* top;        // the class on top afterwards ("" unchanged)
    };
    // Rows with a segue but no identifier expect the segue to be requested while the main screen
    // stays on top. "sold out" names both, since its screen is registered in SetUp, and "edit
    // dish" names neither because its screen is pushed without the storyboard.
    const std::vector<Case> cases = {
        {"add dish", &MCDishMainVC::addDishBtn, "", "MCEditDishVC", "MCEditDishVC"},
        {"edit dish", &MCDishMainVC::editeDishBtn, "", "", "MCDishSingleChooseVC"},
        {"groups", &MCDishMainVC::categaryManagerBtn, "toCategaryVC", "", ""},
        {"sold out", &MCDishMainVC::soldOutDishBtn, "toSoldOutDishVC", "MCSoldOutDishVC", "MCSoldOutDishVC"},
        {"rolling ads", &MCDishMainVC::adversiementBtn, "toadversiementVC", "", ""},
        {"set meals", &MCDishMainVC::courseBtn, "toSetMealVC", "", ""},
        {"special dishes", &MCDishMainVC::featureDishBtn, "toSpecialDishesVC", "", ""},
        {"off sale", &MCDishMainVC::shelvesBtn, "toShelveDishVC", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This empties the request log but keeps the registered screens: the fixture also resets
        // after registering its editors, and "add dish" still expects to reach one. Without it,
        // requests of earlier rows would add to the count of 1 checked below.
        UIStoryboard::resetForTesting();
        uitest::tap(*((*main).*c.button)());
        settle();
        const auto& requests = UIStoryboard::requests();
        if (std::string(c.segue).empty() && std::string(c.identifier).empty()) {
            EXPECT_TRUE(requests.empty());
        } else {
            // A fatal check, because the lines below index the first request.
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].storyboard, "dish");
            EXPECT_EQ(requests[0].segue, c.segue);
            EXPECT_EQ(requests[0].identifier, c.identifier);
        }
        if (std::string(c.top).empty()) {
            EXPECT_EQ(nav->topViewController(), main);
        } else {
            ASSERT_NE(nav->topViewController(), main);
            EXPECT_EQ(nav->topViewController()->className(), c.top);
            // The cast gives null for any other screen, so the inner check runs just for the "add
            // dish" row.
            if (auto editor = top<FakeDishEditor>()) {
                EXPECT_FALSE(editor->dish) << "a new dish: nothing handed";
            }
        }
        // Puts the main screen back on top so that the next row's button can be tapped;
        // unanimated, so no transition is left running.
        nav->popToViewController(main, false);
        testenv::runUntilIdle();
    }
}

TEST_F(MCDishMainVCTest, TheTwoInertButtonsDoNothing) {
    for (UIButton* button : {main->onlineDishBtn(), main->directPayBtn()}) {
        ASSERT_TRUE(button);
        // Drops what was sent before the tap, so the empty list expected below speaks for this
        // button alone.
        sim->clearRequests();
        uitest::tap(*button);
        settle();
        EXPECT_TRUE(UIStoryboard::requests().empty());
        EXPECT_EQ(nav->topViewController(), main);
        EXPECT_TRUE(sim->requests().empty());
    }
}

TEST_F(MCDishMainVCTest, ShowsTheNavigationBarOnEveryReturn) {
    uitest::tap(*main->editeDishBtn());
    settle();
    // The bar is hidden while the chooser is on top, so the main screen itself has to bring it
    // back. Without this step the last check would hold even if the main screen did nothing.
    nav->setNavigationBarHidden(true, false);
    nav->popViewControllerAnimated(false);
    testenv::runUntilIdle();
    EXPECT_EQ(nav->topViewController(), main);
    EXPECT_FALSE(nav->isNavigationBarHidden());
}

} // namespace
