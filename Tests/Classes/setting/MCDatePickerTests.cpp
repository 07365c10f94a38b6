// The business-hours panel: its layout, the slide in and out on the clock,
// the cover, and what "确定" reports.

#include "Classes/setting/MCDatePicker.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/UIKit/UIScreen.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Keeps each report as text such as "22:00-02:00". The formatter drops the day, so a test compares
// only the times of day and need not know which date the wheels carry.
struct Chosen : MCDatePickerDelegate {
    void didDateSlectedWithStartDate(const NSDate& start, const NSDate& end) override {
        NSDateFormatter f("HH:mm");
        picks.push_back(f.stringFromDate(start) + "-" + f.stringFromDate(end));
    }
    std::vector<std::string> picks;
};

// A delegate that does not take the choice.
struct Deaf : MCDatePickerDelegate {};

class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        picker = MCDatePicker::initWithDatePickerFrame(CGRectMake(0, 0, 375, 260));
        // Asking for the view builds the controls, so the tests can read the frames and labels
        // right after this.
        picker->view();  // as the owner adding it does
    }
    std::shared_ptr<MCDatePicker> picker;
};

TEST_F(DatePickerTest, PanelAndWheelsAreLaidOutFromItsSize) {
    EXPECT_TRUE(picker->view()->isHidden());
    EXPECT_FALSE(picker->showing);
    EXPECT_EQ(picker->coverBtn->frame(), UIScreen::mainScreen().bounds());
    // The top edge is 667 - 260 - 65 = 342, so the panel ends at 602, 65 points above the bottom
    // of the screen.
    EXPECT_EQ(picker->backContainerView->frame(), CGRectMake(0, 667 - 260 - 65, 375, 260));
    EXPECT_EQ(picker->titleLabel->text(), "  营业时间");
    EXPECT_EQ(picker->splitLineView_1->frame(), CGRectMake(0, 45, 375, 1));
    EXPECT_EQ(picker->okButton->frame(), CGRectMake(0, 218, 375, 42));
    EXPECT_EQ(picker->splitLineView_2->frame(), CGRectMake(0, 213, 375, 1));
    EXPECT_EQ(picker->startTime->frame(), CGRectMake(20, 46, 375 / 2.0 - 20, 167));
    // Each wheel is 167.5 wide. The first spans 20 to 187.5 and this one 207.5 to 375, which
    // leaves a 20 point strip before each for its 15 point label.
    EXPECT_EQ(picker->endTime->frame(), CGRectMake(375 / 2.0 + 20, 46, 375 / 2.0 - 20, 167));
    EXPECT_EQ(picker->startLabel->frame(), CGRectMake(5, 46 + (167 - 15) / 2.0, 15, 15));
    EXPECT_EQ(picker->endLabel->frame(), CGRectMake(375 / 2.0 + 5, 46 + (167 - 15) / 2.0, 15, 15));
    EXPECT_EQ(picker->startLabel->text(), "从");
    EXPECT_EQ(picker->endLabel->text(), "至");
    EXPECT_EQ(picker->startTime->datePickerMode(), UIDatePickerMode::Time);
    EXPECT_EQ(picker->endTime->datePickerMode(), UIDatePickerMode::Time);
}

TEST_F(DatePickerTest, ShowSlidesInAndOutAndTheStateChangesWhenTheSlideEnds) {
    const CGRect place = picker->backContainerView->frame();
    picker->show();
    EXPECT_FALSE(picker->view()->isHidden()) << "the cover shows at once";
    // The flag turns only when the slide is over, so code that reads it during the slide still
    // sees the old state.
    EXPECT_FALSE(picker->showing);
    testenv::advance(0.15);
    EXPECT_GT(picker->backContainerView->presentationFrame().origin.y, place.origin.y) << "still sliding up";
    // A second show while it slides acts on the state before the slide: it
    // opens again rather than closing.
    picker->show();
    // Just over 0.3 seconds after the second call, so a slide started by that call has also ended.
    testenv::advance(0.31);
    EXPECT_TRUE(picker->showing);
    EXPECT_FALSE(picker->view()->isHidden());
    EXPECT_EQ(picker->backContainerView->frame(), place);

    // With the flag now true, the same call closes the panel.
    picker->show();
    // The two steps, 0.29 and then 0.02, bracket the 0.3 second slide: nothing has changed just
    // before its end, and both flag and view have changed just after it.
    testenv::advance(0.29);
    EXPECT_TRUE(picker->showing);
    EXPECT_FALSE(picker->view()->isHidden());
    testenv::advance(0.02);
    EXPECT_FALSE(picker->showing);
    EXPECT_TRUE(picker->view()->isHidden());
    EXPECT_EQ(picker->backContainerView->frame(), place) << "put back for the next opening";
}

TEST_F(DatePickerTest, CoverClosesWithoutReportingAndOkReportsBothWheels) {
    auto chosen = std::make_shared<Chosen>();
    picker->delegate = chosen;
    NSDateFormatter f("HH:mm");
    picker->startTime->setDate(*f.dateFromString("09:00"));
    picker->endTime->setDate(*f.dateFromString("18:00"));
    picker->show();
    testenv::advance(0.3);

    // A person turns the wheels to 22:00 and 02:00 (an end before the start).
    picker->startTime->pickerView()->scrollComponentByRows(0, 13);
    picker->endTime->pickerView()->scrollComponentByRows(0, -16);
    uitest::tap(*picker->okButton);
    ASSERT_EQ(chosen->picks, std::vector<std::string>{"22:00-02:00"});
    // A full second is longer than the slide, so a close begun by the button would have finished
    // and shown up here.
    testenv::advance(1);
    EXPECT_TRUE(picker->showing) << "closing is the owner's business";

    // Touches on the panel itself leave it open; the dimmed cover closes it.
    uitest::tap(*picker->titleLabel);
    testenv::advance(0.5);
    EXPECT_TRUE(picker->showing);
    // The point lies at height 50, well above the panel's top edge at 342, so the touch lands on
    // the bare cover.
    uitest::tapAt(*picker->coverBtn, CGPointMake(100, 50));
    testenv::advance(0.31);
    EXPECT_FALSE(picker->showing);
    EXPECT_TRUE(picker->view()->isHidden());
    // Still the one report from the button, so closing by the cover added none.
    EXPECT_EQ(chosen->picks.size(), 1u);
}

TEST_F(DatePickerTest, OkWithoutADelegateThatTakesTheChoiceDoesNothing) {
    auto deaf = std::make_shared<Deaf>();
    for (bool withDeaf : {false, true}) {
        SCOPED_TRACE(withDeaf ? "delegate without the operation" : "no delegate");
        if (withDeaf) picker->delegate = deaf;
        // The panel stays open after the first pass, and another call would close it, so only the
        // first pass opens it.
        if (!picker->showing) picker->show();
        testenv::advance(0.3);
        uitest::tap(*picker->okButton);
        testenv::advance(0.5);
        EXPECT_TRUE(picker->showing);
        EXPECT_FALSE(picker->view()->isHidden());
    }
}

} // namespace
