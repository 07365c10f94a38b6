// The attribute setting screen of one group: ticking, adding and deleting
// options, deleting the group, and the ways out.

#include "Classes/menu/MCDishAttrSettingVC.h"
#include "Classes/kits/KQTableViewBottonHeaderFooterView.h"
#include "Classes/menu/MCDishFieldEditVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Tests/Classes/menu/AttrScreenTestFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Opens the screen for one group and stands in for its opener, noting each reported change. The
// helpers read the table as it is shown, while the tests read the group itself through describe(),
// so the two can be checked against each other.
class DishAttrSettingTest : public AttrScreenTest {
protected:
    std::shared_ptr<MCDishAttrSettingVC> open(const std::shared_ptr<MCMerchantMenuDishSubProperty>& g) {
        auto vc = std::make_shared<MCDishAttrSettingVC>();
        vc->setEditAttr(g);
        vc->editAttrDidChange = [this](MCDishAttrSettingVC& screen, const std::shared_ptr<MCMerchantMenuDishSubProperty>& changed,
                                       int kind) {
            // The report must carry the very group being edited, not a copy.
            EXPECT_EQ(changed, screen.editAttr());
            reports.push_back(kind);
            // The screen only reports the deletion; closing it is left to the opener, which this
            // handler plays. Other changes keep the screen open.
            if (kind == MCDishAttrSettingVC::kDeleteGroup) nav->popViewControllerAnimated(true);
        };
        push(vc);
        return vc;
    }
    // Null when the row is off screen or its cell is of another class; callers have to check.
    static std::shared_ptr<MCDishAttrCombCheckBoxCell> row(MCDishAttrSettingVC& vc, NSInteger index) {
        return std::dynamic_pointer_cast<MCDishAttrCombCheckBoxCell>(
            vc.tableView()->cellForRowAtIndexPath(NSIndexPath{0, index}));
    }
    // The rows as shown: name, "*" when ticked, "-" without a delete button.
    static std::vector<std::string> rows(MCDishAttrSettingVC& vc) {
        std::vector<std::string> out;
        for (NSInteger i = 0; i < vc.tableView()->numberOfRowsInSection(0); ++i) {
            auto c = row(vc, i);
            // Rows without a cell are left out, so the result can be shorter than the table.
            // Comparing it with the full expected list brings that to light.
            if (!c) continue;
            std::string s = c->dishAttrNameLabel()->text().value_or("");
            if (c->checkBox()->isSelected()) s += "*";
            if (c->deleteBtn()->isHidden()) s += "-";
            out.push_back(s);
        }
        return out;
    }
    static void tapRow(MCDishAttrSettingVC& vc, NSInteger index) {
        auto c = row(vc, index);
        // In a helper a failed ASSERT returns from the helper alone; the calling test goes on
        // without the tap having happened.
        ASSERT_TRUE(c);
        uitest::tap(*c);
        testenv::runUntilIdle();
    }
    static void tapDelete(MCDishAttrSettingVC& vc, NSInteger index) {
        auto c = row(vc, index);
        ASSERT_TRUE(c);
        // Taps the button inside the cell, not the cell, which would switch the option on or off.
        // The rows below move up afterwards, so the same index then means the next option.
        uitest::tap(*c->deleteBtn());
        testenv::runUntilIdle();
    }
    static UIButton* footerButton(MCDishAttrSettingVC& vc) {
        // The button belongs to the footer view and is null while the footer isn't shown, so it is
        // fetched anew for each use and not kept.
        auto footer = std::dynamic_pointer_cast<KQTableViewBottonHeaderFooterView>(vc.tableView()->footerViewForSection(0));
        return footer ? footer->button() : nullptr;
    }
    // Opens the option editor from the footer, types and saves.
    void addOption(MCDishAttrSettingVC& vc, const std::string& typed) {
        UIButton* add = footerButton(vc);
        ASSERT_TRUE(add);
        uitest::tap(*add);
        settle();
        auto editor = std::dynamic_pointer_cast<MCDishFieldEditVC>(nav->topViewController());
        ASSERT_TRUE(editor) << "the option editor opens";
        uitest::typeText(*editor->editor()->textField(), typed);
        // Presses the bar button of whichever screen is on top: here it saves the option, on the
        // attribute screen it would delete the group. The editor must therefore have opened by
        // now.
        tapBar(false);
    }

    // The kinds reported so far, in order: 0 for a change to the offered options, 1 for deleting
    // the group.
    std::vector<int> reports;
};

