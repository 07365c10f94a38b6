// The order list screen against the store simulator: paging with pull-down
// and pull-up, the placeholder, failures, a pull-down while a page loads, the
// cell buttons and row taps (what they send, which screen they ask for and
// the order handed over), the reminder marks and the tab badge, the store's
// functions (not-open view, bar buttons) and dialling.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCAccount.h"
#include "Classes/core/MCCompanyFunction.h"
#include "Classes/setting/MCCompanyInfo.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Classes/order/MCOrderIndexVC.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Classes/core/MCRefreshHeader.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSKeyedArchiver.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/OrderScreensTestFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/HostMouse.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>

namespace {

std::set<std::string> storedReminders() {
    auto data = NSUserDefaults::standardUserDefaults()->dataForKey("new_order_remind");
    if (!data) return {};
    return NSKeyedUnarchiver::unarchiveObjectWithData<std::set<std::string>>(*data).value_or(std::set<std::string>{});
}

void storeReminders(const std::set<std::string>& ids) {
    auto data = NSKeyedArchiver::archivedDataWithRootObject(ids);
    ASSERT_TRUE(data);
    NSUserDefaults::standardUserDefaults()->setData(*data, "new_order_remind");
}

class MCOrderIndexVCTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        registerScreens();
        NSUserDefaults::standardUserDefaults()->removeObjectForKey("new_order_remind");
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions());
        ASSERT_TRUE(MCAccount::currentAccount()->hasFuncType("electronicMenu"));
        sim->clearRequests();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        vc.reset();
        nav.reset();
        testenv::runUntilIdle();
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    static void registerScreens() {
        UIStoryboard::removeAllRegistrationsForTesting();
        MCOrderIndexVC::registerStoryboard();
        auto sb = UIStoryboard::storyboardWithName("Order");
        for (const char* id : {"MCOrderDetailVC", "MCChooseTableVC", "MCOrderRemarkVC", "MCChangePriceDetailVC",
                               "MCGatheringVC", "MCMerchantMenuVC", "MCOrderSearchVC", "MCOrderHistoryVC"}) {
            const std::string name = id;
            sb->registerViewController(name, [name] { return std::make_shared<FakeOrderScreen>(name); });
        }
    }

    static void editAccount(const std::function<void(MCAccount&)>& change) {
        auto account = MCAccount::currentAccount();
        change(*account);
        account->save();
    }
    static void dropFunction(const std::string& funType) {
        editAccount([&](MCAccount& a) {
            auto& list = *a.companyFunctionsRight;
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& f) { return f->funType == funType; }),
                       list.end());
        });
    }

    // The list as the storyboard's initial screen, first in a navigation
    // controller in the key window (the employee's tab wraps it so).
    void open() {
        vc = std::dynamic_pointer_cast<MCOrderIndexVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateInitialViewController());
        ASSERT_TRUE(vc);
        nav = std::make_shared<UINavigationController>(vc);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        testenv::runUntilIdle();
    }
    bool settled() {
        return testenv::runUntil([&] { return !vc->isLoading(); }) && (testenv::runUntilIdle(), true);
    }
    void openLoaded() {
        open();
        ASSERT_TRUE(settled());
        ASSERT_EQ(vc->dataSource().size(), 10u);
    }

    // The list loaded on a fresh simulator, with no request recorded yet.
    void openAfresh() {
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions());
        openLoaded();
        sim->clearRequests();
    }

    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> pages;
        for (const auto& r : sim->requestsTo("/order/queryOrderListByGroupStatus.action"))
            pages.push_back(r["params"].value("page", ""));
        return pages;
    }

    NSInteger rowOf(const std::string& orderId) const {
        const auto& rows = vc->dataSource();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->orderInfo()->orderId == orderId) return static_cast<NSInteger>(i);
        return -1;
    }
    std::shared_ptr<MCOrderIndexCellFrame> frameOf(const std::string& orderId) const {
        const NSInteger row = rowOf(orderId);
        return row < 0 ? nullptr : vc->dataSource()[static_cast<size_t>(row)];
    }
    // The cell showing the order, scrolled into sight.
    MCOrderIndexCell* cellOf(const std::string& orderId) {
        const NSInteger row = rowOf(orderId);
        if (row < 0) return nullptr;
        UITableView& table = *vc->tableView();
        const auto path = NSIndexPath::indexPathForRow(row, 0);
        table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        return dynamic_cast<MCOrderIndexCell*>(table.cellForRowAtIndexPath(path).get());
    }
    // A refresh view starts loading as a finger would make it (after its
    // first drawing), and its action runs once its inset animation ends.
    static void startLoading(const std::shared_ptr<KTAbstractRefreshView>& v) {
        ASSERT_TRUE(v);
        if (v->state() == KTRefreshStateNone) v->renderImage();
        v->startRefresh();
        testenv::advance(0.6);
    }
    // The same, for a row that must be there (a missing row fails the test).
    MCOrderIndexCell& cell(const std::string& orderId) {
        MCOrderIndexCell* c = cellOf(orderId);
        if (!c) throw std::runtime_error("no row shows order " + orderId);
        return *c;
    }
    void pullDown() { startLoading(kt_refreshHeader(*vc->tableView())); }
    void pullUp() { startLoading(kt_refreshFooter(*vc->tableView())); }

    FakeOrderScreen* topScreen() const { return dynamic_cast<FakeOrderScreen*>(nav->topViewController().get()); }
    static bool asked(const std::string& identifier, const std::string& segue = "") {
        const auto& r = UIStoryboard::requests();
        return std::any_of(r.begin(), r.end(), [&](const UIStoryboard::Request& q) {
            return q.storyboard == "Order" && q.identifier == identifier && q.segue == segue;
        });
    }
    static bool hudShown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<MCOrderIndexVC> vc;
};

// ---- loading and paging ----

TEST_F(MCOrderIndexVCTest, ShowsPagesAndSaysWhenThereIsNoMore) {
    open();
    EXPECT_EQ(vc->title(), "订单");
    EXPECT_TRUE(hudShown("正在加载..."));
    ASSERT_TRUE(settled());
    ASSERT_EQ(vc->dataSource().size(), 10u);
    EXPECT_EQ(vc->pageIndex(), 2);
    EXPECT_TRUE(kt_refreshFooter(*vc->tableView()));
    EXPECT_EQ(vc->noticeHudIfMade()->status(), 1);
    // The newest order first, with its Chinese texts and price on screen.
    MCOrderIndexCell* first = cellOf("201612140007");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(rowOf("201612140007"), 0);
    EXPECT_EQ(first->statusLabel()->text(), "未入座");
    EXPECT_EQ(first->priceLabel()->text().value_or("").rfind("¥", 0), 0u);
    EXPECT_EQ(first->rightBtn()->currentTitleText(), "入座");
    // The table asks the frames for the heights.
    const auto path = NSIndexPath::indexPathForRow(0, 0);
    EXPECT_DOUBLE_EQ(vc->tableView()->rectForRowAtIndexPath(path).size.height, vc->dataSource()[0]->height());

    pullUp();
    ASSERT_TRUE(settled());
    EXPECT_EQ(vc->dataSource().size(), 14u);
    EXPECT_EQ(vc->pageIndex(), 3);

    pullUp();
    ASSERT_TRUE(settled());
    EXPECT_EQ(vc->dataSource().size(), 14u);
    EXPECT_EQ(vc->pageIndex(), 3);
    EXPECT_EQ(uitest::lastHudText(), "没有更多订单...");
    EXPECT_FALSE(hudShown("获取数据失败，请稍候再试"));
    testenv::advance(1);
    pullUp(); // the same page again
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3", "3"}));
}

