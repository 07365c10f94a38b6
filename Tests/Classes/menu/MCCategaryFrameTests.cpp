// The rows of the dish group list: kinds, default introductions, the
// precomputed layout and the three cells.

#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/menu/MCCategaryCell.h"
#include "Classes/menu/MCCategaryFrame.h"
#include "Platform/UIKit/UIFont.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Fills a record with just the fields these tests vary. intro and dishIds stay optional because a
// missing value and an empty string are separate inputs, and both have to lead to the same row.
std::shared_ptr<MCDishCategoryGroupInfo> group(NSInteger type, const std::string& name,
                                               const std::optional<std::string>& intro,
                                               const std::optional<std::string>& dishIds) {
    auto g = std::make_shared<MCDishCategoryGroupInfo>();
    g->idStr = "G";
    g->groupType = type;
    g->dishGroupName = name;
    g->intro = intro;
    g->dishIds = dishIds;
    return g;
}

// The width goes in first and the group second. The tests read title, introduction and rectangles
// straight after setDishGroup, with no further layout call in between.
std::shared_ptr<MCCategaryFrame> frameOf(const std::shared_ptr<MCDishCategoryGroupInfo>& g, double width = 375) {
    auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCCategaryFrame>(width);
    f->setDishGroup(g);
    return f;
}

// The default for system types 1, 2 and 4. Type 3 has a text of its own, and so has the set-meal
// group, which is recognised by its name while its type is 0.
const char* const kSystemIntro = "系统默认分类，打印时将在其他菜品之后";
const char* const kSpecialIntro = "系统默认分类，展示本店特色菜";
const char* const kSetMealIntro = "系统默认分类，展示本店套餐";

