/*
 * Shows a settings screen built from groups of items and checks what its rows do when tapped and
 * how they are drawn. A test passes a function that fills the screen; the screen runs it while its
 * view loads and then reloads the table, which makes cells from the items. Taps go through the
 * real cells to the item's option, its destination or its switch. The last test needs no screen
 * and gives one cell several items in turn, to see that nothing of an earlier item stays behind.
 */
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KTBaseSettingVC.h"
#include "Classes/kits/KTSettingArrowItem.h"
#include "Classes/kits/KTSettingLabelItem.h"
#include "Classes/kits/KTSettingSwitchItem.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class Settings : public KTBaseSettingVC {
public:
    // Must be set before the view loads, as it is read once, in viewDidLoad.
    std::function<void(Settings&)> fill;
    void viewDidLoad() override {
        KTBaseSettingVC::viewDidLoad();
        if (fill) fill(*this);
        // The groups were added after the base had set up its table, so the table has to be told
        // to read them.
        tableView()->reloadData();
    }
};

struct BaseSettingVCShown {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>();
    std::shared_ptr<Settings> screen = std::make_shared<Settings>();
    std::shared_ptr<KQNavigationController> nav;
    explicit BaseSettingVCShown(std::function<void(Settings&)> fill) {
        // Stored before the window shows the screen; set later, it would miss viewDidLoad and the
        // table would stay empty.
        screen->fill = std::move(fill);
        nav = std::make_shared<KQNavigationController>(screen);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    // Gives null when the table has no cell for that row or the cell is of another type, so
    // callers that go on to use it check it or rely on the row being on screen.
    std::shared_ptr<KTSettingCell> cell(NSInteger section, NSInteger row) {
        return std::dynamic_pointer_cast<KTSettingCell>(screen->tableView()->cellForRowAtIndexPath(NSIndexPath{section, row}));
    }
};

TEST(KTBaseSettingVC, TapsRunTheOptionElsePushTheDestinationTitledAfterTheRow) {
    // The counters are declared before the fixture, so they outlive the screen whose items refer
    // to them.
    int options = 0;
    int made = 0;
    std::shared_ptr<KTSettingSwitchItem> sw;
    BaseSettingVCShown s([&](Settings& vc) {
        auto g = std::make_shared<KTSettingGroup>();
        auto both = KTSettingArrowItem::itemWithIcon(std::nullopt, "两者都有", [&made] {
            ++made;
            return std::make_shared<UIViewController>();
        });
        // This row has both a destination and an option. The option wins: after the tap options is
        // 1 and made is still 0, so the destination was not even built.
        both->option = [&options] { ++options; };
        g->settingItems.push_back(both);
        g->settingItems.push_back(KTSettingArrowItem::itemWithIcon(std::nullopt, "关于我们", [&made] {
            ++made;
            return std::make_shared<UIViewController>();
        }));
        g->settingItems.push_back(KTSettingItem::itemWithTitle("无事"));
        sw = KTSettingSwitchItem::itemWithTitle("新订单提醒");
        sw->switchIsOn = true;
        g->settingItems.push_back(sw);
        vc.settingGroups().push_back(g);
    });
    uitest::tap(*s.cell(0, 0));
    EXPECT_EQ(options, 1);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(s.screen->tableView()->indexPathForSelectedRow());  // deselected at once
    uitest::tap(*s.cell(0, 2));
    // One controller on the stack is the settings screen itself, so the plain row pushed nothing.
    // It is tapped before the destination row, while the stack is still untouched.
    EXPECT_EQ(s.nav->viewControllers().size(), 1u);
    uitest::tap(*s.cell(0, 1));
    // The destination is made by the tap and not when the row is filled in, as the count was 0
    // until now.
    EXPECT_EQ(made, 1);
    ASSERT_EQ(s.nav->viewControllers().size(), 2u);
    EXPECT_EQ(s.nav->topViewController()->title(), "关于我们");
    // Lets the push animation run out before the screen is popped again.
    testenv::advance(0.4);
    s.nav->popViewControllerAnimated(false);

    // The switch hands itself and the item to the block; the item keeps its value.
    std::vector<bool> heard;
    sw->onSwithChangeAction = [&](UISwitch& control, KTSettingSwitchItem& item) {
        heard.push_back(control.isOn());
        EXPECT_EQ(&item, sw.get());
    };
    auto switchCell = s.cell(0, 3);
    ASSERT_TRUE(switchCell);
    // The switch row shows no selection, since its control and not the row takes the tap.
    EXPECT_EQ(switchCell->selectionStyle(), UITableViewCellSelectionStyle::None);
    ASSERT_EQ(switchCell->accessoryView(), switchCell->swithView());
    EXPECT_TRUE(switchCell->swithView()->isOn());
    uitest::tap(*switchCell->swithView());
    // The item began as on, so one tap turns the control off and the block hears a single false.
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_TRUE(sw->switchIsOn);
}

// Type 2 draws each line across the whole width, type 1 does so for the last row and starts the
// others at the title, and type 0 gives the lines no width.
TEST(KTBaseSettingVC, HairlinesFollowTheLineType) {
    struct Case {
        int type;
        bool lastFullWidth;  // the last row's line spans the width
        bool lines;
    };
    for (const Case c : {Case{2, true, true}, Case{1, true, true}, Case{0, false, false}}) {
        BaseSettingVCShown s([&](Settings& vc) {
            auto g = std::make_shared<KTSettingGroup>();
            for (const char* t : {"一", "二", "三"}) g->settingItems.push_back(KTSettingArrowItem::itemWithTitle(t));
            vc.settingGroups().push_back(g);
            // Set inside the fill function, so it is in place before the table is reloaded and the
            // cells are made.
            vc.cellSeparatorLineType = c.type;
        });
        for (NSInteger r = 0; r < 3; ++r) {
            auto cell = s.cell(0, r);
            ASSERT_TRUE(cell);
            cell->layoutIfNeeded();
            const double w = cell->bounds().size.width;
            const CGRect under = cell->underDivider()->frame();
            const CGRect top = cell->topDivider()->frame();
            // Each row draws the line under itself, so a top line is needed on the first row
            // alone. This holds for type 0 as well, where the line is unhidden but has no width.
            EXPECT_EQ(cell->topDivider()->isHidden(), r != 0) << c.type;
            if (!c.lines) {
                EXPECT_DOUBLE_EQ(under.size.width, 0);
                EXPECT_DOUBLE_EQ(top.size.width, 0);
                continue;
            }
            // The line starts one point above the bottom of the content: in a content view 44 high
            // it would be at 43.
            EXPECT_DOUBLE_EQ(under.origin.y, cell->contentView()->frame().size.height - 1);
            EXPECT_DOUBLE_EQ(under.size.height, 0.3);
            EXPECT_DOUBLE_EQ(top.size.width, w);
            // With type 1, rows 0 and 1 are inset and row 2, the last of the three, is full; with
            // type 2 all three are full.
            const bool full = c.type == 2 || r == 2;
            if (full) {
                EXPECT_DOUBLE_EQ(under.origin.x, 0) << c.type << " row " << r;
                EXPECT_DOUBLE_EQ(under.size.width, w);
            } else {
                EXPECT_DOUBLE_EQ(under.origin.x, cell->textLabel()->frame().origin.x);
                EXPECT_GT(under.origin.x, 0);
            }
            EXPECT_EQ(cell->underDivider()->backgroundColor()->argb(), 0xFFD6D6D6u);
        }
    }
}

// One cell takes a label item, a framed label item, a plain item and an arrow item in that order.
// The order matters, because each step checks that what the item before it set has been replaced.
TEST(KTSettingCell, ReusedCellsTakeEachItemAfresh) {
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 400), UITableViewStyle::Grouped);
    auto cell = KTSettingCell::cellWithTableView(*table);
    EXPECT_EQ(cell->reuseIdentifier(), "settingCell");
    auto label = KTSettingLabelItem::itemWithTitle("版本");
    label->labelText = "1.0";
    label->subTitle = "详情";
    cell->setItem(label);
    EXPECT_EQ(cell->accessoryView(), cell->labelView());
    EXPECT_EQ(cell->labelView()->bounds().size, (CGSize{150, 30}));  // zero labelFrame: left as made
    EXPECT_EQ(cell->labelView()->textValue(), "1.0");
    EXPECT_EQ(cell->detailTextLabel()->textValue(), "详情");
    auto framed = KTSettingLabelItem::itemWithTitle("x");
    framed->labelFrame = CGRectMake(0, 0, 80, 20);
    cell->setItem(framed);
    // A frame given by the item replaces the 150 by 30 that the label had until now.
    EXPECT_EQ(cell->labelView()->frame(), CGRectMake(0, 0, 80, 20));
    // No subtitle: the detail is emptied even when the cell showed one.
    auto plain = KTSettingItem::itemWithTitle("无");
    cell->setItem(plain);
    EXPECT_EQ(cell->detailTextLabel()->textValue(), "");
    // The label view from the item before must go, as a plain item has nothing to show there.
    EXPECT_EQ(cell->accessoryView(), nullptr);
    auto arrow = KTSettingArrowItem::itemWithIcon("no_such_icon", "箭头");
    cell->setItem(arrow);
    EXPECT_EQ(cell->accessoryView(), cell->arrowView());
    ASSERT_TRUE(cell->arrowView()->image());
    EXPECT_EQ(cell->imageView()->image(), nullptr);  // a missing icon leaves it empty
    // A touched row shows no highlight.
    cell->setHighlighted(true, false);
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(arrow->objectData().has_value());
}

} // namespace
