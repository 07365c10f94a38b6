// The dimmed backdrop the ordering screens show their popups in: how it is
// made, which taps close the popup, and where it is placed.

#include "Classes/ordering/MCPopupBackdrop.h"
#include "Platform/UIKit/UIColor.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A host view holding the backdrop, with a popup in the backdrop's lower half.
class MCPopupBackdropTest : public ::testing::Test {
protected:
    void SetUp() override {
        backdrop = MCPopupBackdrop::make([this] { ++taps; });
        host->addSubview(std::make_shared<UIView>(CGRectMake(0, 0, 375, 40))); // a bar above it
        backdrop->placeIn(host.get(), CGRectMake(0, 40, 375, 627));
        backdrop->view()->setHidden(false);
        popup->setBackgroundColor(UIColor::whiteColor());
        backdrop->view()->addSubview(popup);
    }

    std::shared_ptr<UIView> host = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    std::shared_ptr<UIView> popup = std::make_shared<UIView>(CGRectMake(0, 327, 375, 300));
    std::shared_ptr<MCPopupBackdrop> backdrop;
    int taps = 0;
};

TEST(MCPopupBackdropMadeTest, StartsHiddenDimmedAndClipping) {
    auto backdrop = MCPopupBackdrop::make(nullptr);
    const auto& view = backdrop->view();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isHidden()) << "shown by the popup that uses it";
    ASSERT_TRUE(view->backgroundColor());
    EXPECT_TRUE(view->backgroundColor()->isEqual(*UIColor::colorWithWhite(0, 0.5)));
    EXPECT_TRUE(view->clipsToBounds()) << "a sheet sliding in shows only inside it";
    EXPECT_FALSE(backdrop->holdsPopup());
    ASSERT_NE(backdrop->tap(), nullptr);
    // A tap with nobody to tell is harmless.
    view->setFrame(CGRectMake(0, 0, 100, 100));
    view->setHidden(false);
    uitest::tap(*view);
    testenv::advance(0.3);
}

TEST_F(MCPopupBackdropTest, OnlyATapOnTheDimAroundThePopupIsTold) {
    struct Case {
        const char* where;
        bool onPopup;
        CGPoint at; // in the touched view
        int told;
    };
    const Case cases[] = {
        {"the dim above the popup", false, CGPointMake(100, 100), 1},
        {"the dim's corner", false, CGPointMake(2, 2), 1},
        {"the popup", true, CGPointMake(100, 100), 0},
        {"the popup's top edge", true, CGPointMake(10, 1), 0},
    };
    EXPECT_TRUE(backdrop->holdsPopup());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        taps = 0;
        uitest::tapAt(c.onPopup ? *popup : *backdrop->view(), c.at);
        testenv::advance(0.3);
        EXPECT_EQ(taps, c.told);
    }
}

TEST_F(MCPopupBackdropTest, PlacedInItsFirstHostOnlyAtEachNewFrame) {
    ASSERT_EQ(backdrop->view()->superview(), host.get());
    EXPECT_EQ(host->subviews().back(), backdrop->view()) << "over what the host had";

    // Placed again (the next popup): the frame changes, the host and the
    // order of its subviews stay.
    host->addSubview(std::make_shared<UIView>(CGRectMake(0, 600, 375, 67)));
    auto other = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    const auto& placed = backdrop->placeIn(other.get(), CGRectMake(0, 0, 375, 667));
    EXPECT_EQ(placed, backdrop->view());
    EXPECT_EQ(backdrop->view()->superview(), host.get());
    EXPECT_TRUE(other->subviews().empty());
    EXPECT_NE(host->subviews().back(), backdrop->view());
    EXPECT_EQ(backdrop->view()->frame(), CGRectMake(0, 0, 375, 667));

    // Out of its host (the popup's screen took it away) and without a new
    // one: placed only.
    backdrop->view()->removeFromSuperview();
    backdrop->placeIn(nullptr, CGRectMake(0, 10, 375, 100));
    EXPECT_EQ(backdrop->view()->superview(), nullptr);
    EXPECT_EQ(backdrop->view()->frame(), CGRectMake(0, 10, 375, 100));
    backdrop->placeIn(other.get(), CGRectMake(0, 20, 375, 100));
    EXPECT_EQ(backdrop->view()->superview(), other.get());
}

} // namespace