TEST(MCCategaryFrameTest, KindsGiveTitleIntroductionAndHeight) {
    struct Case {
        const char* what;
        NSInteger type;
        std::string name;
        std::optional<std::string> intro;
        std::optional<std::string> dishIds;
        std::string title;
        std::optional<std::string> shownIntro;
        bool system;
    };
    // The rows fix the order of precedence: a group's own non-empty introduction beats the
    // default, and a system type beats the set-meal name. The number in the title counts the
    // comma-separated ids, so "3,5,9" gives 3, while an empty or missing list gives 0 and not 1.
    const std::vector<Case> cases = {
        {"own group, three dishes", 0, "热菜", "", "3,5,9", "热菜（3）", std::nullopt, false},
        {"own group, no dishes", 0, "凉菜", std::nullopt, "", "凉菜（0）", std::nullopt, false},
        {"own group, ids missing", 0, "凉菜", std::nullopt, std::nullopt, "凉菜（0）", std::nullopt, false},
        {"own group with its own introduction", 0, "汤", "每日现煲", "1", "汤（1）", "每日现煲", false},
        {"system type 1", 1, "主食", "", "1,2", "主食（2）", kSystemIntro, true},
        {"system type 2", 2, "餐位", std::nullopt, "1", "餐位（1）", kSystemIntro, true},
        {"system type 4", 4, "餐具", "", "", "餐具（0）", kSystemIntro, true},
        {"system group's own introduction wins", 1, "主食", "米饭面点", "1", "主食（1）", "米饭面点", true},
        {"special dishes", 3, "特色菜推荐", "", "1,2,3,4", "特色菜推荐（4）", kSpecialIntro, true},
        {"set meals by name", 0, "精选套餐", "", "7,8", "精选套餐（2）", kSetMealIntro, true},
        {"type wins over the set-meal name", 1, "精选套餐", "", "", "精选套餐（0）", kSystemIntro, true},
        {"type 5 is the store's own", 5, "小吃", "", "", "小吃（0）", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = group(c.type, c.name, c.intro, c.dishIds);
        auto f = frameOf(g);
        ASSERT_TRUE(f->fTitleText());
        EXPECT_EQ(f->fTitleText()->string(), c.title);
        EXPECT_EQ(f->fIntroText(), c.shownIntro);
        // The height follows the introduction that is shown, not the one stored: type 1 with an
        // empty introduction still gets 60, because the default text fills the second line.
        EXPECT_EQ(f->contentSize.height, c.shownIntro ? 60 : 50);
        EXPECT_EQ(f->contentSize.width, 375);
        EXPECT_EQ(MCCategaryFrame::isSystemGroup(*g), c.system);
        EXPECT_EQ(f->dishGroup(), g);
    }
}

TEST(MCCategaryFrameTest, TitleFontsAndFramesFollowTheIntroductionLine) {
    const auto font16 = UIFont::systemFontOfSize(16);
    const auto font14 = UIFont::systemFontOfSize(14);

    // A width other than 375 shows that the rectangles are worked out from the width passed in.
    auto withIntro = frameOf(group(1, "主食", "", "1,2"), 320);
    // The text heights are measured with the same two fonts instead of being written as numbers,
    // so the expectations hold whatever the font metrics are.
    const double hT = kt_sizeWithFont("主食（2）", font16).height;
    const double hI = kt_sizeWithFont(kSystemIntro, font14).height;
    ASSERT_GT(hT, 0);
    ASSERT_GT(hI, 0);
    // Title, a gap of 5 and introduction are centred as one block. With heights of 20 and 16, for
    // example, the title would start at (60 - 20 - 16 - 5) / 2 = 9.5 and the introduction at 9.5 +
    // 20 + 5 = 34.5.
    EXPECT_DOUBLE_EQ(withIntro->titleFrame().origin.y, (60 - hT - hI - 5) / 2);
    EXPECT_EQ(withIntro->titleFrame().origin.x, 10);
    // The title runs from 10 to 294. The arrow starts at 304 and ends at 310, which leaves 10
    // between title and arrow and 10 to the right edge.
    EXPECT_EQ(withIntro->titleFrame().size.width, 320 - 36);
    EXPECT_DOUBLE_EQ(withIntro->titleFrame().size.height, hT);
    EXPECT_DOUBLE_EQ(withIntro->introFrame().origin.y, CGRectGetMaxY(withIntro->titleFrame()) + 5);
    EXPECT_DOUBLE_EQ(withIntro->introFrame().size.height, hI);
    // The arrow is 12 high, so (60 - 12) / 2 = 24 centres it. The separator takes the last point
    // of the row, from 59 to 60.
    EXPECT_EQ(withIntro->nextFrame(), CGRectMake(320 - 16, 24, 6, 12));
    EXPECT_EQ(withIntro->lineFrame(), CGRectMake(0, 59, 320, 1));

    // Without an introduction the same rules apply to a height of 50: the arrow sits at (50 - 12)
    // / 2 = 19 and the separator at 49.
    auto plain = frameOf(group(0, "热菜", "", "1"), 320);
    EXPECT_DOUBLE_EQ(plain->titleFrame().origin.y, (50 - kt_sizeWithFont("热菜（1）", font16).height) / 2);
    EXPECT_EQ(plain->introFrame().size.height, 0);
    EXPECT_EQ(plain->nextFrame(), CGRectMake(320 - 16, 19, 6, 12));
    EXPECT_EQ(plain->lineFrame(), CGRectMake(0, 49, 320, 1));

    // The name in 16 pt, the count in 14 pt.
    const auto& title = *withIntro->fTitleText();
    ASSERT_TRUE(title.attributesAtIndex(0).font);
    EXPECT_EQ(title.attributesAtIndex(0).font->pointSize(), 16);
    // The index counts characters, not UTF-8 bytes: the name 主食 takes 0 and 1, so 2 is the opening
    // bracket, where the count part begins.
    ASSERT_TRUE(title.attributesAtIndex(2).font);
    EXPECT_EQ(title.attributesAtIndex(2).font->pointSize(), 14);
}

TEST(MCCategaryFrameTest, TheNormalCellShowsTheLayoutAndAReusedCellTakesTheNewOne) {
    UITableView table(CGRectMake(0, 0, 375, 600));
    auto cell = MCCategaryCell::cellWithTableView(table);
    auto system = frameOf(group(3, "特色菜推荐", "", "1,2"));
    cell->setFrameData(system);
    EXPECT_EQ(cell->titleLabel()->attributedText()->string(), "特色菜推荐（2）");
    EXPECT_EQ(cell->introLabel()->text(), std::optional<std::string>(kSpecialIntro));
    EXPECT_EQ(cell->wrapperView()->frame(), CGRectMake(0, 0, 375, 60));
    EXPECT_EQ(cell->titleLabel()->frame(), system->titleFrame());
    EXPECT_EQ(cell->introLabel()->frame(), system->introFrame());
    EXPECT_EQ(cell->nextImage()->frame(), system->nextFrame());
    EXPECT_EQ(cell->lineView()->frame(), system->lineFrame());
    EXPECT_TRUE(cell->nextImage()->image()) << "next_right_arrow";

    // The same cell goes from a row of 60 to one of 50, so the old introduction and the old
    // wrapper height must both be replaced. The text check accepts a missing text as well as an
    // empty one.
    auto own = frameOf(group(0, "热菜", "", ""));
    cell->setFrameData(own);
    EXPECT_EQ(cell->titleLabel()->attributedText()->string(), "热菜（0）");
    EXPECT_FALSE(cell->introLabel()->text().value_or("").size()) << "no introduction line left over";
    EXPECT_EQ(cell->wrapperView()->frame(), CGRectMake(0, 0, 375, 50));
    EXPECT_EQ(cell->frameData(), own);
}

// Records the taps the cells pass on.
class Listener : public MCSortCategaryCellDelegate, public MCEditeCategaryCellDelegate {
public:
    std::vector<std::pair<NSInteger, std::int64_t>> taps; // (tag, type; 0 for to-top)
    // Both delegate interfaces write to one list, so the final comparison also covers the order of
    // taps across the two cells.
    void clickTopBtn(UIButton& button) override { taps.emplace_back(button.tag(), 0); }
    void clickBtn(UIButton& button, std::int64_t type) override { taps.emplace_back(button.tag(), type); }
};

TEST(MCCategaryFrameTest, SortAndEditCellsTellTheirDelegateWhichButtonOfWhichRow) {
    auto listener = std::make_shared<Listener>();
    // The two cells share a parent but lie at 0 to 50 and 50 to 100, so they do not overlap.
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 375, 200));

    auto sortCell = std::make_shared<MCSortCategaryCell>();
    sortCell->setFrame(CGRectMake(0, 0, 375, 50));
    root->addSubview(sortCell);
    sortCell->layoutIfNeeded();
    sortCell->toTop()->setTag(3);
    // This tap comes before a delegate is set and must leave no entry. The same tap after the
    // assignment gives {3, 0}.
    uitest::tap(*sortCell->toTop());
    sortCell->delegate = listener;
    uitest::tap(*sortCell->toTop());

    auto editCell = std::make_shared<MCEditeCategaryCell>();
    editCell->setFrame(CGRectMake(0, 50, 375, 50));
    root->addSubview(editCell);
    editCell->layoutIfNeeded();
    editCell->delegate = listener;
    editCell->editeBtn()->setTag(2);
    editCell->deleteBtn()->setTag(2);
    uitest::tap(*editCell->editeBtn());
    uitest::tap(*editCell->deleteBtn());
    // A button that is neither of the cell's own two goes straight to the handler, which must not
    // report it under either type.
    UIButton stranger;
    editCell->editeCategaryCellClick(stranger);

    // The tag names the row and the second number the button: 1 for editing and 2 for deleting,
    // both from row 2.
    const std::vector<std::pair<NSInteger, std::int64_t>> expected = {{3, 0}, {2, 1}, {2, 2}};
    EXPECT_EQ(listener->taps, expected) << "no delegate: nothing; a stranger button: nothing";
}

} // namespace