// The server's "no orders" ("20", or "00" without records) is an empty store:
// 暂无订单 and no message. A page 1 that failed (a code of failure, an HTTP
// error, a reply that is no JSON) says so and how to try again in its notice
// alone (no message drawn over it), never 暂无订单.
TEST_F(MCOrderIndexVCTest, FirstPageEmptyOrFailing) {
    struct Case {
        const char* what;
        Json answer;
        bool failed;
    };
    const std::vector<Case> cases = {
        {"code 20", {{"returnCode", "20"}}, false},
        {"00 without records", {{"json", {{"returnCode", "00"}, {"returnMsg", ""}, {"orderList", Json::array()}}}}, false},
        {"code 99", {{"returnCode", "99"}}, true},
        {"server error", {{"status", 503}, {"body", "Service Unavailable"}, {"contentType", "text/plain"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressHud::resetLogForTesting();
        sim->overridePath("/order/queryOrderListByGroupStatus.action", c.answer);
        open();
        ASSERT_TRUE(settled());
        EXPECT_TRUE(vc->dataSource().empty());
        KQLoadingHud* placeholder = vc->noticeHudIfMade();
        ASSERT_NE(placeholder, nullptr);
        EXPECT_FALSE(placeholder->isHidden());
        EXPECT_EQ(placeholder->status(), c.failed ? 3 : 4);
        EXPECT_EQ(placeholder->textLabel()->text(), c.failed ? "加载失败，下拉重新加载" : "暂无订单");
        EXPECT_TRUE(placeholder->reloadBtn()->isHidden()) << "pulling down tries again";
        EXPECT_EQ(vc->pageIndex(), 1);
        EXPECT_FALSE(kt_refreshFooter(*vc->tableView()));
        EXPECT_FALSE(hudShown("获取数据失败，请稍候再试")) << "the notice alone says it, readable";
        EXPECT_FALSE(hudShown("没有更多订单..."));
        TearDown();
        registerScreens();
    }
}

// After a failure, a pull-down that brings orders hides the notice; one that
// finds none shows 暂无订单; a second failure says it failed again.
TEST_F(MCOrderIndexVCTest, PullDownAfterAFailedLoadTriesAgain) {
    sim->overridePath("/order/queryOrderListByGroupStatus.action", {{"returnCode", "99"}});
    open();
    ASSERT_TRUE(settled());
    KQLoadingHud* placeholder = vc->noticeHudIfMade();
    ASSERT_NE(placeholder, nullptr);
    ASSERT_EQ(placeholder->status(), 3);

    sim->overridePath("/order/queryOrderListByGroupStatus.action", {{"returnCode", "20"}, {"times", 1}});
    pullDown();
    ASSERT_TRUE(settled());
    EXPECT_EQ(placeholder->status(), 4);
    EXPECT_EQ(placeholder->textLabel()->text(), "暂无订单");

    sim->overridePath("/order/queryOrderListByGroupStatus.action", {{"status", 500}, {"times", 1}});
    pullDown();
    ASSERT_TRUE(settled());
    EXPECT_EQ(placeholder->status(), 3);
    EXPECT_EQ(placeholder->textLabel()->text(), "加载失败，下拉重新加载");

    pullDown();
    ASSERT_TRUE(settled());
    EXPECT_EQ(vc->dataSource().size(), 10u);
    EXPECT_EQ(placeholder->status(), 1);
    EXPECT_TRUE(placeholder->isHidden());
}

TEST_F(MCOrderIndexVCTest, LaterPageFailingShowsBothTexts) {
    openLoaded();
    sim->overridePath("/order/queryOrderListByGroupStatus.action", {{"returnCode", "99"}});
    pullUp();
    ASSERT_TRUE(settled());
    EXPECT_EQ(vc->dataSource().size(), 10u);
    EXPECT_EQ(vc->pageIndex(), 2);
    EXPECT_TRUE(hudShown("没有更多订单..."));
    EXPECT_TRUE(hudShown("获取数据失败，请稍候再试"));
    EXPECT_TRUE(vc->tableView()->isUserInteractionEnabled());
}

TEST_F(MCOrderIndexVCTest, PullDownDuringFirstPageDropsRowsAndSendsNothingMore) {
    openLoaded();
    sim->clearRequests();
    sim->overridePath("/order/queryOrderListByGroupStatus.action", {{"delayMs", 60000}, {"times", 1}});
    NSNotificationCenter::defaultCenter().postNotificationName("MCOrderStatusChange"); // full reload
    ASSERT_TRUE(testenv::runUntil([&] { return pagesAsked().size() == 1; }));
    pullDown();
    EXPECT_TRUE(vc->dataSource().empty());
    EXPECT_FALSE(vc->tableView()->isUserInteractionEnabled());
    testenv::runUntilIdle();
    sim->release();
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1"}));
    ASSERT_EQ(vc->dataSource().size(), 10u);
    EXPECT_TRUE(vc->tableView()->isUserInteractionEnabled());
}

// A pull-down while page 2 loads: page 2's late reply must not become page 1.
TEST_F(MCOrderIndexVCTest, PullDownDuringALaterPageReloadsTheFirstPage) {
    openLoaded();
    const std::string firstOfPageOne = *vc->dataSource()[0]->orderInfo()->orderId;
    sim->clearRequests();
    sim->overridePath("/order/queryOrderListByGroupStatus.action", {{"delayMs", 60000}, {"times", 1}});
    pullUp();
    ASSERT_TRUE(testenv::runUntil([&] { return pagesAsked().size() == 1; }));
    pullDown();
    EXPECT_TRUE(vc->dataSource().empty());
    sim->release();
    ASSERT_TRUE(testenv::runUntil([&] { return pagesAsked().size() == 2; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"2", "1"}));
    ASSERT_EQ(vc->dataSource().size(), 10u);
    EXPECT_EQ(vc->dataSource()[0]->orderInfo()->orderId, firstOfPageOne);
    EXPECT_EQ(vc->pageIndex(), 2);
    EXPECT_EQ(rowOf("201612140008"), -1); // an order of page 2
}

// ---- pulls with a real mouse through the window ----

// The list shown in a window on screen; presses, moves and releases of the
// left button go to the window as Qt delivers them, and the window paints
// after every move (the refresh views are drawn again whenever they change).
class MouseOnWindow {
public:
    explicit MouseOnWindow(const std::shared_ptr<UIView>& root) {
        host.setRootView(root);
        host.show();
        paint();
    }
    // A click whose press comes as `pressType` (Qt's double click for the
    // second press of one), at the window system's time `ms`.
    void click(double x, double y, quint64 ms, QEvent::Type pressType = QEvent::MouseButtonPress) {
        send(pressType, x, y, ms);
        send(QEvent::MouseButtonRelease, x, y, ms + 30);
        paint();
    }
    void press(double x, double y) { send(QEvent::MouseButtonPress, x, y); }
    void moveTo(double x, double y) { send(QEvent::MouseMove, x, y); }
    void release(double x, double y) { send(QEvent::MouseButtonRelease, x, y); }
    // One notch of the wheel towards the user, as X sends it (button 5).
    void wheel(double x, double y) { uitest::wheelNotchInHost(host, CGPointMake(x, y)); }
    void paint() {
        host.syncNow();
        (void)host.grab();
    }
    // Time passing frame by frame, the window painting each one.
    void frames(double seconds, const std::function<void()>& each = {}) {
        for (double t = 0; t < seconds; t += 0.02) {
            testenv::advance(0.02);
            paint();
            if (each) each();
        }
    }
    // The button held from y0 to y1 in steps of 10 pixels, a frame apart;
    // `each` runs after every painted step.
    void drag(double x, double y0, double y1, const std::function<void()>& each) {
        const double step = y1 > y0 ? 10 : -10;
        for (double y = y0 + step; step > 0 ? y <= y1 : y >= y1; y += step) {
            testenv::advance(0.016);
            moveTo(x, y);
            paint();
            each();
        }
    }
    QtViewHost host;

private:
    void send(QEvent::Type type, double x, double y, quint64 ms = 0) {
        uitest::mouseInHost(host, type, CGPointMake(x, y), ms);
    }
};

TEST_F(MCOrderIndexVCTest, MousePullDownReachesReleaseToRefreshAndLoadsOnlyAfterTheButtonIsUp) {
    openLoaded();
    MouseOnWindow mouse(window);
    auto header = std::dynamic_pointer_cast<MCRefreshHeader>(kt_refreshHeader(*vc->tableView()));
    ASSERT_TRUE(header);
    ASSERT_EQ(header->state(), KTRefreshStateNormal) << "drawn once";
    std::vector<std::string> texts;
    auto note = [&] {
        const std::string t = header->textLabel()->textValue();
        if (texts.empty() || texts.back() != t) texts.push_back(t);
    };
    note();
    const double insetAtRest = vc->tableView()->contentInset().top;
    sim->clearRequests();

    mouse.press(180, 250);
    mouse.drag(180, 250, 450, note);
    mouse.frames(1.0, note);  // held still, the window painting on
    EXPECT_EQ(texts, (std::vector<std::string>{"下拉刷新...", "放开以刷新"}));
    EXPECT_EQ(header->state(), KTRefreshStateWillLoad);
    EXPECT_TRUE(pagesAsked().empty()) << "nothing loads while the button is down";

    mouse.release(180, 450);
    mouse.frames(1.0, note);  // the list springs back, the header slides into sight and asks
    EXPECT_EQ(header->state(), KTRefreshStateLoading);
    ASSERT_TRUE(testenv::runUntil([&] {
        note();
        return !vc->isLoading() && pagesAsked().size() == 1;
    }));
    mouse.frames(0.5, note);
    EXPECT_EQ(texts, (std::vector<std::string>{"下拉刷新...", "放开以刷新", "正在载入...", "载入完毕", "下拉刷新..."}));
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(vc->tableView()->contentInset().top, insetAtRest) << "the room for the header is given back";
}

TEST_F(MCOrderIndexVCTest, MousePullUpLoadsTheNextPageOnceAfterTheButtonIsUp) {
    openLoaded();
    MouseOnWindow mouse(window);
    UITableView& table = *vc->tableView();
    table.setContentOffset(table.maximumContentOffset());
    mouse.paint();
    auto footer = kt_refreshFooter(table);
    ASSERT_TRUE(footer);
    ASSERT_EQ(footer->state(), KTRefreshStateNormal);
    sim->clearRequests();
    bool reachedWillLoad = false;

    mouse.press(180, 550);
    mouse.drag(180, 550, 150, [&] {
        reachedWillLoad = reachedWillLoad || footer->state() == KTRefreshStateWillLoad;
        EXPECT_NE(footer->state(), KTRefreshStateLoading) << "not while the button is down";
    });
    mouse.frames(1.0);
    EXPECT_TRUE(reachedWillLoad);
    EXPECT_TRUE(pagesAsked().empty());

    mouse.release(180, 150);
    mouse.frames(1.0);
    ASSERT_TRUE(testenv::runUntil([&] { return pagesAsked().size() == 1 && !vc->isLoading(); }));
    mouse.frames(3.0);
    testenv::runUntilIdle();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"2"})) << "one load for one pull";
    EXPECT_EQ(vc->dataSource().size(), 14u);
}

