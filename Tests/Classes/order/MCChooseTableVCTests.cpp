// The desk choice against the store simulator, through the screen: the
// title and preselection from the order, the layout with and without the
// diner block, the recommended-desk grid and its failures, seating with a
// typed or tapped desk (and the order changed on the server), incomplete
// desks, failed seat answers, the new-order block mode and the keyboard.

#include "Classes/core/MCCollectionReusableSimpleView.h"
#include "Classes/core/MCFoundAtStart.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Tests/support/Require.h"
#include "Classes/core/MCHomeScanSupport.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/order/MCChooseTableCell.h"
#include "Classes/order/MCChooseTableVC.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/Qt/QtViewHost.h"
#include "Tests/Classes/order/DeskAndRemarkTestFixture.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/support/HostMouse.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

class ChooseTableTest : public DeskAndRemarkTest {
protected:
    void SetUp() override {
        DeskAndRemarkTest::SetUp();
        MCChooseTableVC::registerStoryboard();
    }
    void TearDown() override {
        vc.reset();
        DeskAndRemarkTest::TearDown();
    }

    static std::shared_ptr<MCChooseTableVC> make() {
        return std::dynamic_pointer_cast<MCChooseTableVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCChooseTableVC"));
    }
    // Opens the screen to seat an order, as the list's segue does, and waits
    // for the recommended desks.
    void openFor(const std::string& orderId) {
        vc = make();
        ASSERT_TRUE(vc);
        vc->setOrderInfo(loadOrder(orderId));
        pushAndLoad();
    }
    // Opens the screen as the homes do for a new order.
    void openForNewOrder() {
        vc = std::dynamic_pointer_cast<MCChooseTableVC>(MCMakeChooseTable(
            [this](const std::shared_ptr<UIViewController>& chooser, const std::shared_ptr<MCDeskInfo>& desk) {
                ++blockCalls;
                blockChooser = chooser.get();
                blockDesk = desk;
            }));
        ASSERT_TRUE(vc);
        pushAndLoad();
    }
    void pushAndLoad() {
        push(vc);
        ASSERT_TRUE(testenv::runUntil([] { return !sim->requestsTo("/web/catering/getRecommendWords.action").empty(); }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        testenv::runUntilIdle();
    }

    MCSetTableView& entry() const { return *vc->setTableView(); }
    std::string hallText() const { return entry().hallNameTextField()->text(); }
    std::string roomText() const { return entry().roomNameTextField()->text(); }
    bool hallSelected() const { return entry().hallChooseBtn()->isSelected(); }
    bool roomSelected() const { return entry().roomChooseBtn()->isSelected(); }

    // The desk names of the grid by section, as its cells show them.
    std::vector<std::vector<std::string>> gridTexts() const {
        std::vector<std::vector<std::string>> out;
        UICollectionView& grid = *vc->recommendTableCollectionView();
        for (NSInteger s = 0; s < grid.numberOfSections(); ++s) {
            out.emplace_back();
            for (NSInteger i = 0; i < grid.numberOfItemsInSection(s); ++i) {
                auto cell = std::dynamic_pointer_cast<MCChooseTableCell>(grid.cellForItemAtIndexPath({s, i}));
                out.back().push_back(cell ? cell->tableNameLabel()->text().value_or("") : "<no cell>");
            }
        }
        return out;
    }
    std::vector<std::string> headerTitles() const {
        std::vector<std::string> out;
        UICollectionView& grid = *vc->recommendTableCollectionView();
        for (NSInteger s = 0; s < grid.numberOfSections(); ++s) {
            auto header = std::dynamic_pointer_cast<MCCollectionReusableSimpleView>(
                grid.supplementaryViewForElementKind(UICollectionElementKindSectionHeader, {s, 0}));
            out.push_back(header ? header->titleLabel()->text().value_or("") : "<no header>");
        }
        return out;
    }
    void tapDesk(const std::string& name) {
        UICollectionView& grid = *vc->recommendTableCollectionView();
        for (NSInteger s = 0; s < grid.numberOfSections(); ++s)
            for (NSInteger i = 0; i < grid.numberOfItemsInSection(s); ++i) {
                auto cell = std::dynamic_pointer_cast<MCChooseTableCell>(grid.cellForItemAtIndexPath({s, i}));
                if (cell && cell->tableNameLabel()->text() == name) {
                    uitest::tap(*cell);
                    testenv::runUntilIdle();
                    return;
                }
            }
        ADD_FAILURE() << "no desk " << name << " in the grid";
    }
    void confirm() {
        uitest::tap(*vc->confrimBtn());
        testenv::runUntilIdle();
    }
    // Confirms and waits for the seat request's answer.
    void confirmAndWait() {
        const auto before = seatRequests().size();
        confirm();
        ASSERT_TRUE(testenv::runUntil([&] { return seatRequests().size() == before + 1; }));
        ASSERT_TRUE(testenv::runUntil([&] { return vc->confrimBtn()->isEnabled(); }));
        testenv::advance(2);
        testenv::runUntilIdle();
    }
    static std::vector<Json> seatRequests() { return sim->requestsTo("/order/saveSeatInfo.action"); }

    // A mouse press, moves and release in the program's window, from one
    // window point to another.
    static void mouseDrag(QtViewHost& host, const CGPoint& from, const CGPoint& to, int steps = 1) {
        auto send = [&host](QEvent::Type type, const CGPoint& at) {
            uitest::mouseInHost(host, type, at);
            testenv::advance(0.05);
        };
        send(QEvent::MouseButtonPress, from);
        for (int i = 1; i <= steps && steps > 1; ++i)
            send(QEvent::MouseMove,
                 CGPointMake(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
        send(QEvent::MouseButtonRelease, to);
        testenv::runUntilIdle();
        host.syncNow();
    }
    static void click(QtViewHost& host, const UIView& view) {
        const CGPoint at = uitest::rootPoint(view);
        mouseDrag(host, at, at);
    }

    std::shared_ptr<MCChooseTableVC> vc;
    int blockCalls = 0;
    UIViewController* blockChooser = nullptr;
    std::shared_ptr<MCDeskInfo> blockDesk;
};

TEST_F(ChooseTableTest, TitleAndPreselectionFollowTheOrdersDesk) {
    struct Case {
        const char* orderId;
        const char* title;
        bool room;
        const char* hall;
        const char* roomName;
    } cases[] = {
        {"201612140001", "入座", false, "", ""},    // no desk at all
        {"201612140002", "换桌", false, "8", ""},   // a hall desk
        {"201612140003", "换桌", true, "", "牡丹厅"}, // a private room
        {"201612140004", "换桌", false, "7", ""},   // a numbered desk counts as hall
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orderId);
        openFor(c.orderId);
        EXPECT_EQ(vc->title(), c.title);
        EXPECT_EQ(vc->confrimBtn()->currentTitle(), c.title);
        EXPECT_EQ(roomSelected(), c.room);
        EXPECT_EQ(hallSelected(), !c.room);
        EXPECT_EQ(hallText(), c.hall);
        EXPECT_EQ(roomText(), c.roomName);
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }

    // A title given before the view loads stays for an order without a desk.
    vc = make();
    vc->setTitle(std::string("选择桌位"));
    vc->setOrderInfo(loadOrder("201612140001"));
    pushAndLoad();
    EXPECT_EQ(vc->title(), "选择桌位");
    EXPECT_EQ(vc->confrimBtn()->currentTitle(), "选择桌位");
}

TEST_F(ChooseTableTest, TheDinerBlockShowsTheDinerAndTheOrdersTotals) {
    openFor("201612140001");
    const auto order = vc->orderInfo;
    ASSERT_TRUE(order);
    EXPECT_EQ(entry().customerNameLabel()->text(), "顾客 139-1234-5678");
    // The order's total (合计金额), the 沙茶面's side dishes with it.
    EXPECT_EQ(entry().countAndPriceLabel()->text(), "7道菜  ¥94.00");
    EXPECT_EQ(order->summaryPriceByFen, NSNumber(9400));
    EXPECT_TRUE(uitest::isShown(*entry().topWrapper()));

    auto& app = UIApplication::sharedApplication();
    const size_t before = app.openedURLs().size();
    uitest::tap(*entry().phoneBtn());
    ASSERT_TRUE(entry().callPhoneView());
    ASSERT_EQ(app.openedURLs().size(), before + 1);
    EXPECT_EQ(app.openedURLs().back(), "tel:13912345678");
    // A number that is no phone number is not dialled.
    order->userPhone = "139;*#06#";
    uitest::tap(*entry().phoneBtn());
    EXPECT_EQ(app.openedURLs().size(), before + 1);
}

TEST_F(ChooseTableTest, TheEntryViewAndTheConfirmButtonFrameTheGrid) {
    struct Case {
        bool newOrder;
        double entryHeight;
        double offset;
        double extra;
    } cases[] = {{false, 190, 190, 260}, {true, 105, 105, 175}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newOrder ? "new order" : "seating");
        if (c.newOrder) openForNewOrder();
        else openFor("201612140001");
        UICollectionView& grid = *vc->recommendTableCollectionView();
        const double width = UIScreen::mainScreen().bounds().size.width;
        EXPECT_EQ(entry().frame(), CGRectMake(0, 0, width, c.entryHeight));
        EXPECT_EQ(entry().topWrapper()->isHidden(), c.newOrder);
        // The first header starts right below the entry view; the items
        // come three to a line, 5 apart.
        auto header = grid.supplementaryViewForElementKind(UICollectionElementKindSectionHeader, {0, 0});
        ASSERT_TRUE(header);
        EXPECT_EQ(header->frame().origin.y, c.offset);
        auto first = grid.cellForItemAtIndexPath({0, 0}), third = grid.cellForItemAtIndexPath({0, 2});
        ASSERT_TRUE(first && third);
        EXPECT_DOUBLE_EQ(first->frame().size.width, (width - 10) / 3);
        EXPECT_DOUBLE_EQ(first->frame().size.height, 30);
        EXPECT_DOUBLE_EQ(first->frame().origin.y, third->frame().origin.y);
        EXPECT_NEAR(CGRectGetMaxX(third->frame()), width, 1e-9);
        // The content ends 70 below the last row, the button 15 below it.
        double lastBottom = 0;
        for (auto& cell : grid.visibleCells()) lastBottom = std::max(lastBottom, CGRectGetMaxY(cell->frame()));
        EXPECT_DOUBLE_EQ(grid.contentSize().height, lastBottom + 70);
        EXPECT_EQ(vc->confrimBtn()->frame(), CGRectMake(20, grid.contentSize().height - 55, width - 40, 40));
        EXPECT_EQ(vc->confrimBtn()->superview(), &grid);
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}

TEST_F(ChooseTableTest, RecommendedDesksFillUpToTwoSections) {
    openFor("201612140001");
    EXPECT_EQ(headerTitles(), (std::vector<std::string>{"常用桌位", "其他桌位"}));
    EXPECT_EQ(gridTexts(), (std::vector<std::vector<std::string>>{{"3", "5", "8", "牡丹厅"},
                                                                   {"12", "20", "A区1号", "茉莉厅", "水仙厅"}}));
    EXPECT_TRUE(hudShown("获取推荐桌位中..."));
    EXPECT_FALSE(hudShown("获取推荐桌位失败，请稍候再试"));

    struct Case {
        const char* name;
        Json reply;
        std::vector<std::string> headers;
        bool failed;
    } cases[] = {
        {"no common desks",
         {{"returnCode", "00"}, {"commonDeskInfo", Json::array()}, {"otherDeskInfo", {{{"deskNo", "9"}, {"deskType", "2"}}}}},
         {"其他桌位"},
         false},
        {"no desks", {{"returnCode", "00"}, {"commonDeskInfo", Json::array()}}, {}, false},
        // Whatever the code, the lists that came are shown.
        {"refused", {{"returnCode", "99"}, {"commonDeskInfo", {{{"deskNo", "1"}, {"deskType", "2"}}}}}, {"常用桌位"}, true},
        {"no reply", {{"returnCode", "-1"}}, {}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        nav->popViewControllerAnimated(false);
        ProgressHud::resetLogForTesting();
        sim->overridePath("/web/catering/getRecommendWords.action", {{"json", c.reply}});
        openFor("201612140001");
        EXPECT_EQ(headerTitles(), c.headers);
        EXPECT_EQ(hudShown("获取推荐桌位失败，请稍候再试"), c.failed);
        // The entry view and the confirm button remain; a desk can be typed.
        const double contentHeight = vc->recommendTableCollectionView()->contentSize().height;
        EXPECT_EQ(vc->confrimBtn()->frame().origin.y, contentHeight - 55);
        EXPECT_EQ(uitest::typeText(*entry().hallNameTextField(), "6"), 1);
        EXPECT_EQ(vc->setTableView()->choosedDesk()->deskNo, "6");
    }
}

TEST_F(ChooseTableTest, ATappedDeskFillsOnlyItsTypesFieldAndSendsNothing) {
    openFor("201612140002");
    tapDesk("牡丹厅");
    EXPECT_TRUE(roomSelected());
    EXPECT_FALSE(hallSelected());
    EXPECT_EQ(roomText(), "牡丹厅");
    EXPECT_EQ(hallText(), "");
    tapDesk("12");
    EXPECT_TRUE(hallSelected());
    EXPECT_FALSE(roomSelected());
    EXPECT_EQ(hallText(), "12");
    EXPECT_EQ(roomText(), "");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(seatRequests().empty());

    confirmAndWait();
    const auto sent = seatRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"].value("deskType", ""), "2");
    EXPECT_EQ(sent[0]["params"].value("deskNo", ""), "12");
    EXPECT_EQ(top(), home.get());
}

TEST_F(ChooseTableTest, SeatingWithATypedDeskSeatsTheOrderOnTheServer) {
    struct Case {
        const char* orderId;
        bool room;
        const char* typed;
        const char* deskType;
    } cases[] = {
        {"201612140001", false, "2", "2"}, // a hall desk for an order without one
        {"201612140002", true, "1", "1"},  // a private room instead of hall desk 8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orderId);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        statusChanges = 0;
        openFor(c.orderId);
        const std::string status = vc->orderInfo->status.value_or("");
        if (c.room) uitest::tap(*entry().roomChooseBtn());
        UITextField& field = c.room ? *entry().roomNameTextField() : *entry().hallNameTextField();
        EXPECT_TRUE(field.isFirstResponder() || !c.room);
        ASSERT_EQ(uitest::typeText(field, c.typed), 1);
        EXPECT_EQ(roomSelected(), c.room);

        // The request is held: the button stays disabled and the window's
        // HUD takes every touch (the button a second later, the back arrow);
        // a press that reaches the button anyway sends nothing.
        sim->overridePath("/order/saveSeatInfo.action", {{"delayMs", 3000}, {"times", 1}});
        confirm();
        ASSERT_TRUE(testenv::runUntil([] { return seatRequests().size() == 1; }));
        EXPECT_FALSE(vc->confrimBtn()->isEnabled());
        auto hud = heldreply::hudThatShowed("请稍候...");
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->host, window.get());
        testenv::advance(1);
        EXPECT_TRUE(heldreply::tapLandsOnHud(*vc->confrimBtn()));
        ASSERT_TRUE(uitest::barButton(*nav, true));
        EXPECT_TRUE(heldreply::tapLandsOnHud(*uitest::barButton(*nav, true)));
        vc->confirmBtnClick();
        testenv::advance(1);
        EXPECT_EQ(top(), vc.get());
        sim->release();
        ASSERT_TRUE(testenv::runUntil([&] { return vc->confrimBtn()->isEnabled(); }));
        testenv::advance(2);
        testenv::runUntilIdle();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        const auto sent = seatRequests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["params"].value("orderId", ""), c.orderId);
        EXPECT_EQ(sent[0]["params"].value("orderStatus", ""), status);
        EXPECT_EQ(sent[0]["params"].value("deskType", ""), c.deskType);
        EXPECT_EQ(sent[0]["params"].value("deskNo", ""), c.typed);
        EXPECT_EQ(top(), home.get());
        EXPECT_EQ(statusChanges, 1);
        EXPECT_FALSE(hudShown("操作失败，请稍候再试"));

        const auto seated = loadOrder(c.orderId);
        ASSERT_TRUE(seated);
        EXPECT_EQ(seated->deskNo, c.typed);
        EXPECT_EQ(seated->deskType, c.deskType);
        EXPECT_EQ(seated->status, "05");
    }
}

// The session ends (the window gets a new root) while the seat answer is
// held: the screen goes at once, and its answer, when it comes, still ends
// the HUD, and touches nothing of the screen.
TEST_F(ChooseTableTest, AnAnswerAfterTheScreenHasGoneStillEndsItsHud) {
    struct Case {
        const char* code;
        const char* outcome; // nullptr: hidden without a text
    } cases[] = {{"00", nullptr}, {"01", "操作失败，请稍候再试"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ProgressHud::resetLogForTesting();
        openFor("201612140001");
        uitest::typeText(*entry().hallNameTextField(), "2");
        sim->overridePath("/order/saveSeatInfo.action", {{"returnCode", c.code}, {"delayMs", 3000}, {"times", 1}});
        confirm();
        ASSERT_TRUE(testenv::runUntil([] { return seatRequests().size() == 1; }));
        const auto hud = heldreply::hudThatShowed("请稍候...");
        ASSERT_TRUE(hud);

        ASSERT_TRUE(endSessionDroppingScreen(vc)) << "the held answer does not keep the screen";
        releaseHeldAndSettle();
        EXPECT_TRUE(hud->hideRequestedAt) << "the window is not left blocked";
        if (c.outcome) {
            EXPECT_EQ(hud->text, c.outcome);
        } else {
            EXPECT_EQ(hud->texts.size(), 1u);
        }
        restoreStack();
    }
}

TEST_F(ChooseTableTest, AnIncompleteDeskIsRefusedWithoutARequest) {
    openFor("201612140001");
    struct Case {
        const char* name;
        std::function<void()> enter;
    } cases[] = {
        {"nothing typed", [] {}},
        // Text in the room field does not count once the hall is chosen.
        {"room text, hall chosen",
         [this] {
             uitest::tap(*entry().roomChooseBtn());
             uitest::typeText(*entry().roomNameTextField(), "茉莉厅");
             uitest::tap(*entry().hallChooseBtn());
         }},
        {"hall text, room chosen",
         [this] {
             entry().roomNameTextField()->setText("");
             uitest::typeText(*entry().hallNameTextField(), "9");
             uitest::tap(*entry().roomChooseBtn());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHud::resetLogForTesting();
        c.enter();
        EXPECT_FALSE(vc->setTableView()->choosedDesk());
        confirm();
        testenv::advance(3);
        auto hud = hudWith("请输入完整的桌位信息");
        ASSERT_TRUE(hud);
        ASSERT_TRUE(hud->hideDelay.has_value());
        EXPECT_DOUBLE_EQ(*hud->hideDelay, 1.5);
        EXPECT_EQ(top(), vc.get());
    }
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(seatRequests().empty());
}

TEST_F(ChooseTableTest, AFailedSeatKeepsTheDeskAndHandledElsewhereCloses) {
    struct Case {
        const char* code;
        bool closes;
    } cases[] = {{"01", false}, {"30", false}, {"03", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ProgressHud::resetLogForTesting();
        sim->overridePath("/order/saveSeatInfo.action", {{"returnCode", c.code}});
        openFor("201612140001");
        uitest::typeText(*entry().hallNameTextField(), "2");
        confirmAndWait();
        auto hud = hudWith("操作失败，请稍候再试");
        ASSERT_TRUE(hud);
        ASSERT_TRUE(hud->hideDelay.has_value());
        EXPECT_DOUBLE_EQ(*hud->hideDelay, 0.65);
        EXPECT_EQ(top() == vc.get(), !c.closes);
        EXPECT_EQ(hallText(), "2");
        EXPECT_TRUE(vc->confrimBtn()->isEnabled());
        if (!c.closes) nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
    // Nothing changed on the server.
    const auto order = loadOrder("201612140001");
    EXPECT_EQ(order->status, "00");
    EXPECT_EQ(order->deskNo, "");
}

TEST_F(ChooseTableTest, ForANewOrderTheBlockGetsTheDeskAndNothingIsSent) {
    openForNewOrder();
    EXPECT_EQ(vc->title(), "入座");
    EXPECT_TRUE(vc->isNotShowTopInfoWrapper);
    EXPECT_FALSE(uitest::isShown(*entry().topWrapper()));

    confirm();
    EXPECT_EQ(blockCalls, 1);
    EXPECT_EQ(blockChooser, vc.get());
    EXPECT_FALSE(blockDesk);
    EXPECT_FALSE(hudShown("请输入完整的桌位信息"));

    tapDesk("水仙厅");
    confirm();
    ASSERT_EQ(blockCalls, 2);
    ASSERT_TRUE(blockDesk);
    EXPECT_EQ(blockDesk->deskNo, "水仙厅");
    EXPECT_EQ(blockDesk->deskType, "1");

    uitest::typeText(*entry().hallNameTextField(), "5");
    EXPECT_TRUE(hallSelected());
    confirm();
    ASSERT_EQ(blockCalls, 3);
    EXPECT_EQ(blockDesk->deskNo, "5");
    EXPECT_EQ(blockDesk->deskType, "2");
    // The record the homes make from it for the menu.
    const auto info = MCMerchantInfoForDesk(*blockDesk);
    EXPECT_EQ(info->deskNumber, "5");
    EXPECT_EQ(info->deskType, "2");

    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(seatRequests().empty());
    EXPECT_EQ(top(), vc.get());
}

TEST_F(ChooseTableTest, TheGridEndsAboveTheKeyboardAndADragEndsEditing) {
    openFor("201612140001");
    UICollectionView& grid = *vc->recommendTableCollectionView();
    const double viewHeight = vc->view()->bounds().size.height;
    EXPECT_EQ(grid.frame().size.height, viewHeight);

    const CGRect screen = UIScreen::mainScreen().bounds();
    const CGRect shown = CGRectMake(0, screen.size.height - 258, screen.size.width, 258);
    const CGRect hidden = CGRectMake(0, screen.size.height, screen.size.width, 258);
    postKeyboardFrameChange(hidden, shown, 0.25);
    EXPECT_EQ(vc->collectionBottom, 258);
    EXPECT_EQ(grid.frame().size.height, viewHeight - 258);
    testenv::advance(0.3);
    EXPECT_EQ(grid.presentationFrame().size.height, viewHeight - 258);

    postKeyboardFrameChange(shown, hidden, 0.25);
    testenv::advance(0.3);
    EXPECT_EQ(vc->collectionBottom, 0);
    EXPECT_EQ(grid.frame().size.height, viewHeight);

    uitest::typeText(*entry().hallNameTextField(), "3");
    ASSERT_TRUE(entry().hallNameTextField()->isFirstResponder());
    const CGPoint from = CGPointMake(grid.bounds().size.width / 2, grid.contentOffset().y + 300);
    uitest::pan(grid, from, CGPointMake(from.x, from.y - 120));
    EXPECT_FALSE(entry().hallNameTextField()->isFirstResponder());
    EXPECT_EQ(hallText(), "3");
}

// In the program's window: a click in the hall field, the desktop's keys,
// a click on the confirm button; then a drag on the grid ends the editing
// of the room field.
TEST_F(ChooseTableTest, TypingAndConfirmingInTheWindowSeatsTheOrder) {
    openFor("201612140001");
    QtViewHost host;
    host.setFollowsKeyWindow(true);
    host.show();
    host.syncNow();

    click(host, *entry().hallNameTextField());
    ASSERT_TRUE(entry().hallNameTextField()->isFirstResponder());
    QLineEdit* input = host.lineEdit();
    ASSERT_NE(input, nullptr);
    QTest::keyClicks(input, "A2");
    QTest::keyClick(input, Qt::Key_Home);
    QTest::keyClick(input, Qt::Key_Delete);
    EXPECT_EQ(hallText(), "2");
    QTest::keyClick(input, Qt::Key_Return);
    testenv::runUntilIdle();
    EXPECT_FALSE(entry().hallNameTextField()->isFirstResponder());

    click(host, *entry().roomNameTextField());
    EXPECT_TRUE(roomSelected());
    ASSERT_TRUE(entry().roomNameTextField()->isFirstResponder());
    UICollectionView& grid = *vc->recommendTableCollectionView();
    const CGPoint from = uitest::rootPoint(grid, CGPointMake(grid.bounds().size.width / 2, grid.contentOffset().y + 320));
    mouseDrag(host, from, CGPointMake(from.x, from.y - 100), 8);
    EXPECT_FALSE(entry().roomNameTextField()->isFirstResponder());
    testenv::advance(2);
    grid.setContentOffset(CGPointZero);
    host.syncNow();

    // The room field is empty: only the hall counts once it is chosen again.
    click(host, *entry().hallChooseBtn());
    EXPECT_TRUE(hallSelected());
    click(host, *vc->confrimBtn());
    ASSERT_TRUE(testenv::runUntil([] { return seatRequests().size() == 1; }));
    EXPECT_EQ(seatRequests()[0]["params"].value("deskNo", ""), "2");
    EXPECT_EQ(seatRequests()[0]["params"].value("deskType", ""), "2");
    ASSERT_TRUE(testenv::runUntil([&] { return vc->confrimBtn()->isEnabled(); }));
    testenv::advance(1); // the pop slide
    EXPECT_EQ(top(), home.get());
}

// The seat answer is lost after the request went out. The screen reads the
// order back instead of saying the seating failed: seated at the desk sent,
// it closes as on "00", with nothing sent again; not seated, it says so with
// the typed desk kept, and confirming again sends the request once more.
TEST_F(ChooseTableTest, ALostSeatAnswerIsFoundOutByReadingTheOrderBack) {
    const std::string kSeat = "/order/saveSeatInfo.action";
    struct Case {
        Json override;
        bool seatedAtFirst;
        size_t sends;
    } cases[] = {
        {{{"loseReply", "close"}, {"times", 1}}, true, 1},
        {{{"returnCode", "01"}, {"loseReply", "close"}, {"times", 1}}, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.override.dump());
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        statusChanges = 0;
        openFor("201612140001");
        uitest::typeText(*entry().hallNameTextField(), "2");
        sim->clearRequests();
        sim->overridePath(kSeat, c.override);
        confirm();
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kSeat));
        unknownoutcome::settle();
        EXPECT_FALSE(hudShown("操作失败，请稍候再试"));
        EXPECT_GE(sim->requestsTo("/order/queryOrderInfoToEnt.action").size(), 1u);
        if (!c.seatedAtFirst) {
            EXPECT_TRUE(hudShown(MCChangeOutcome::kNotFound));
            EXPECT_EQ(top(), vc.get());
            EXPECT_EQ(hallText(), "2");
            EXPECT_TRUE(vc->confrimBtn()->isEnabled());
            confirm();
            unknownoutcome::settle();
        }
        EXPECT_EQ(top(), home.get());
        EXPECT_EQ(sim->requestsTo(kSeat).size(), c.sends);
        EXPECT_GE(statusChanges, 1);
        const auto order = loadOrder("201612140001");
        EXPECT_EQ(order->deskNo, "2");
        EXPECT_EQ(order->status, "05");
        sim->clearOverride(kSeat);
    }
}

// The seat request is held past its time-out and made late, after 未查到;
// another desk is then typed and confirmed: the check before the send finds
// the order at the earlier desk, says so, and sends the new desk as its own
// request, which the order keeps. Confirmed again with the desk unchanged,
// the late seat is the success, once, and nothing more is sent.
TEST_F(ChooseTableTest, ADeskCorrectedAfterALateSeatIsSentAndKept) {
    const std::string kSeat = "/order/saveSeatInfo.action";
    for (const bool corrected : {true, false}) {
        SCOPED_TRACE(corrected ? "corrected" : "unchanged");
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        openFor("201612140001");
        uitest::typeText(*entry().hallNameTextField(), "2");
        sim->clearRequests();
        unknownoutcome::madeLateAfterNotFound(*sim, *window, kSeat, [&] { confirm(); }, [] {
            const Json orders = sim->state("/orderStores/E1001/orders");
            for (const auto& o : orders)
                if (o.value("orderId", "") == "201612140001") return o.value("deskNo", "") == "2";
            return false;
        });
        ASSERT_TRUE(hudShown(MCChangeOutcome::kNotFound));
        if (corrected) uitest::typeText(*entry().hallNameTextField(), "5");
        confirm();
        if (corrected) unknownoutcome::noteBeforeTheCorrection();
        unknownoutcome::settle();
        EXPECT_EQ(hudShown(MCChangeOutcome::kEarlierSaved + "\n请稍候..."), corrected)
            << "what landed is said while the new desk is sent";
        EXPECT_FALSE(hudShown("操作失败，请稍候再试"));
        EXPECT_EQ(top(), home.get());
        EXPECT_EQ(sim->requestsTo(kSeat).size(), corrected ? 2u : 1u);
        const auto order = loadOrder("201612140001");
        EXPECT_EQ(order->deskNo, corrected ? "25" : "2");
        EXPECT_EQ(order->status, "05");
        sim->clearOverride(kSeat);
    }
}

// A desk change (换桌) held past its time-out may still arrive: another desk
// confirmed next asks first (the late one would undo it), and after 继续 the earlier
// seat stays tracked. Landing after the later desk, it is found at a look,
// named on the card that stays until read, and the order's screens are told.
TEST_F(ChooseTableTest, AnEarlierDeskLandingOverALaterOneIsToldAndTheScreensUpdated) {
    const std::string kSeat = "/order/saveSeatInfo.action";
    const auto deskIs = [](const std::string& desk) {
        return [desk] {
            const Json orders = sim->state("/orderStores/E1001/orders");
            for (const auto& o : orders)
                if (o.value("orderId", "") == "201612140005") return o.value("deskNo", "") == desk;
            return false;
        };
    };
    openFor("201612140005"); // seated at 12: 换桌
    entry().hallNameTextField()->setText(std::string());
    uitest::typeText(*entry().hallNameTextField(), "8");
    sim->clearRequests();
    sim->overridePath(kSeat, {{"delayMs", 600000}, {"times", 1}});
    confirm();
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kSeat).empty(); }));
    unknownoutcome::endWait(unknownoutcome::End::TimeOut, *window);
    unknownoutcome::settle();
    ASSERT_TRUE(hudShown(MCChangeOutcome::kNotFound));

    entry().hallNameTextField()->setText(std::string());
    uitest::typeText(*entry().hallNameTextField(), "5");
    confirm();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayOvertakeQuestion)) << "sent without asking";
    EXPECT_EQ(sim->requestsTo(kSeat).size(), 1u);
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    unknownoutcome::settle();
    ASSERT_TRUE(deskIs("5")());
    EXPECT_EQ(top(), home.get());

    unknownoutcome::releaseUntilActed(*sim, deskIs("8"));
    const int changesBefore = statusChanges;
    EXPECT_FALSE(MCFoundAtStart::card());
    testenv::advance(MCChangeOutcome::kTrackLookSeconds);
    unknownoutcome::settle();
    auto card = MCFoundAtStart::card();
    ASSERT_TRUE(card) << "the late seat is not named";
    EXPECT_NE(card->message().value_or("").find(MCChangeOutcome::overtakenText("8")), std::string::npos)
        << card->message().value_or("");
    EXPECT_GT(statusChanges, changesBefore) << "the order's screens are not told";
    EXPECT_EQ(sim->requestsTo(kSeat).size(), 2u) << "nothing is sent by itself";
    card->dismissWithClickedButtonIndex(0);
    sim->clearOverride(kSeat);
}

} // namespace
