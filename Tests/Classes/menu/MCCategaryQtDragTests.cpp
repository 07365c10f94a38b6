// The group list in the program's window: a person presses a group with the
// mouse, holds it, drags it to a new place, lets go and clicks 完成; the
// server keeps the order and a fresh load shows it.

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Qt/QtViewHost.h"
#include "Tests/Classes/menu/CategaryScreensFixture.h"
#include "Tests/support/HostMouse.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {

void mouse(QtViewHost& host, QEvent::Type type, const CGPoint& at) { uitest::mouseInHost(host, type, at); }

} // namespace

class MCCategaryQtDragTest : public CategaryScreensTest {};

TEST_F(MCCategaryQtDragTest, AMousePressHoldAndDragReordersTheGroupsAndTheOrderHolds) {
    auto screen = std::dynamic_pointer_cast<MCCategaryManagerVC>(
        UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCCategaryManagerVC"));
    ASSERT_TRUE(screen);
    push(screen);
    QtViewHost host;
    host.setFollowsKeyWindow(true);
    host.show();
    host.syncNow();

    auto clickButton = [&](const std::string& title) {
        auto header = screen->tableView()->headerViewForSection(0);
        ASSERT_TRUE(header);
        UIButton* button = uitest::findButtonWithTitle(*header, title);
        ASSERT_TRUE(button) << title;
        const CGPoint at = uitest::rootPoint(*button);
        mouse(host, QEvent::MouseButtonPress, at);
        testenv::advance(0.05);
        mouse(host, QEvent::MouseButtonRelease, at);
        testenv::runUntilIdle();
        host.syncNow();
    };
    clickButton("排序");
    ASSERT_EQ(screen->status(), 1);
    host.syncNow();

    UITableView& table = *screen->tableView();
    table.layoutIfNeeded();
    auto rowPoint = [&](NSInteger row) {
        const CGRect r = table.rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        return uitest::rootPoint(table, CGPoint{120, CGRectGetMidY(r)});
    };
    // 特色菜推荐 (row 0) held, then dragged down past three rows.
    const CGPoint from = rowPoint(0), to = rowPoint(3);
    mouse(host, QEvent::MouseButtonPress, from);
    testenv::advance(0.6);  // held still: the row lifts
    host.syncNow();
    for (int i = 1; i <= 10; ++i) {
        mouse(host, QEvent::MouseMove, CGPoint{from.x, from.y + (to.y - from.y) * i / 10});
        testenv::advance(0.016);
    }
    mouse(host, QEvent::MouseButtonRelease, to);
    testenv::advance(0.5);
    testenv::runUntilIdle();
    host.syncNow();

    const std::vector<std::string> dragged = {"热菜", "凉菜", "汤品饮品", "特色菜推荐", "精选套餐", "主食", "餐位", "餐具"};
    std::vector<std::string> shown;
    for (const auto& f : screen->dataSource()) shown.push_back(f->dishGroup()->dishGroupName.value_or("?"));
    EXPECT_EQ(shown, dragged);

    clickButton("完成");
    settle();
    EXPECT_EQ(screen->status(), 0);
    EXPECT_EQ(serverGroupNames(), dragged);
    screen->loadData();
    settle();
    shown.clear();
    for (const auto& f : screen->dataSource()) shown.push_back(f->dishGroup()->dishGroupName.value_or("?"));
    EXPECT_EQ(shown, dragged);
}
