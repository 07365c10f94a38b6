/*
 * Drives a number pad through its public calls and checks the keys, frames and taps that result.
 * Items, buttons and separator lines are matched by position: button i belongs to item i, and the
 * grid fills row by row. Frames mean something after a layout pass, so the tests run the loop to
 * idle or call layoutIfNeeded before reading them. The receiver turns taps into text through its
 * own pointer to the pad, which a test must set before the first tap.
 */
#include "Classes/kits/KQNumberPad.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A receiver that edits its own text as the screens do.
class Receiver : public KQNumberPadDelegate {
public:
    // Runs inside the tap, so the recorded flag is the button's state while the delegate is being
    // called. An item with an empty value means delete, and deleting from empty text does nothing.
    void numberPad(KQNumberPad&, const std::shared_ptr<KQNumberPadItem>& item) override {
        buttonWasEnabled.push_back(pad->numberBtns()[index(item)]->isEnabled());
        if (item->value().empty()) {
            if (!text.empty()) text.pop_back();
        } else {
            text += item->value();
        }
    }
    // Finds the item by pointer identity. For an item that is not in the list the result equals
    // the list size, so callers must pass one the pad currently holds.
    std::size_t index(const std::shared_ptr<KQNumberPadItem>& item) const {
        const auto& items = pad->numberPadItems();
        return static_cast<std::size_t>(std::find(items.begin(), items.end(), item) - items.begin());
    }
    KQNumberPad* pad = nullptr;
    std::string text;
    std::vector<bool> buttonWasEnabled;
};

// Makes n keys without images whose titles count from zero, so the last title is n - 1: seven keys
// end with "6".
KQNumberPad::ItemList items(int n) {
    KQNumberPad::ItemList out;
    for (int i = 0; i < n; ++i) out.push_back(KQNumberPadItem::padItemWithKey(std::to_string(i), std::to_string(i), nullptr, nullptr));
    return out;
}

TEST(KQNumberPad, UnconfiguredPadShowsTheTwelveDefaultKeysInAThreeByFourGrid) {
    auto pad = std::make_shared<KQNumberPad>(CGRectMake(0, 0, 320, 216));
    EXPECT_TRUE(UIColorEqual(pad->backgroundColor(), UIColor::whiteColor()));
    pad->setNeedsLayout();
    testenv::runUntilIdle();  // the first pass installs the keys, the next one places them
    ASSERT_EQ(pad->numberBtns().size(), 12u);
    EXPECT_EQ(pad->separatorVLines().size(), 2u);
    EXPECT_EQ(pad->separatorHLines().size(), 3u);

    const std::vector<std::string> values{"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", ""};
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(pad->numberPadItems()[i]->value(), values[i]);
        EXPECT_FALSE(pad->numberPadItems()[i]->key().has_value());
        EXPECT_TRUE(pad->numberBtns()[i]->imageForState(UIControlStateNormal)) << "image for key " << i;
        EXPECT_TRUE(pad->numberBtns()[i]->imageForState(UIControlStateHighlighted));
    }
    EXPECT_EQ(pad->numberBtns()[11]->imageForState(UIControlStateNormal)->name(), "keyboard_delete1");
    EXPECT_EQ(pad->numberBtns()[11]->imageForState(UIControlStateHighlighted)->name(), "keyboard_delete");

    // (320 - 2) / 3 = 106 wide, (216 - 3) / 4 = 53.25 high.
    EXPECT_EQ(pad->numberBtns()[0]->frame(), CGRectMake(0, 0, 106, 53.25));
    // Each step adds a cell and a 1-point line. Key 4 is in column 1, row 1, at (106 + 1, 53.25 +
    // 1); key 11 is in column 2, row 3, at (2 * 107, 3 * 54.25).
    EXPECT_EQ(pad->numberBtns()[4]->frame(), CGRectMake(107, 54.25, 106, 53.25));
    EXPECT_EQ(pad->numberBtns()[11]->frame(), CGRectMake(214, 162.75, 106, 53.25));
    // The second vertical line follows two cells and one line: 2 * 106 + 1 = 213. The third
    // horizontal one follows three rows and two lines: 3 * 53.25 + 2 = 161.75.
    EXPECT_EQ(pad->separatorVLines()[1]->frame(), CGRectMake(213, 0, 1, 216));
    EXPECT_EQ(pad->separatorHLines()[2]->frame(), CGRectMake(0, 161.75, 320, 1));
    EXPECT_TRUE(UIColorEqual(pad->separatorHLines()[0]->backgroundColor(),
                             UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1)));
}