// The wheel, as the X server sends it (one notch a click, no phase, nothing
// when it stops), turned on at the end of the list as a person does: the
// footer comes into view, is pulled, and the next page loads once, when the
// wheel has rested.
TEST_F(MCOrderIndexVCTest, TheMouseWheelTurnedOnAtTheEndLoadsTheNextPageOnce) {
    openLoaded();
    MouseOnWindow mouse(window);
    UITableView& table = *vc->tableView();
    auto footer = kt_refreshFooter(table);
    ASSERT_TRUE(footer);
    ASSERT_EQ(footer->state(), KTRefreshStateNormal);
    sim->clearRequests();
    bool reachedWillLoad = false;

    for (int click = 0; click < 120; ++click) {
        mouse.wheel(180, 400);
        mouse.frames(0.03);
        reachedWillLoad = reachedWillLoad || footer->state() == KTRefreshStateWillLoad;
    }
    mouse.frames(1.0);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    mouse.frames(3.0);
    testenv::runUntilIdle();
    EXPECT_FALSE(vc->isLoading());
    EXPECT_TRUE(reachedWillLoad) << "the wheel pulled the footer";
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"2"})) << "one load for one turn of the wheel";
    EXPECT_EQ(vc->dataSource().size(), 14u);
    EXPECT_EQ(table.numberOfRowsInSection(0), 14);
    EXPECT_LE(table.contentOffset().y, table.maximumContentOffset().y) << "the pull let go";
}