TEST_F(DishAttrSettingTest, ShowsTheOptionsTickedWhenOfferedAndBuiltInOptionsCannotBeDeleted) {
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> rows;
        bool deletable; // the group has "删除"
        const char* name;
    };
    // In the options a "*" means offered. In the expected rows it means ticked, and "-" means no
    // delete button. In 口味 only "微辣" is not built in, so it alone can be deleted.
    const std::vector<Case> cases = {
        {{"大*", "小"}, {"大*-", "小-"}, false, "规格"},
        {{"麻辣", "香辣*", "糖醋", "鱼香", "豆豉", "微辣*"}, {"麻辣-", "香辣*-", "糖醋-", "鱼香-", "豆豉-", "微辣*"}, false, "口味"},
        // A group of the store's own: built-in option names keep no delete button there either.
        {{"大", "中杯*", "麻辣"}, {"大-", "中杯*", "麻辣-"}, true, "杯型"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto vc = open(group(c.name, c.options));
        EXPECT_EQ(vc->title(), c.name);
        EXPECT_EQ(rows(*vc), c.rows);
        EXPECT_EQ(vc->deleteItem() != nullptr, c.deletable);
        // Checks the button in the bar as well as the property, so an item that was made but not
        // shown, or the reverse, fails.
        EXPECT_EQ(barButton(false) != nullptr, c.deletable);
        UIButton* add = footerButton(*vc);
        ASSERT_TRUE(add);
        EXPECT_EQ(add->currentTitleText(), std::string("添加其他") + c.name);
        EXPECT_EQ(vc->tableView()->rectForFooterInSection(0).size.height, 44);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(DishAttrSettingTest, ATapTurnsAnOptionOnOrOffInTheSharedGroupAndReportsIt) {
    auto g = group("规格", {"大*", "小"});
    // Holds on to the record, so the identity check further down can tell a changed record from a
    // replaced one.
    const auto big = (*g->list)[0];
    auto vc = open(g);
    tapRow(*vc, 1);
    EXPECT_EQ(describe(*g), (std::vector<std::string>{"大*", "小*"}));
    EXPECT_EQ(rows(*vc), (std::vector<std::string>{"大*-", "小*-"}));
    // Leaves 小 as the one offered option. The tap is accepted, since the rule against a single
    // option applies on leaving and not while ticking.
    tapRow(*vc, 0);
    EXPECT_EQ(describe(*g), (std::vector<std::string>{"大", "小*"}));
    EXPECT_EQ(rows(*vc), (std::vector<std::string>{"大-", "小*-"}));
    EXPECT_EQ((*g->list)[0], big) << "the option records are changed in place";
    EXPECT_EQ(reports, (std::vector<int>{0, 0}));
}

TEST_F(DishAttrSettingTest, LeavingIsRefusedWithExactlyOneOfferedOptionAndTheSwipeIsOffMeanwhile) {
    struct Case {
        std::vector<std::string> options;
        bool leaves;
    };
    // Offered counts of 0, 1, 2 and 0: just the second is refused. None offered is allowed,
    // whether the group has options or is empty.
    const std::vector<Case> cases = {
        {{"大", "小"}, true},
        {{"大*", "小"}, false},
        {{"大*", "小*"}, true},
        {{}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        auto vc = open(group("规格", c.options));
        EXPECT_FALSE(nav->panGestireRecognizer()->isEnabled()) << "no edge swipe while the screen shows";
        // Counted beforehand because HUDs of earlier cases may still be listed; an unchanged count
        // shows that leaving brought no message.
        const auto hudsBefore = uitest::hudTexts().size();
        tapBack();
        if (c.leaves) {
            EXPECT_EQ(nav->topViewController(), home);
            EXPECT_EQ(uitest::hudTexts().size(), hudsBefore);
            EXPECT_TRUE(nav->panGestireRecognizer()->isEnabled());
        } else {
            EXPECT_EQ(nav->topViewController(), vc);
            EXPECT_EQ(uitest::lastHudText(), "不能只选择1个规格");
            EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->host, vc->view().get());
            EXPECT_NEAR(uitest::lastHudDuration(), 1.5, 0.3);
            // Ticking a second option lets it go.
            tapRow(*vc, 1);
            tapBack();
            EXPECT_EQ(nav->topViewController(), home);
        }
    }
}

TEST_F(DishAttrSettingTest, DeletingTheGroupIsReportedEvenWithOneOfferedOption) {
    // One offered option would block the way back, but deleting the group does not go through that
    // check.
    auto vc = open(group("杯型", {"中杯*", "大杯"}));
    tapBar(false);
    EXPECT_EQ(reports, std::vector<int>{1});
    EXPECT_EQ(nav->topViewController(), home) << "the opener popped it";
}

TEST_F(DishAttrSettingTest, AddsATrimmedOptionNotOfferedAndRefusesDuplicatesAndSeparators) {
    struct Case {
        std::string typed;
        std::vector<std::string> after; // the group afterwards
        std::string message;            // "" when none
    };
    // Blanks are cut off before the name is compared, so "  中杯  " meets the existing 中杯. A "|" is
    // refused because it joins the names in a combination's key: an option "中|大" would read like
    // two names. The last case types thirteen characters and keeps twelve.
    const std::vector<Case> cases = {
        {" \u3000微辣 \t", {"中杯*", "大", "微辣"}, ""},
        {"大", {"中杯*", "大"}, "该选项已存在"},
        {"  中杯  ", {"中杯*", "大"}, "该选项已存在"},
        {"中|大", {"中杯*", "大"}, "选项名不能含有“|”或“,”"},
        {"中,大", {"中杯*", "大"}, "选项名不能含有“|”或“,”"},
        {"   ", {"中杯*", "大", ""}, ""},
        // The editor takes twelve characters at most.
        {"一二三四五六七八九十甲乙丙", {"中杯*", "大", "一二三四五六七八九十甲乙"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new group for each case, as a successful addition changes the group itself.
        auto g = group("杯型", {"中杯*", "大"});
        auto vc = open(g);
        const auto hudsBefore = uitest::hudTexts().size();
        UIButton* add = footerButton(*vc);
        ASSERT_TRUE(add);
        uitest::tap(*add);
        settle();
        auto editor = std::dynamic_pointer_cast<MCDishFieldEditVC>(nav->topViewController());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->title(), "添加杯型");
        EXPECT_TRUE(nav->panGestireRecognizer()->isEnabled()) << "the editor may be swiped away";
        EXPECT_NE(uitest::findViewWithText(*editor->view(), "杯型名"), nullptr);
        uitest::typeText(*editor->editor()->textField(), c.typed);
        tapBar(false);

        // Refused or not, the editor is gone by now, so the message has to appear on the attribute
        // screen.
        EXPECT_EQ(nav->topViewController(), vc) << "the editor closes either way";
        EXPECT_FALSE(nav->panGestireRecognizer()->isEnabled());
        EXPECT_EQ(describe(*g), c.after);
        if (c.message.empty()) {
            EXPECT_EQ(uitest::hudTexts().size(), hudsBefore);
            ASSERT_EQ(rows(*vc).size(), c.after.size()) << "the rows follow";
            EXPECT_EQ(rows(*vc).back(), c.after.back()) << "a new option is not ticked and may be deleted";
        } else {
            EXPECT_EQ(uitest::lastHudText(), c.message);
            EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->host, vc->view().get()) << "shown over the attribute screen";
            EXPECT_NEAR(uitest::lastHudDuration(), 1.5, 0.3);
        }
        EXPECT_TRUE(reports.empty()) << "a new option changes no combination";
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(DishAttrSettingTest, TenOptionsAreTheMostEvenWhenNoneIsOffered) {
    // Nine options and none offered: the limit goes by the number of options in the group, ticked
    // or not.
    auto g = group("杯型", {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    auto vc = open(g);
    // The tenth option is still accepted; the next tap on the footer is the first one refused,
    // before an editor opens.
    addOption(*vc, "10");
    ASSERT_EQ(g->list->size(), 10u);
    uitest::tap(*footerButton(*vc));
    settle();
    EXPECT_EQ(nav->topViewController(), vc) << "no editor opens";
    EXPECT_EQ(uitest::lastHudText(), "最大选项数不能超过10个");
    EXPECT_NEAR(uitest::lastHudDuration(), 1.0, 0.3);
    ASSERT_EQ(g->list->size(), 10u);
}

TEST_F(DishAttrSettingTest, DeletingAnOfferedOptionReportsItAndLeavesItNotOffered) {
    auto g = group("杯型", {"中杯*", "特大杯", "超大杯*", "大"});
    // Keeps the record alive after the list lets go of it, so its state can be read once it is
    // deleted.
    const auto superCup = (*g->list)[2];
    auto vc = open(g);

    tapDelete(*vc, 1); // not offered: nothing to report
    EXPECT_EQ(describe(*g), (std::vector<std::string>{"中杯*", "超大杯*", "大"}));
    EXPECT_TRUE(reports.empty());

    // The same index as before, but 特大杯 is gone and 超大杯 has moved up to row 1.
    tapDelete(*vc, 1); // offered
    EXPECT_EQ(describe(*g), (std::vector<std::string>{"中杯*", "大"}));
    // Here isAvailable being true means not offered, the reverse of what the name suggests, so
    // deletion switches the option off as well as removing it.
    EXPECT_TRUE(superCup->isAvailable) << "the deleted option is no longer offered";
    EXPECT_EQ(reports, std::vector<int>{0});
    EXPECT_EQ(rows(*vc), (std::vector<std::string>{"中杯*", "大-"}));

    // One offered option left: it cannot be left, until that one goes too.
    tapBack();
    EXPECT_EQ(nav->topViewController(), vc);
    // Removes the last offered option. That leaves none offered, which is a state the screen may
    // be left in.
    tapDelete(*vc, 0);
    EXPECT_EQ(describe(*g), std::vector<std::string>{"大"});
    EXPECT_EQ(reports, (std::vector<int>{0, 0}));
    tapBack();
    EXPECT_EQ(nav->topViewController(), home);
}

TEST_F(DishAttrSettingTest, OptionNamesAreTrimmedOfUnicodeBlanksOnly) {
    // Blanks go from both ends and stay inside, as in "中 杯". The ideographic space, the no-break
    // space and the line separator count as blanks. A byte that is not valid UTF-8 is kept as it
    // is, and the space after it is still removed.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {" \n\r\t", ""},
        {"\u3000大杯\u3000", "大杯"},
        {"\u00a0中 杯\u2028", "中 杯"},
        {"大\u200b", "大\u200b"}, // a zero-width space is no blank
        {"😀 ", "😀"},
        {std::string("\xff") + " ", "\xff"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(MCDishAttrCombChooseAdapter::trimmedName(in), out) << in;
}

} // namespace