TEST(KQNumberPad, TapsReachTheDelegateWithTheKeyDisabledMeanwhile) {
    auto pad = std::make_shared<KQNumberPad>(CGRectMake(0, 0, 320, 216));
    auto receiver = std::make_shared<Receiver>();
    receiver->pad = pad.get();
    pad->setDelegate(receiver);
    pad->setNeedsLayout();
    testenv::runUntilIdle();
    ASSERT_EQ(pad->numberBtns().size(), 12u);
    // The text grows to "1.05" and the delete key then takes off the 5, leaving "1.0".
    for (int i : {0, 9, 10, 4, 11}) uitest::tap(*pad->numberBtns()[i]);  // 1 . 0 5 delete
    EXPECT_EQ(receiver->text, "1.0");
    EXPECT_EQ(receiver->buttonWasEnabled, std::vector<bool>(5, false));
    EXPECT_TRUE(pad->numberBtns()[0]->isEnabled());

    // Without a delegate a tap is harmless.
    receiver.reset();
    uitest::tap(*pad->numberBtns()[1]);
}

TEST(KQNumberPad, GridShapesForDifferentKeyCounts) {
    // v and h are one less than the columns and rows used. Two keys make two columns of (300 - 1)
    // / 2 = 149.5; seven make three rows of (200 - 2) / 3 = 66, so the last key starts at 2 * 67 =
    // 134.
    struct Case {
        int keys;
        std::size_t v, h;
        CGRect last;
    };
    // Pad 300 x 200, 3 columns, 1-point lines.
    const Case cases[] = {
        {1, 0, 0, CGRectMake(0, 0, 300, 200)},
        {2, 1, 0, CGRectMake(150.5, 0, 149.5, 200)},
        {7, 2, 2, CGRectMake(0, 134, (300 - 2) / 3.0, 66)},
    };
    for (const auto& c : cases) {
        auto pad = std::make_shared<KQNumberPad>(CGRectMake(0, 0, 300, 200));
        pad->setNumberPadItems(items(c.keys));
        pad->layoutIfNeeded();
        SCOPED_TRACE(c.keys);
        ASSERT_EQ(pad->numberBtns().size(), static_cast<std::size_t>(c.keys));
        EXPECT_EQ(pad->separatorVLines().size(), c.v);
        EXPECT_EQ(pad->separatorHLines().size(), c.h);
        EXPECT_EQ(pad->numberBtns().back()->frame(), c.last);
        EXPECT_EQ(pad->numberBtns().back()->titleForState(UIControlStateNormal), std::to_string(c.keys - 1));
    }
}

TEST(KQNumberPad, EmptyListIsIgnoredAndARebuildClearsForeignViews) {
    auto pad = std::make_shared<KQNumberPad>(CGRectMake(0, 0, 300, 200));
    pad->setNumberPadItems(items(4));
    pad->setNumberPadItems({});
    EXPECT_EQ(pad->numberPadItems().size(), 4u);
    EXPECT_EQ(pad->numberBtns().size(), 4u);

    auto stranger = std::make_shared<UIView>();
    pad->addSubview(stranger);
    // A rebuild empties the pad of all its subviews, not just its own keys, so a view added from
    // outside does not survive a change of items.
    pad->setNumberPadItems(items(2));
    EXPECT_EQ(stranger->superview(), nullptr);
    EXPECT_EQ(pad->subviews().size(), 3u) << "two keys and one line";

    pad->setNeedsLayout();
    pad->layoutIfNeeded();
    ASSERT_EQ(pad->numberBtns().size(), 2u);
    const CGRect placed = pad->numberBtns()[0]->frame();
    // Pins a real frame first; otherwise the loop below could pass with a key that had never been
    // placed.
    ASSERT_EQ(placed, CGRectMake(0, 0, 149.5, 200));
    for (NSInteger columns : {0, -2}) {
        pad->setMaxRowItemCount(columns);
        pad->setNeedsLayout();
        pad->layoutIfNeeded();
        EXPECT_EQ(pad->numberBtns()[0]->frame(), placed) << "no columns: nothing is placed (" << columns << ")";
    }
}

} // namespace