// ---- cell buttons ----

TEST_F(MCOrderIndexVCTest, SeatWithDesksOpensTheDeskChoice) {
    editAccount([](MCAccount& a) { a.isDistinguishTable = true; });
    openLoaded();
    MCOrderIndexCell* cell = cellOf("201612140007");
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->rightBtn()->currentTitleText(), "入座");
    uitest::tap(*cell->rightBtn());
    testenv::advance(1);
    EXPECT_TRUE(asked("MCChooseTableVC", "toChooseDesk"));
    ASSERT_NE(topScreen(), nullptr);
    EXPECT_EQ(topScreen()->className(), "MCChooseTableVC");
    ASSERT_TRUE(topScreen()->orderInfo);
    EXPECT_EQ(topScreen()->orderInfo->orderId, "201612140007");
    EXPECT_TRUE(sim->requestsTo("/order/getQueueNumber.action").empty());
}

TEST_F(MCOrderIndexVCTest, SeatWithoutDesksSeatsAndTheReloadShowsIt) {
    editAccount([](MCAccount& a) { a.isDistinguishTable = false; });
    openLoaded();
    sim->clearRequests();
    MCOrderIndexCell* cell = cellOf("201612140007");
    ASSERT_NE(cell, nullptr);
    cell->rightBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(hudShown("执行入座操作中，请稍候..."));
    ASSERT_TRUE(testenv::runUntil([&] { return !pagesAsked().empty(); }));
    ASSERT_TRUE(settled());
    const auto seat = sim->requestsTo("/order/getQueueNumber.action");
    ASSERT_EQ(seat.size(), 1u);
    EXPECT_EQ(seat[0]["params"].value("orderId", ""), "201612140007");
    EXPECT_EQ(seat[0]["params"].value("orderStatus", ""), "00");
    auto frame = frameOf("201612140007");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->fStatusTitleText(), "就餐中");
    EXPECT_FALSE(hudShown("操作失败，请稍候再试"));
    EXPECT_FALSE(nav->topViewController() != vc);

    // Seating it again is refused ("03"): the failure text, 0.65 s.
    sim->overridePath("/order/getQueueNumber.action", {{"returnCode", "03"}});
    MCOrderIndexCell* waiting = cellOf("201612140012");
    ASSERT_NE(waiting, nullptr);
    waiting->rightBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_TRUE(testenv::runUntil([&] { return hudShown("操作失败，请稍候再试"); }));
    testenv::advance(2);
    std::shared_ptr<ProgressHud::LogEntry> failure;
    for (const auto& e : ProgressHud::log())
        if (e->text == "操作失败，请稍候再试") failure = e;
    ASSERT_TRUE(failure);
    EXPECT_NEAR(failure->hideDelay.value_or(0), 0.65, 1e-9);
    EXPECT_EQ(failure->mode, ProgressHudMode::Text);
}

// A hurried double click on 入座 of a store without desks, through the
// window: the first click seats the order and the list reloads before the
// second press, whose place now shows the same row's 离店. That press went
// to 离店 and marked the diner gone; it belongs to the 入座 it followed.
TEST_F(MCOrderIndexVCTest, ADoubleClickOnSeatSeatsOnceAndNeverLeaves) {
    editAccount([](MCAccount& a) { a.isDistinguishTable = false; });
    openLoaded();
    // The demo order waits for a member price: declined first, it waits to be seated.
    ASSERT_NE(cellOf("201612140002"), nullptr);
    ASSERT_EQ(cellOf("201612140002")->leftBtn()->currentTitleText(), "不是会员,原价支付");
    uitest::tap(*MC_REQUIRE(cellOf("201612140002"))->leftBtn());
    ASSERT_TRUE(testenv::runUntil([&] { return hudShown("提交成功!"); }));
    ASSERT_TRUE(settled());
    testenv::advance(2);
    MCOrderIndexCell* cell = cellOf("201612140002");
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->rightBtn()->currentTitleText(), "入座");
    const CGPoint at = uitest::rootPoint(*cell->rightBtn());
    MouseOnWindow mouse(window);
    sim->clearRequests();

    mouse.click(at.x, at.y, 50000);
    EXPECT_TRUE(hudShown("执行入座操作中，请稍候..."));
    ASSERT_TRUE(testenv::runUntil([&] { return !pagesAsked().empty(); }));
    ASSERT_TRUE(settled());
    mouse.paint();
    // What the second press lands on: the reloaded row's 离店.
    auto* under = dynamic_cast<UIButton*>(window->hitTest(at, nullptr));
    ASSERT_NE(under, nullptr);
    ASSERT_EQ(under->currentTitleText(), "离店");
    MCOrderIndexCell* row = nullptr;
    for (UIView* v = under; v && !row; v = v->superview()) row = dynamic_cast<MCOrderIndexCell*>(v);
    ASSERT_TRUE(row && row->frameData()) << "the button of a row";
    ASSERT_EQ(row->frameData()->orderInfo()->orderId, "201612140002");

    mouse.click(at.x, at.y, 50060, QEvent::MouseButtonDblClick);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo("/order/getQueueNumber.action").size(), 1u);
    EXPECT_TRUE(sim->requestsTo("/order/entRockOver.action").empty()) << "the diner was marked gone";
    const auto seated = frameOf("201612140002");
    ASSERT_TRUE(seated) << "a finished order leaves the list";
    EXPECT_EQ(seated->fStatusTitleText(), "就餐中");

    // A click of its own later is a tap on 离店 as any other.
    mouse.click(at.x, at.y, 52000);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo("/order/entRockOver.action").size(), 1u);
}

TEST_F(MCOrderIndexVCTest, LeavingFinishesTheOrderOrSaysItFailed) {
    openLoaded();
    ASSERT_NE(frameOf("201612140004"), nullptr);
    ASSERT_EQ(frameOf("201612140004")->fRightBtnTitleText(), "离店");
    sim->clearRequests();
    cell("201612140004").rightBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(hudShown("执行离店操作中，请稍候..."));
    ASSERT_TRUE(testenv::runUntil([&] { return !pagesAsked().empty(); }));
    ASSERT_TRUE(settled());
    ASSERT_EQ(sim->requestsTo("/order/entRockOver.action").size(), 1u);
    EXPECT_EQ(rowOf("201612140004"), -1); // finished orders leave the current list

    sim->overridePath("/order/entRockOver.action", {{"returnCode", "01"}});
    sim->clearRequests();
    cell("201612140014").rightBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_TRUE(testenv::runUntil([&] { return hudShown("离店操作失败，请稍候再试"); }));
    testenv::runUntilIdle();
    EXPECT_TRUE(pagesAsked().empty()); // nothing changed, nothing reloads
}

// A row's action with a slow reply: the window's HUD takes every touch (the
// same button a second later, the bar's buttons), a press that reaches a
// button anyway (a key) sends nothing more, and the answer reloads the list.
TEST_F(MCOrderIndexVCTest, RowActionsOnASlowNetworkSendOnceAndReloadTheList) {
    struct Case {
        std::string what, orderId;
        bool left;
        std::string path, working, outcome;
    };
    const std::vector<Case> cases = {
        {"leave", "201612140004", false, "/order/entRockOver.action", "执行离店操作中，请稍候...", ""},
        {"decline the member price", "201612140005", true, "/order/updateGrantStatus.action", "正在提交，请稍候!",
         "提交成功!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openLoaded();
        sim->clearRequests();
        sim->overridePath(c.path, {{"delayMs", 3000}});
        MCOrderIndexCell& row = cell(c.orderId);
        UIButton* button = c.left ? row.leftBtn() : row.rightBtn();
        uitest::tap(*button);
        ASSERT_TRUE(heldreply::waitForRequests(*sim, c.path));
        auto hud = heldreply::hudThatShowed(c.working);
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->host, window.get());

        testenv::advance(1);
        EXPECT_TRUE(heldreply::tapLandsOnHud(*button));
        for (bool left : {true, false})
            if (UIButton* barButton = uitest::barButton(*nav, left)) {
            EXPECT_TRUE(heldreply::tapLandsOnHud(*barButton));
        }
        cell("201612140014").rightBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        testenv::advance(1);
        EXPECT_EQ(nav->topViewController(), vc);
        EXPECT_EQ(sim->requestsTo(c.path).size(), 1u);
        EXPECT_EQ(sim->requestsTo("/order/entRockOver.action").size(), c.path == "/order/entRockOver.action" ? 1u : 0u);

        sim->release();
        ASSERT_TRUE(testenv::runUntil([&] { return !pagesAsked().empty(); }));
        ASSERT_TRUE(settled());
        testenv::advance(2); // the outcome's text hides
        EXPECT_TRUE(hud->hiddenAt);
        if (!c.outcome.empty()) {
            EXPECT_EQ(hud->text, c.outcome);
        }
        EXPECT_EQ(sim->requestsTo(c.path).size(), 1u);
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
}

// A row's action whose answer was lost: where the server acted, the order's
// detail shows it and the row's success follows (the list reloads, the
// outcome's text), never the failure text; where it did not, the screen says
// so, and the next press asks the order again before it sends.
TEST_F(MCOrderIndexVCTest, RowActionsWhoseAnswerWasLostAreFoundOut) {
    struct Case {
        std::string what, orderId;
        bool left;
        std::string path, failure, outcome;
        Json override;
        bool acted;
    };
    const std::string kDetail = "/order/queryOrderInfoToEnt.action";
    const std::vector<Case> cases = {
        {"leave, acted", "201612140004", false, "/order/entRockOver.action", "离店操作失败，请稍候再试", "",
         {{"loseReply", "close"}, {"times", 1}}, true},
        {"decline the member price, acted", "201612140005", true, "/order/updateGrantStatus.action",
         "提交失败,请稍候重试!", "提交成功!", {{"loseReply", "close"}, {"times", 1}}, true},
        {"leave, not acted", "201612140004", false, "/order/entRockOver.action", "离店操作失败，请稍候再试", "",
         {{"status", 500}, {"loseReply", "close"}, {"times", 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openAfresh());
        sim->overridePath(c.path, c.override);
        uitest::tap(c.left ? *cell(c.orderId).leftBtn() : *cell(c.orderId).rightBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_TRUE(settled());
        // 离店 reads the order before it goes, then the check reads it back.
        const bool leave = c.path == "/order/entRockOver.action";
        EXPECT_EQ(sim->requestsTo(kDetail).size(), leave ? 2u : 1u); // the check
        EXPECT_FALSE(heldreply::hudThatShowed(c.failure));
        if (c.acted) {
            EXPECT_FALSE(pagesAsked().empty());
            if (!c.outcome.empty()) {
                EXPECT_TRUE(heldreply::hudThatShowed(c.outcome));
            }
            EXPECT_EQ(sim->requestsTo(c.path).size(), 1u);
        } else {
            EXPECT_TRUE(heldreply::hudThatShowed(MCChangeOutcome::kNotFound));
            EXPECT_TRUE(pagesAsked().empty());
            testenv::advance(MCChangeOutcome::kMessageSeconds);
            uitest::tap(*cell(c.orderId).rightBtn());
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            ASSERT_TRUE(settled());
            EXPECT_EQ(sim->requestsTo(kDetail).size(), leave ? 4u : 2u); // asked again first
            EXPECT_EQ(sim->requestsTo(c.path).size(), 2u);
            EXPECT_EQ(rowOf(c.orderId), -1);
        }
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
}

// A row's action whose wait the user stopped, made by the server only after
// the check that followed (未查到): the user opens the order meanwhile, and
// when the list shows again it finds the action out, once: the success is
// said (and lets taps through), the list shows the order as it is now, and
// nothing is sent again or checked again.
TEST_F(MCOrderIndexVCTest, RowActionMadeAfterAStoppedWaitIsFoundOutWhenTheListShowsAgain) {
    struct Case {
        std::string what, orderId;
        bool left;
        std::string path, field, value, success;
    };
    const std::string kDetail = "/order/queryOrderInfoToEnt.action";
    const std::vector<Case> cases = {
        {"decline the member price", "201612140005", true, "/order/updateGrantStatus.action", "grantStatus", "3",
         "提交成功!"},
        {"leave", "201612140004", false, "/order/entRockOver.action", "status", "06", ""},
    };
    auto inSim = [&](const std::string& orderId, const std::string& field) {
        const Json orders = sim->state("/orderStores/E1001/orders");
        for (const auto& o : orders)
            if (o.value("orderId", "") == orderId) return o.value(field, "");
        return std::string();
    };
    auto timesShown = [](const std::string& text) {
        size_t n = 0;
        for (const auto& entry : ProgressHud::log())
            n += static_cast<size_t>(std::count(entry->texts.begin(), entry->texts.end(), text));
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openAfresh());
        sim->overridePath(c.path, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(c.left ? *cell(c.orderId).leftBtn() : *cell(c.orderId).rightBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, c.path));
        unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
        EXPECT_TRUE(heldreply::hudThatShowed(MCChangeOutcome::kNotFound));
        unknownoutcome::settle();

        // The order opens; meanwhile the server acts.
        uitest::tapAt(cell(c.orderId), CGPoint{315, 48});
        testenv::advance(1);
        ASSERT_NE(topScreen(), nullptr);
        unknownoutcome::releaseUntilActed(*sim, [&] { return inSim(c.orderId, c.field) == c.value; });
        sim->clearRequests();
        const size_t shownBefore = c.success.empty() ? 0 : timesShown(c.success);

        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_TRUE(settled());
        EXPECT_EQ(sim->requestsTo(kDetail).size(), 1u); // the check
        EXPECT_FALSE(pagesAsked().empty());
        UIButton* history = uitest::barButton(*nav, false);
        ASSERT_TRUE(history);
        if (!c.success.empty()) {
            EXPECT_EQ(timesShown(c.success), shownBefore + 1);
            auto message = heldreply::hudThatShowed(c.success);
            ASSERT_TRUE(message);
            EXPECT_EQ(message->host, window.get());
            EXPECT_FALSE(message->hiddenAt);
            ASSERT_TRUE(frameOf(c.orderId));
            EXPECT_EQ(frameOf(c.orderId)->orderInfo()->grantStatus, std::optional<std::string>(c.value));
        } else {
            EXPECT_EQ(rowOf(c.orderId), -1); // finished orders leave the current list
        }

        // Found out once: the message lets taps through, and showing again
        // checks nothing and says nothing more.
        sim->clearRequests();
        EXPECT_FALSE(heldreply::tapLandsOnHud(*history));
        testenv::advance(1);
        ASSERT_NE(topScreen(), nullptr) << "the tap reached the screen";
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
        EXPECT_TRUE(sim->requestsTo(kDetail).empty());
        if (!c.success.empty()) {
            EXPECT_EQ(timesShown(c.success), shownBefore + 1);
        }
        EXPECT_TRUE(sim->requestsTo(c.path).empty());
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
}

// A row's 离店 or 入座 whose answer was lost while another device cancelled
// the order: whether this action landed first cannot be told, and the check
// says so with the order's state, as the detail's does for the same action
// (they share the order's outcome); never 未查到, which invites a retry on an
// order that moved on. The list shows the order as it is now.
TEST_F(MCOrderIndexVCTest, ARowActionOnAnOrderMovedOnElsewhereCannotTell) {
    struct Case {
        std::string what, orderId, path;
    };
    const std::vector<Case> cases = {
        {"leave", "201612140004", "/order/entRockOver.action"},
        {"seat without a desk", "201612140001", "/order/getQueueNumber.action"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openAfresh());
        editAccount([](MCAccount& a) { a.isDistinguishTable = false; });
        sim->overridePath(c.path, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(*cell(c.orderId).rightBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, c.path));
        ASSERT_TRUE(testenv::runUntil([&] { return sim->held() == 1; }));
        // Meanwhile another device cancels the order.
        Json moved;
        const Json orders = sim->state("/orderStores/E1001/orders");
        for (const auto& o : orders)
            if (o.value("orderId", "") == c.orderId) moved = o;
        ASSERT_FALSE(moved.is_null());
        moved["status"] = "10";
        sim->putOrder(moved);
        unknownoutcome::endWait(unknownoutcome::End::TimeOut, *window);
        ASSERT_TRUE(settled());
        EXPECT_TRUE(heldreply::hudThatShowed(MCChangeOutcome::kCannotTellAnswered + "\n订单现为已取消"));
        EXPECT_FALSE(heldreply::hudThatShowed(MCChangeOutcome::kNotFound));
        EXPECT_FALSE(pagesAsked().empty()) << "the list was not told";
        EXPECT_EQ(rowOf(c.orderId), -1) << "the list still offers the action";
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
}

TEST_F(MCOrderIndexVCTest, DecliningAMemberPriceChange) {
    NSUserDefaults::standardUserDefaults()->setBool(true, "is_pop_change_price_view");
    openLoaded();
    auto frame = frameOf("201612140005");
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->fLeftBtnTitleText(), "不是会员,原价支付");
    sim->clearRequests();
    cell("201612140005").leftBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(hudShown("正在提交，请稍候!"));
    ASSERT_TRUE(testenv::runUntil([&] { return hudShown("提交成功!"); }));
    ASSERT_TRUE(settled());
    const auto sent = sim->requestsTo("/order/updateGrantStatus.action");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"], (Json{{"orderId", "201612140005"}, {"dealType", "3"}, {"twoWeeksFlag", "0"}}));
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->boolForKey("is_pop_change_price_view"));
    ASSERT_FALSE(pagesAsked().empty()); // the screen posted the change and reloaded
    ASSERT_TRUE(frameOf("201612140005"));
    EXPECT_EQ(frameOf("201612140005")->fStatusTitleText(), "就餐中");

    // Declining again: the order was handled ("03"). Whatever the answer,
    // the next price-change request may pop up again.
    auto stale = std::make_shared<MCOrderIndexCell>(UITableViewCellStyle::Default, "x");
    stale->setFrameData(frame);
    stale->setDelegate(vc.get());
    NSUserDefaults::standardUserDefaults()->setBool(true, "is_pop_change_price_view");
    sim->clearRequests();
    stale->leftBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_TRUE(testenv::runUntil([&] { return hudShown("订单已被处理!"); }));
    ASSERT_TRUE(testenv::runUntil([&] { return !pagesAsked().empty(); }));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->boolForKey("is_pop_change_price_view"));

    // Refused, and not answered at all: it says so and nothing reloads.
    const struct {
        const char* name;
        Json answer;
    } refusals[] = {{"refused", {{"returnCode", "05"}}}, {"no answer", {{"status", 500}}}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        sim->overridePath("/order/updateGrantStatus.action", r.answer);
        NSUserDefaults::standardUserDefaults()->setBool(true, "is_pop_change_price_view");
        ProgressHud::resetLogForTesting();
        sim->clearRequests();
        stale->leftBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        ASSERT_TRUE(testenv::runUntil([&] { return hudShown("提交失败,请稍候重试!"); }));
        ASSERT_TRUE(settled());
        EXPECT_EQ(sim->requestsTo("/order/updateGrantStatus.action").size(), 1u);
        EXPECT_TRUE(pagesAsked().empty());
        EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->boolForKey("is_pop_change_price_view"));
    }
}

// The session ended while the list was open: declining sends nothing and its
// HUD goes at once, without an outcome; the next decline is not refused as
// one still under way.
TEST_F(MCOrderIndexVCTest, DecliningWithNobodySignedInSendsNothingAndLeavesNoHud) {
    openLoaded();
    auto account = MCAccount::currentAccount();
    account->loginType = MCLoginTypeNone;
    account->save();
    sim->clearRequests();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ProgressHud::resetLogForTesting();
        cell("201612140005").leftBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        testenv::advance(1);
        testenv::runUntilIdle();
        const auto hud = heldreply::hudThatShowed("正在提交，请稍候!");
        ASSERT_TRUE(hud) << "each decline starts anew";
        EXPECT_TRUE(hud->hiddenAt) << "the window is not left blocked";
        EXPECT_EQ(hud->texts.size(), 1u) << "no outcome to show";
    }
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo("/order/updateGrantStatus.action").empty());
}

TEST_F(MCOrderIndexVCTest, ACellKeptAfterTheScreenIsGoneCallsNobody) {
    openLoaded();
    std::shared_ptr<UIView> kept = cell("201612140005").self();
    auto* keptCell = dynamic_cast<MCOrderIndexCell*>(kept.get());
    ASSERT_NE(keptCell, nullptr);
    EXPECT_EQ(keptCell->delegate(), static_cast<MCOrderIndexCellDelegate*>(vc.get()));
    // The screen goes; the cell stays (held here, as a reuse queue or an
    // animation could hold it).
    window->setRootViewController(nullptr);
    window.reset();
    nav.reset();
    std::weak_ptr<MCOrderIndexVC> gone = vc;
    vc.reset();
    testenv::runUntilIdle();
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(keptCell->delegate(), nullptr);
    sim->clearRequests();
    for (UIButton* b : {static_cast<UIButton*>(keptCell->phoneBtn()), keptCell->leftBtn(), keptCell->rightBtn(),
                        static_cast<UIButton*>(keptCell->remarkBtn())})
        b->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requests().empty());
}

TEST_F(MCOrderIndexVCTest, OtherButtonsOpenTheirScreensWithTheOrder) {
    openLoaded();
    // "加菜" (placed by the staff): the menu, given the order.
    cell("201612140003").leftBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_NE(topScreen(), nullptr);
    EXPECT_EQ(topScreen()->className(), "MCMerchantMenuVC");
    EXPECT_EQ(topScreen()->orderInfo->orderId, "201612140003");
    nav->popViewControllerAnimated(false);
    testenv::runUntilIdle();

    // "收款" with the pay function: the payment collection, given the order.
    cell("201612140003").rightBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_NE(topScreen(), nullptr);
    EXPECT_EQ(topScreen()->className(), "MCGatheringVC");
    EXPECT_EQ(topScreen()->orderInfo->orderId, "201612140003");
    nav->popViewControllerAnimated(false);
    testenv::runUntilIdle();

    // "改价": the price-change screen, given the order's id.
    cell("201612140005").rightBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_NE(topScreen(), nullptr);
    EXPECT_EQ(topScreen()->className(), "MCChangePriceDetailVC");
    EXPECT_EQ(topScreen()->orderId, "201612140005");
    nav->popViewControllerAnimated(false);
    testenv::runUntilIdle();

    // The remark button: the remarks, given the order.
    cell("201612140001").remarkBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(asked("MCOrderRemarkVC", "toOrderRemark"));
    ASSERT_NE(topScreen(), nullptr);
    EXPECT_EQ(topScreen()->orderInfo->orderId, "201612140001");
    nav->popViewControllerAnimated(false);
    testenv::runUntilIdle();

    // "收款" without the pay function: only the text.
    dropFunction("pay");
    cell("201612140003").rightBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(uitest::lastHudText(), "该商家尚未开通此功能");
}

// ---- row taps ----

TEST_F(MCOrderIndexVCTest, RowTapByGrantStatus) {
    openLoaded();
    struct Case {
        const char* grant;
        const char* screen;
    };
    for (const Case& c : {Case{"1", "MCChangePriceDetailVC"}, Case{"4", "MCOrderDetailVC"}, Case{"", "MCOrderDetailVC"}}) {
        SCOPED_TRACE(c.grant);
        auto frame = frameOf("201612140005");
        ASSERT_TRUE(frame);
        frame->orderInfo()->grantStatus = c.grant;
        MCOrderIndexCell* cell = cellOf("201612140005");
        ASSERT_NE(cell, nullptr);
        uitest::tapAt(*cell, CGPoint{315, 48}); // on the time: no button there
        testenv::advance(1);
        ASSERT_NE(topScreen(), nullptr);
        EXPECT_EQ(topScreen()->className(), c.screen);
        if (std::string(c.grant) == "1") {
            EXPECT_EQ(topScreen()->orderId, "201612140005");
        } else {
            EXPECT_TRUE(asked("MCOrderDetailVC", "toOrderDetailVC"));
            ASSERT_TRUE(topScreen()->orderInfo);
            EXPECT_EQ(topScreen()->orderInfo->orderId, "201612140005");
        }
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
        EXPECT_FALSE(vc->tableView()->indexPathForSelectedRow().has_value());
    }
}

// ---- reminders and badge ----

TEST_F(MCOrderIndexVCTest, RemindersMarkListedOrdersOnly) {
    storeReminders({"201612140001", "999"});
    openLoaded();
    EXPECT_TRUE(frameOf("201612140001")->isRemind());
    EXPECT_FALSE(frameOf("201612140002")->isRemind());
    // The badge follows the reminders of the last reply when the screen shows.
    EXPECT_EQ(vc->tabBarItem()->badgeValue(), "");
    nav->pushViewController(std::make_shared<MCBaseVC>(), false);
    nav->popViewControllerAnimated(false);
    testenv::runUntilIdle();
    EXPECT_EQ(vc->tabBarItem()->badgeValue(), " ");
    sim->clearRequests();

    // A push for a listed order shows its dot without a reload.
    NSNotificationCenter::defaultCenter().postNotificationName("new_order_remind", nullptr, {{"orderId", "201612140002"}});
    EXPECT_TRUE(frameOf("201612140002")->isRemind());
    EXPECT_EQ(cell("201612140002").remindImage()->image(), UIImage::imageNamed("orderlist_red_dot"));
    // One for an order not in the list changes nothing.
    NSNotificationCenter::defaultCenter().postNotificationName("new_order_remind", nullptr, {{"orderId", "424242"}});
    EXPECT_EQ(vc->dataSource().size(), 10u);
    testenv::runUntilIdle();
    EXPECT_TRUE(pagesAsked().empty());
    // "use_new_order" clears the dot.
    NSNotificationCenter::defaultCenter().postNotificationName("use_new_order", nullptr, {{"orderId", "201612140002"}});
    EXPECT_FALSE(frameOf("201612140002")->isRemind());
    EXPECT_EQ(cell("201612140002").remindImage()->image(), nullptr);
}

TEST_F(MCOrderIndexVCTest, TouchingAMarkedRowClearsItAndTheEmployeeBadge) {
    struct Case {
        NSInteger loginType;
        const char* badgeAfter;
    };
    for (const Case& c : {Case{MCLoginTypeBoss, "boss-badge"}, Case{MCLoginTypeEmployee, ""}}) {
        SCOPED_TRACE(c.loginType);
        editAccount([&](MCAccount& a) { a.loginType = c.loginType; });
        storeReminders({"201612140001"});
        openLoaded();
        vc->tabBarItem()->setBadgeValue(std::string("boss-badge"));
        MCOrderIndexCell* cell = cellOf("201612140001");
        ASSERT_NE(cell, nullptr);
        uitest::tapAt(*cell, CGPoint{315, 48});
        testenv::advance(1);
        EXPECT_FALSE(frameOf("201612140001")->isRemind());
        EXPECT_TRUE(storedReminders().empty());
        EXPECT_EQ(vc->tabBarItem()->badgeValue(), c.badgeAfter);
        TearDown();
        registerScreens();
    }
}

// 打印厨房单 and the right-hand button act on the order: a marked row loses
// its dot and the list its stored id, as a touch on the row does.
TEST_F(MCOrderIndexVCTest, TheKitchenTicketOrTheRightButtonOfAMarkedRowClearsItsMark) {
    struct Case {
        bool left;          // the left-hand button, else the right-hand one
        const char* title;
    };
    for (const Case& c : {Case{true, "打印厨房单"}, Case{false, "收款"}, Case{false, "改价"}}) {
        SCOPED_TRACE(c.title);
        openLoaded();
        std::string id;
        for (const auto& frame : vc->dataSource()) {
            const auto& title = c.left ? frame->fLeftBtnTitleText() : frame->fRightBtnTitleText();
            if (title == std::optional<std::string>(c.title)) {
                id = frame->orderInfo()->orderId.value_or("");
                break;
            }
        }
        ASSERT_FALSE(id.empty()) << "no row offers " << c.title;
        TearDown();
        registerScreens();
        storeReminders({id, "999"});
        openLoaded();
        ASSERT_TRUE(frameOf(id)->isRemind());
        MCOrderIndexCell* row = cellOf(id);
        ASSERT_NE(row, nullptr);
        UIButton* button = c.left ? row->leftBtn() : row->rightBtn();
        ASSERT_EQ(button->titleForState(UIControlStateNormal), std::optional<std::string>(c.title));
        button->sendActionsForControlEvents(UIControlEventTouchUpInside);
        testenv::advance(1);
        EXPECT_FALSE(frameOf(id)->isRemind());
        EXPECT_EQ(storedReminders(), std::set<std::string>{"999"});
        TearDown();
        registerScreens();
    }
}

// The list clears what other screens left on the tab bar as it appears:
// controls go, other views stay.
TEST_F(MCOrderIndexVCTest, AppearingTakesStrayControlsOffTheTabBar) {
    vc = std::dynamic_pointer_cast<MCOrderIndexVC>(
        UIStoryboard::storyboardWithName("Order")->instantiateInitialViewController());
    ASSERT_TRUE(vc);
    nav = std::make_shared<UINavigationController>(vc);
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({nav});
    auto stray = std::make_shared<UIButton>(CGRectMake(0, 0, 40, 40));
    auto plain = std::make_shared<UIView>(CGRectMake(40, 0, 40, 40));
    tabs->tabBar()->addSubview(stray);
    tabs->tabBar()->addSubview(plain);
    window = std::make_shared<UIWindow>();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    testenv::runUntilIdle();
    ASSERT_TRUE(settled());
    EXPECT_EQ(stray->superview(), nullptr);
    EXPECT_EQ(plain->superview(), tabs->tabBar().get());
}

// ---- store functions and bars ----

TEST_F(MCOrderIndexVCTest, StoreWithoutOrderingShowsNotOpenViewYetLoads) {
    dropFunction("order");
    open();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(vc->notOpenView());
    EXPECT_EQ(vc->notOpenView()->superview(), vc->view().get());
    EXPECT_TRUE(vc->tableView()->isHidden());
    EXPECT_EQ(vc->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(vc->dataSource().size(), 10u); // loaded in the hidden table
    vc->notOpenView()->callButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_FALSE(UIApplication::sharedApplication().openedURLs().empty());
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(), "tel:" + BuildSettings::hotlineDial());
    EXPECT_TRUE(vc->notOpenView()->callButton()->isEnabled());

    // The functions come back: the list shows again when the app becomes active.
    editAccount([](MCAccount& a) {
        auto f = std::make_shared<MCCompanyFunction>();
        f->funType = "order";
        a.companyFunctionsRight->push_back(f);
    });
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidBecomeActiveNotification);
    EXPECT_FALSE(vc->tableView()->isHidden());
    EXPECT_EQ(vc->notOpenView()->superview(), nullptr);
    EXPECT_NE(vc->navigationItem()->rightBarButtonItem(), nullptr);
}

TEST_F(MCOrderIndexVCTest, BarButtonsOpenSearchHistoryAndPayment) {
    openLoaded();
    ASSERT_NE(vc->toGatheringBtn(), nullptr);
    EXPECT_EQ(vc->toGatheringBtn()->currentTitleText(), "收款");
    vc->toSearchBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(asked("MCOrderSearchVC", "toSearch"));
    EXPECT_TRUE(vc->toSearchBtn()->isEnabled());
    nav->popViewControllerAnimated(false);
    vc->toHistoryBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(asked("MCOrderHistoryVC", "toHistory"));
    nav->popViewControllerAnimated(false);
    vc->toGatheringBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(asked("MCGatheringVC", "toGatheringVC"));
    ASSERT_NE(topScreen(), nullptr);
    EXPECT_EQ(topScreen()->orderInfo, nullptr); // no order for this one
}

TEST_F(MCOrderIndexVCTest, PushedAboveTheBossHomeHasNoPaymentButton) {
    auto home = std::make_shared<MCBaseVC>();
    nav = std::make_shared<UINavigationController>(home);
    window = std::make_shared<UIWindow>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    testenv::runUntilIdle();
    vc = std::dynamic_pointer_cast<MCOrderIndexVC>(
        UIStoryboard::storyboardWithName("Order")->instantiateInitialViewController());
    nav->pushViewController(vc, false);
    testenv::runUntilIdle();
    ASSERT_TRUE(settled());
    EXPECT_EQ(vc->toGatheringBtn(), nullptr);
    EXPECT_TRUE(vc->navigationItem()->leftBarButtonItems().empty());
    EXPECT_EQ(vc->dataSource().size(), 10u);
}

// ---- dialling ----

TEST_F(MCOrderIndexVCTest, DialsOnlyPhoneNumbers) {
    openLoaded();
    auto& app = UIApplication::sharedApplication();
    const size_t before = app.openedURLs().size();
    cell("201612140001").phoneBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_EQ(app.openedURLs().size(), before + 1);
    EXPECT_EQ(app.openedURLs().back(), "tel:13912345678");

    frameOf("201612140002")->orderInfo()->userPhone = "138;*#06#";
    cell("201612140002").phoneBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(app.openedURLs().size(), before + 1);

    for (const char* ok : {"13912345678", "+86-139-1234-5678", "(0592)5201314"}) EXPECT_TRUE(MCOrderIndexVC::isDialablePhone(ok)) << ok;
    for (const char* bad : {"", "+", "139 1234", "*#06#", "139+1", "tel:1", "１３９"})
        EXPECT_FALSE(MCOrderIndexVC::isDialablePhone(bad)) << bad;
}

} // namespace
